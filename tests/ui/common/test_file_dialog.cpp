#include "common/Prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The names of the files opened in folder since the watch began.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { close(fd_); }
    QStringList Opened()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (e->len > 0 && !(e->mask & IN_ISDIR))
                    opened_.insert(QFile::decodeName(e->name));
                at += sizeof(inotify_event) + e->len;
            }
        QStringList names(opened_.begin(), opened_.end());
        names.sort();
        return names;
    }

private:
    int fd_;
    QSet<QString> opened_;
};

// The Open dialog shows a folder's files, icons and types without opening
// any of them: what they hold never enters the program's memory.
TEST(FileDialog, ListsAFolderWithoutOpeningItsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = {"notes", "report.out", "doc.kmd", "page.html"};
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>pass004\xc3\xa9 from another file</body></html>\n");
    }
    OpenWatch watch(dir.path());

    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(dir.path());
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) == names.size(); }, 5000));
        // Every column, the icons and types among them, as the views ask for them.
        for (int row = 0; row < model->rowCount(folder); ++row) {
            listed << model->index(row, 0, folder).data().toString();
            for (int column = 0; column < model->columnCount(folder); ++column)
                for (int role : {Qt::DisplayRole, Qt::DecorationRole})
                    model->index(row, column, folder).data(role);
        }
        // A row is listed once its file's details, icon and type among them,
        // are gathered; the dialog's end stops the model's gatherer thread
        // before the files opened are read.
        dialog->reject();
    });
    FileDialogOptions options;
    options.title = "Open";
    options.folder = dir.path();
    QtPrompts prompts;
    EXPECT_EQ(prompts.openFile(options), std::nullopt);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"doc.kmd", "notes", "page.html", "report.out"}));
    EXPECT_EQ(watch.Opened(), QStringList()) << watch.Opened().join(' ').toStdString();
}

} // namespace

namespace {

TEST(FileDialog, TheChosenTypeDecidesTheSuffix)
{
    const QStringList known = {"kmd", "kmd.age"};
    struct Case {
        QString name, chosen, expected;
    };
    const Case cases[] = {
        {"x", "kmd", "x.kmd"},
        {"x", "kmd.age", "x.kmd.age"},
        {"x.kmd", "kmd.age", "x.kmd.age"},
        {"x.KMD", "kmd.age", "x.kmd.age"},
        {"x.kmd.age", "kmd", "x.kmd"},
        {"x.kmd.age", "kmd.age", "x.kmd.age"},
        {"/a.b/x", "kmd.age", "/a.b/x.kmd.age"},
        // A suffix of its own stays for the plain type only.
        {"x.txt", "kmd", "x.txt"},
        {"x.txt", "kmd.age", "x.txt.kmd.age"},
        {"x.age", "kmd.age", "x.age.kmd.age"},
        {"", "kmd.age", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithTypeSuffix(c.name, c.chosen, known), c.expected)
            << c.name.toStdString() << " as " << c.chosen.toStdString();
}

// The real save dialog: a change of type rewrites the name in its box, and
// the name is settled before the dialog returns it.
TEST(FileDialog, SaveDialogNamesTheFileAfterItsType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString proposed;  // the name the dialog starts with
        int typeSteps;     // presses of Down (+) or Up (-) on the type box
        QString afterType; // the name box after the change of type
        QString typed;     // typed over it, when not empty
        QString saved;
    };
    const Case cases[] = {
        {"doc.kmd", 1, "doc.kmd.age", "", "doc.kmd.age"},
        {"doc.kmd.age", -1, "doc.kmd", "", "doc.kmd"},
        {"doc.kmd", 0, "doc.kmd", "", "doc.kmd"},
        {"", 1, "", "x", "x.kmd.age"},
        {"", 1, "", "x.kmd", "x.kmd.age"},
        {"", 0, "", "x", "x.kmd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString() + " " + std::to_string(c.typeSteps) + " " + c.typed.toStdString());
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            for (int i = 0; i < std::abs(c.typeSteps); ++i)
                QTest::keyClick(types, c.typeSteps > 0 ? Qt::Key_Down : Qt::Key_Up);
            seen = name->text();
            if (!c.typed.isEmpty()) {
                name->clear();
                QTest::keyClicks(name, c.typed);
            }
            QTest::keyClick(name, Qt::Key_Return);
        });
        FileDialogOptions options;
        options.title = "Save As...";
        options.folder = dir.path();
        options.selectedFile = c.proposed;
        options.filter = "Keymarsh Document (*.kmd);;Sealed document (*.kmd.age)";
        options.defaultSuffix = "kmd";
        options.typeSuffixes = {"kmd", "kmd.age"};
        QtPrompts prompts;
        EXPECT_EQ(prompts.saveFile(options), dir.filePath(c.saved));
        EXPECT_EQ(seen, c.afterType);
    }
}

// The overwrite question is about the file the dialog returns: a typed
// "x.kmd" of the sealed type asks about x.kmd.age.
TEST(FileDialog, TheOverwriteQuestionNamesTheSealedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath("x.kmd.age"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString question;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"), "x.kmd");
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(0, [dialog] { dialog->reject(); });
        });
        QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    FileDialogOptions options;
    options.title = "Save As...";
    options.folder = dir.path();
    options.filter = "Keymarsh Document (*.kmd);;Sealed document (*.kmd.age)";
    options.defaultSuffix = "kmd";
    options.typeSuffixes = {"kmd", "kmd.age"};
    QtPrompts prompts;
    EXPECT_EQ(prompts.saveFile(options), std::nullopt);
    EXPECT_EQ(question, "x.kmd.age already exists.\nDo you want to replace it?");
}

} // namespace
