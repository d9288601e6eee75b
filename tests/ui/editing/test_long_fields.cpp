// Fields longer than the 32,767 characters a line edit holds by default: a
// document may hold them (kmtool imports any length), and every box that shows
// or edits one must keep it whole.
#include "Fixtures.h"
#include "MainFormView.h"
#include "WindowRecorder.h"
#include "common/IncrementalSearchBox.h"
#include "core/CodePage.h"
#include "core/DocumentCodec.h"
#include "editing/TEditForm.h"
#include "editing/TNewForm.h"
#include "frame/TMainForm.h"
#include "lookup/SortGrid.h"
#include "lookup/TDynForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// This is 7,233 more than the default limit, so a box left at that limit would cut the text and
// fail the checks.
constexpr int kLong = 40000;

// stem repeated to exactly kLong characters, ending in "$" so a cut shows.
QByteArray Long(const char* stem)
{
    QByteArray text;
    // The stem must not be empty, or the loop would never end.
    while (text.size() < kLong - 1)
        text += stem;
    // Stems seldom fit exactly, so the surplus is cut. With "user ", 8,000 copies make 40,000
    // characters, cut to 39,999 before the "$" is added.
    text.truncate(kLong - 1);
    return text + '$';
}

QString Screen(const QByteArray& bytes) { return ToScreenText(bytes); }

// Placed before the long entry in the files below, so the long one is at index 1 and has to be
// looked up.
const AccountEntry kShort{"Short", "sam", "s-pass", "short.example", "brief"};
const AccountEntry kAllLong{Long("Name "), Long("user "), Long("pass "), Long("https://example.org/ "), Long("notes ")};

// A main window on a file holding kShort and entry.
struct LongDocument {
    // The order of the members matters: f and file are initialised from rig, so rig has to come
    // first.
    MainFormRig rig;
    TMainForm& f = *rig.form;
    QString file = rig.Path("long.kmd");

    explicit LongDocument(const AccountEntry& entry)
    {
        AccountDocument document;
        document.ReplaceEntries({kShort, entry});
        WriteDocument(file, document, "secret");
        // An ASSERT cannot be used in a constructor, as it returns from the function, so failures
        // here are reported and the test goes on.
        EXPECT_TRUE(rig.Open(file, "secret"));
        rig.prompts.take();
        // Stopped so that a timeout cannot step in between the keystrokes and the checks.
        Ui(f).Timer1->stop();
        f.show();
        f.activateWindow();
        // Focus takes effect in an active window, so the activation is awaited before the account
        // box receives it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        Ui(f).Account->setFocus();
    }
};

