/*
 * Tests the tray password dialog by itself, without a main window. The form gets a prompt
 * recorder, a mode and the current password; OK checks the length when a password is being set and
 * compares with the given password in the other two modes. A refused entry shows a box through the
 * recorder and leaves the dialog open. An accepted new password is fetched with TakeEntry().
 */
#include "ScriptedPrompts.h"
#include "tray/TTrayForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;
using Mode = TTrayForm::Mode;

TEST(TrayForm, ThreeModesOneDesign)
{
    struct Case {
        Mode mode;
        const char* caption;
        const char* firstLine;
        const char* secondLine;
    };
    const Case cases[] = {
        {Mode::Set, "Safe Tray", "You are about to hide this in the safe tray",
         "so you have to set the password below :"},
        {Mode::Unhide, "Unhide...", "", "Enter System Tray Password"},
        {Mode::OpenFile, "Open File...", "", "Enter System Tray Password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ScriptedPrompts prompts;
        const QByteArray password("tray");
        TTrayForm form(prompts, c.mode, password);
        EXPECT_EQ(form.objectName(), "TTrayForm");
        EXPECT_EQ(form.windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(form.Label2->text(), QLatin1String(c.firstLine));
        EXPECT_EQ(form.Label1->text(), QLatin1String(c.secondLine));
        EXPECT_EQ(form.size(), QSize(207, 128));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_EQ(form.Edit1->width(), 193);
        EXPECT_EQ(form.Edit1->echoMode(), QLineEdit::Password);
        // 42 is the character code of the asterisk, which the style sheet sets in place of the
        // platform's own password character.
        EXPECT_TRUE(form.Edit1->styleSheet().contains("lineedit-password-character: 42"));
        EXPECT_EQ(form.BitBtn1->text(), "OK");
        EXPECT_EQ(form.BitBtn2->text(), "Cancel");
        EXPECT_TRUE(form.BitBtn1->isDefault());
        EXPECT_FALSE(form.BitBtn2->isDefault());
        // Labels fit their texts, buttons and field lie inside the client area.
        for (QWidget* w :
             std::initializer_list<QWidget*>{form.Label2, form.Label1, form.Edit1, form.BitBtn1, form.BitBtn2}) {
            // A child's geometry is in its parent's coordinates, so it is compared with a
            // rectangle starting at 0,0 and not with the form's place on the screen.
            EXPECT_TRUE(QRect(QPoint(0, 0), form.size()).contains(w->geometry())) << w->objectName().toStdString();
        }
        // A label narrower than its size hint would cut off its text in the font in use.
        EXPECT_GE(form.Label2->width(), form.Label2->sizeHint().width());
        EXPECT_GE(form.Label1->width(), form.Label1->sizeHint().width());

        // Placed where its design says, not centred; the field emptied and
        // focused at each showing.
        form.Edit1->setText("left over");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.pos(), QPoint(303, 250));
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        EXPECT_EQ(form.focusWidget(), form.Edit1);
        form.hide();
        form.Edit1->setText("again");
        // The second showing proves that the field is emptied each time and not just when the form
        // first appears.
        form.show();
        EXPECT_TRUE(form.Edit1->text().isEmpty());
    }
}

// What OK makes of an entry, and which box it shows when it stays open.
TEST(TrayForm, OkJudgesTheEntry)
{
    const Shown tooShort = ScriptedPrompts::Plain("Invalid Password", "Enter minimum four letters");
    const Shown wrong = ScriptedPrompts::Plain("Invalid password", "Please retype the correct password");
    struct Case {
        Mode mode;
        QString typed;
        bool accepted;
        std::vector<Shown> shown;
    };
    // Setting counts characters untrimmed: four blanks pass, while "  a" is three and fails. The
    // fromUtf8 row has six bytes but four characters. The other modes have no length rule, so an
    // empty entry there is wrong, not too short, and "Secret " with its trailing blank does not
    // match.
    const Case cases[] = {
        {Mode::Set, "", false, {tooShort}},
        {Mode::Set, "abc", false, {tooShort}},
        {Mode::Set, "abcd", true, {}},
        {Mode::Set, "    ", true, {}}, // blanks count
        {Mode::Set, "  a", false, {tooShort}},
        {Mode::Set, QString::fromUtf8("\xc3\xa9t\xc3\xa9s"), true, {}},
        {Mode::Unhide, "Secret", true, {}},
        {Mode::Unhide, "secret", false, {wrong}},
        {Mode::Unhide, "SECRET", false, {wrong}},
        {Mode::Unhide, "Secret ", false, {wrong}},
        {Mode::Unhide, "", false, {wrong}},
        {Mode::OpenFile, "Secret", true, {}},
        {Mode::OpenFile, "Secre", false, {wrong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedPrompts prompts;
        const QByteArray password("Secret");
        TTrayForm form(prompts, c.mode, password);
        // Showing empties the field, so the text has to be set after this call.
        form.show();
        form.Edit1->setText(c.typed);
        form.BitBtn1->click();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(form.isVisible(), !c.accepted);
        EXPECT_EQ(prompts.take(), c.shown);
        if (!c.accepted) {
            // Stays open with its text, to be mended.
            EXPECT_EQ(form.Edit1->text(), c.typed);
        }
        if (c.mode == Mode::Set && c.accepted) {
            // The entry is handed over as Latin-1, one byte for each character, so the accented
            // row gives four bytes here.
            EXPECT_EQ(form.TakeEntry(), c.typed.toLatin1());
            EXPECT_TRUE(form.TakeEntry().isEmpty()) << "handed over once";
        }
        EXPECT_EQ(password, "Secret") << "the tray password itself is never touched";
    }
}

// Enter is OK; Escape and the close box are Cancel, whatever was typed.
TEST(TrayForm, KeysAndCloseBox)
{
    struct Case {
        const char* name;
        std::function<void(TTrayForm&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter", [](TTrayForm& f) { QTest::keyClick(f.Edit1, Qt::Key_Return); }, QDialog::Accepted},
        {"Escape", [](TTrayForm& f) { QTest::keyClick(f.Edit1, Qt::Key_Escape); }, QDialog::Rejected},
        {"Cancel", [](TTrayForm& f) { f.BitBtn2->click(); }, QDialog::Rejected},
        {"close box", [](TTrayForm& f) { f.close(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // The typed text is the right password, so a Rejected result shows that cancelling wins
        // even over an entry that OK would accept.
        const QByteArray password("right one");
        TTrayForm form(prompts, Mode::Unhide, password);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::keyClicks(form.Edit1, "right one");
        c.act(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
        // Neither way out may show a box: Enter because the entry is right, the others because
        // they do not judge it.
        EXPECT_TRUE(prompts.take().empty());
    }
}

} // namespace
