#include "common/Prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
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