TEST(LongFields, TheLookupBoxesTheCopyTheZoomAndTheGridHoldThemWhole)
{
    LongDocument d(kAllLong);
    // Two letters are enough to tell this name from "Short"; the completion then has to bring in
    // all 40,000 characters.
    QTest::keyClicks(Ui(d.f).Account, "Na");
    EXPECT_EQ(Ui(d.f).Account->currentText(), Screen(kAllLong.AccountName));
    EXPECT_EQ(d.f.Lookup().SelectedIndex(), 1);
    const QStringList whole{Screen(kAllLong.UserName), Screen(kAllLong.Password), Screen(kAllLong.Url),
                            Screen(kAllLong.Description)};
    // Reads the boxes anew at each call, so the same check serves before and after the masking is
    // switched.
    auto fields = [&] {
        return QStringList{Ui(d.f).edit2->text(), Ui(d.f).edit3->text(), Ui(d.f).Edit4->text(), Ui(d.f).Edit5->text()};
    };
    EXPECT_EQ(fields(), whole);
    Trigger(d.f, "HidemaskAccount1");
    EXPECT_EQ(fields(), whole);

    Trigger(d.f, "CopyPasswordtoClipboard1");
    EXPECT_EQ(QApplication::clipboard()->text(), whole[1]);

    // The dialogs exist just while their command runs, so each handler copies the texts out for
    // checking afterward.
    QString zoomed;
    d.rig.prompts.OnceDialog("TDynForm",
                             [&](QDialog& dialog) { zoomed = static_cast<TDynForm&>(dialog).Memo1->toPlainText(); });
    Trigger(d.f, "ViewzoomDescription1");
    EXPECT_EQ(zoomed, whole[3]);
    QStringList row;
    d.rig.prompts.OnceDialog("TDynForm", [&](QDialog& dialog) {
        const SortGrid& grid = *static_cast<TDynForm&>(dialog).SortGrid1;
        for (int column = 0; column < 5; ++column)
            row << grid.Cell(1, column); // the second account
    });
    Trigger(d.f, "ViewAll1");
    // The grid's cells carry two leading spaces, which the expected texts must have too.
    QStringList cells{"  " + Screen(kAllLong.AccountName)};
    for (const QString& field : whole)
        cells << "  " + field;
    EXPECT_EQ(row, cells);

    // The editor starts on the main window's account, its name whole.
    QStringList editor;
    d.rig.prompts.OnceDialog("TEditForm", [&](QDialog& dialog) {
        editor << dialog.findChild<IncrementalSearchBox*>("Account")->currentText();
        for (const char* box : {"Enter_login", "Enter_passw", "Enter_URL", "Enter_Notes"})
            editor << FindEdit(dialog, box)->text();
    });
    Trigger(d.f, "OpenAccountEditor1");
    EXPECT_EQ(editor, QStringList{Screen(kAllLong.AccountName)} + whole);
    // Had the editor written a shortened text back while filling its boxes, the document would
    // count as modified here.
    EXPECT_FALSE(d.f.Documents().Document().Modified);
}

TEST(LongFields, EditorEditsKeepTheRestOfALongFieldThroughTheSave)
{
    const AccountEntry entry{"Long", "lou", "l-pass", "long.example", Long("notes ")};
    struct Case {
        const char* name;
        const char* box;
        std::function<void(QLineEdit*)> keys;
        AccountEntry saved;
    };
    const Case cases[] = {
        {"Backspace at the end of the long field",
         "Enter_Notes",
         [](QLineEdit* b) {
             // Backspace at the end takes away the "$", from 40,000 to 39,999 characters; a cut
             // text would lose far more.
             QTest::keyClick(b, Qt::Key_End);
             QTest::keyClick(b, Qt::Key_Backspace);
         },
         {"Long", "lou", "l-pass", "long.example", entry.Description.chopped(1)}},
        {"a character typed at its start",
         "Enter_Notes",
         [](QLineEdit* b) {
             QTest::keyClick(b, Qt::Key_Home);
             QTest::keyClicks(b, "x");
         },
         {"Long", "lou", "l-pass", "long.example", "x" + entry.Description}},
        {"another field changed",
         "Enter_login",
         [](QLineEdit* b) {
             // The notes are not touched at all here, yet they must survive an edit to the field
             // next to them.
             QTest::keyClick(b, Qt::Key_End);
             QTest::keyClicks(b, "x");
         },
         {"Long", "loux", "l-pass", "long.example", entry.Description}},
    };
    for (const Case& c : cases) {
        // Each case saves, so each gets a window and a file of its own.
        LongDocument d(entry);
        QTest::keyClicks(Ui(d.f).Account, "Lo");
        d.rig.prompts.OnceDialog("TEditForm", [&](QDialog& dialog) {
            QLineEdit* box = FindEdit(dialog, c.box);
            box->setFocus();
            c.keys(box);
            Click(dialog, "Button4");
        });
        Trigger(d.f, "OpenAccountEditor1");
        // Checked before saving and again after reading the file back, so a failure tells whether
        // the editor or the save lost text.
        EXPECT_EQ(EntriesOf(d.f.Documents().Document()), (QList<AccountEntry>{kShort, c.saved})) << c.name;
        Trigger(d.f, "Save1");
        EXPECT_FALSE(d.f.Documents().Document().Modified) << c.name;
        const QList<AccountEntry> read = ReadEntries(d.file, "secret");
        // Protects the access to read[1] on the next line.
        ASSERT_EQ(read.size(), 2) << c.name;
        EXPECT_EQ(read[1].Description.size(), c.saved.Description.size()) << c.name;
        EXPECT_EQ(read, (QList<AccountEntry>{kShort, c.saved})) << c.name;
    }
}

TEST(LongFields, APastedLongFieldReachesTheSavedDocumentFromTheWizard)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    const QByteArray notes = Long("pasted ");
    rig.prompts.OnceDialog("TNewForm", [&](QDialog& d) {
        TypeInto(d, "Acc", "Pasted");
        // The text goes in by a real Ctrl+V, because pasting is where a length limit would cut it;
        // the box needs the focus first.
        QApplication::clipboard()->setText(Screen(notes));
        QLineEdit* box = FindEdit(d, "Notes");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().size(), kLong);
        Click(d, "Button2");
    });
    Trigger(f, "New1");
    ASSERT_EQ(f.Documents().Document().EntryCount(), 1);
    EXPECT_EQ(f.Documents().Document().GetEntry(0).Description, notes);

    const QString target = rig.Path("pasted.kmd");
    // The document came from the wizard and has no file yet, so saving asks for a password and
    // then for a target.
    rig.prompts.OnceDialog("TSetForm", SetPassword("lock1", "lock1"));
    rig.prompts.fileAnswers = {target};
    Trigger(f, "Save1");
    EXPECT_EQ(ReadEntries(target, "lock1"), (QList<AccountEntry>{{"Pasted", "", "", "", notes}}));
}

// Every line edit of these windows shows or edits a field, apart from the
// spin boxes' own. Standing dialogs the window owns (Page Setup) are windows
// of their own.
void ExpectEveryFieldBoxHoldsALongText(QWidget& window, const char* which)
{
    const QString text = Screen(Long("any "));
    int boxes = 0;
    // The search goes through all levels of children, so it also finds the edits inside spin boxes
    // and owned dialogs, which the next condition leaves out.
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || box->window() != &window)
            continue;
        ++boxes;
        box->setText(text);
        EXPECT_EQ(box->text().size(), kLong) << which << " " << box->objectName().toStdString();
    }
    // Without this count a window in which no box was found would pass unnoticed.
    EXPECT_GT(boxes, 0) << which;
}

TEST(LongFields, EveryFieldBoxOfTheWindowsHasNoLimit)
{
    MainFormRig rig;
    ExpectEveryFieldBoxHoldsALongText(*rig.form, "main window");
    AccountDocument document;
    Settings settings;
    ScriptedPrompts prompts;
    WindowRecorder window;
    // The forms are built but not shown, so the limit must already be lifted when construction
    // ends.
    TEditForm editor(document, settings, prompts, window);
    ExpectEveryFieldBoxHoldsALongText(editor, "editor");
    TNewForm wizard(document, settings, prompts, window);
    ExpectEveryFieldBoxHoldsALongText(wizard, "wizard");
}

TEST(LongFields, TheInputBoxStartsWithTheWholeNameAndReturnsIt)
{
    const QString name = Screen(Long("Name "));
    QString shown;
    // Has to be scheduled before the call below, which blocks until the dialog closes; the timer
    // then fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // This leaves the lambda alone, not the test.
        ASSERT_NE(dialog, nullptr);
        shown = dialog->findChild<QLineEdit*>()->text();
        dialog->accept();
    });
    // The real prompts and not the scripted ones, since the line edit of Qt's own input dialog is
    // what is tested.
    QtPrompts prompts;
    const std::optional<QString> value = prompts.input("Edit 'x'", "Enter new account", name);
    EXPECT_EQ(shown, name);
    EXPECT_EQ(value, name);
}

} // namespace
