/*
 * Checks what password boxes and masked fields send to the accessibility bus: one bullet for each
 * hidden character, never the character. Each test creates an AccessibleEvents recorder, which
 * puts the program's event screen on top of its own handler, then types into or fills a line edit
 * and compares the recorded events. The recorded list is static and shared, so only one recorder
 * may live at a time. The cases run from the real password windows, through single line edits in
 * each echo mode, to the main form's fields being wiped and filled again.
 */
#include "AccessibleEvents.h"
#include "DocumentFixtures.h"
#include "Fixtures.h"
#include "MainFormView.h"
#include "ScriptedPrompts.h"
#include "common/HiddenText.h"
#include "common/MaybeSave.h"
#include "common/PasswordValidator.h"
#include "documents/TChangeForm.h"
#include "documents/TCheckForm.h"
#include "documents/TSetForm.h"
#include "tray/TTrayForm.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kTyped = QStringLiteral("Zq7!x");
const QChar kBullet(0x25CF);

QString Bullets(int n) { return QString(n, kBullet); }

// Types kTyped and takes its last character back.
void TypeAndErase(QLineEdit* box)
{
    box->setFocus();
    QTest::keyClicks(box, kTyped);
    QTest::keyClick(box, Qt::Key_Backspace);
}

// One row for each password box under test. The window owns the box, so the pointer handed out
// through the second argument is good only while the returned window lives.
struct PasswordBox {
    const char* name;
    // Makes the window and points box at its password box.
    std::function<std::unique_ptr<QWidget>(ScriptedPrompts&, QLineEdit*&)> make;
};

// The callbacks given to the forms only satisfy their constructors: the test types and erases but
// never confirms, so answers of Aborted or false are enough.
const PasswordBox kPasswordBoxes[] = {
    {"Password Check",
     [](ScriptedPrompts& p, QLineEdit*& box) {
         auto form = std::make_unique<TCheckForm>(p, QStringLiteral("/nowhere/mine.kmd"));
         box = form->Edit1;
         return form;
     }},
    {"Set Password, first box",
     [](ScriptedPrompts& p, QLineEdit*& box) {
         auto form = std::make_unique<TSetForm>(p, [](const QByteArray&) { return SaveOutcome::Aborted; });
         box = form->Edit1;
         return form;
     }},
    {"Set Password, second box",
     [](ScriptedPrompts& p, QLineEdit*& box) {
         auto form = std::make_unique<TSetForm>(p, [](const QByteArray&) { return SaveOutcome::Aborted; });
         box = form->Edit2;
         return form;
     }},
    {"Change Password, old",
     [](ScriptedPrompts&, QLineEdit*& box) {
         auto form = std::make_unique<TChangeForm>([](auto&, auto&, auto&) { return false; }, [] {});
         box = form->Edit1;
         return form;
     }},
    {"Change Password, new",
     [](ScriptedPrompts&, QLineEdit*& box) {
         auto form = std::make_unique<TChangeForm>([](auto&, auto&, auto&) { return false; }, [] {});
         box = form->Edit2;
         return form;
     }},
    {"Change Password, verify",
     [](ScriptedPrompts&, QLineEdit*& box) {
         auto form = std::make_unique<TChangeForm>([](auto&, auto&, auto&) { return false; }, [] {});
         box = form->Edit3;
         return form;
     }},
    {"safe tray",
     [](ScriptedPrompts& p, QLineEdit*& box) {
         // Static, so that the bytes outlive this lambda: the form is still in use after it
         // returns.
         static const QByteArray tray("tray");
         auto form = std::make_unique<TTrayForm>(p, TTrayForm::Mode::Set, tray);
         box = form->Edit1;
         return form;
     }},
};

TEST(HiddenText, EveryPasswordBoxSendsABulletPerCharacterAndNoText)
{
    for (const PasswordBox& c : kPasswordBoxes) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, which empties the shared list. It is declared before the window,
        // so the window is destroyed first, while the recorder is still installed.
        AccessibleEvents bus;
        ScriptedPrompts prompts;
        QLineEdit* box = nullptr;
        const std::unique_ptr<QWidget> window = c.make(prompts, box);
        ASSERT_NE(box, nullptr);
        window->show();
        TypeAndErase(box);
        // The box itself must hold the real text, five characters typed less the one erased;
        // otherwise bullets in the events would prove nothing about the screen.
        ASSERT_EQ(box->text(), "Zq7!");

        // Five characters in, one out: six events of one bullet each.
        const QList<SentTextEvent> events = bus.TextEventsOf(box);
        ASSERT_EQ(events.size(), 6);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(events[i].type, QAccessible::TextInserted);
            EXPECT_EQ(events[i].inserted, Bullets(1));
        }
        EXPECT_EQ(events[5].type, QAccessible::TextRemoved);
        EXPECT_EQ(events[5].removed, Bullets(1));

        // Asked, the box says what it is and nothing of what it holds.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(iface->state().passwordEdit);
        ASSERT_NE(iface->textInterface(), nullptr);
        // A screen reader may learn the length, 4, but asking for that same range gives an empty
        // string. The value has one asterisk per character, unlike the bullets used in the events.
        EXPECT_EQ(iface->textInterface()->characterCount(), 4);
        EXPECT_EQ(iface->textInterface()->text(0, 4), "");
        EXPECT_EQ(iface->text(QAccessible::Value), "****");
    }
}

TEST(HiddenText, ATextSetIntoAMaskedBoxGoesOutAsBullets)
{
    AccessibleEvents bus;
    QWidget window;
    QLineEdit* box = NewPasswordBox(&window, "Box");
    window.show();
    // Filling the empty box is a plain insertion of 7 characters. The second call replaces them,
    // which arrives as one update carrying both sides: 7 bullets removed and 2 inserted, so there
    // are two events in all.
    box->setText(QStringLiteral("s3cret!"));
    box->setText(QStringLiteral("pw"));
    const QList<SentTextEvent> events = bus.TextEventsOf(box);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].type, QAccessible::TextInserted);
    EXPECT_EQ(events[0].inserted, Bullets(7));
    EXPECT_EQ(events[1].type, QAccessible::TextUpdated);
    EXPECT_EQ(events[1].removed, Bullets(7));
    EXPECT_EQ(events[1].inserted, Bullets(2));
}

// The screen changes only what a hidden box would send: a shown box, and the
// same box once unmasked, send what they show; a box that shows nothing sends
// no text at all.
TEST(HiddenText, OnlyHiddenTextIsChanged)
{
    // The sent column joins the inserted and removed texts of all events. For a shown box that is
    // "Zq7!x" typed plus the "x" taken back, "Zq7!xx"; for a masked one it is 5 + 1 = 6 bullets.
    struct Case {
        const char* name;
        QLineEdit::EchoMode mode;
        QString sent;
    };
    const Case cases[] = {
        {"shown", QLineEdit::Normal, QStringLiteral("Zq7!xx")},
        {"masked", QLineEdit::Password, Bullets(6)},
        {"masked while not edited", QLineEdit::PasswordEchoOnEdit, Bullets(6)},
        {"nothing shown", QLineEdit::NoEcho, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibleEvents bus;
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setEchoMode(c.mode);
        window.show();
        TypeAndErase(box);
        EXPECT_EQ(bus.TextsOf(box), c.sent);
        // Needed besides the text comparison: events with empty texts would also join to an empty
        // string, and a NoEcho box must send no event at all, since even their number would tell
        // the length.
        EXPECT_EQ(bus.TextEventsOf(box).isEmpty(), c.sent.isEmpty());
        EXPECT_EQ(HidesItsText(box), c.mode != QLineEdit::Normal);
    }
}

TEST(HiddenText, InstalledTwiceScreensOnce)
{
    // The recorder's constructor has already installed the screen, so the call below is the second
    // one. Two typed characters must still give exactly two events of one bullet each, neither
    // doubled nor lost.
    AccessibleEvents bus;
    KeepHiddenTextOffTheBus();
    QWidget window;
    QLineEdit* box = NewPasswordBox(&window, "Box");
    window.show();
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(bus.TextsOf(box), Bullets(2));
    EXPECT_EQ(bus.TextEventsOf(box).size(), 2);
}

// Back from the safe tray, the masked fields are filled again: what they
// send is bullets; once the user unmasks them, what they show.
TEST(HiddenText, MaskedFieldsFilledAgainAfterTheTraySendOnlyBullets)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    AccountDocument document;
    document.ReplaceEntries({{"bank", "bruce", "s3cret!", "https://bank.example", "savings"}});
    WriteDocument(rig.Path("mine.kmd"), document, "letmein");
    ASSERT_TRUE(rig.Open(rig.Path("mine.kmd"), "letmein"));
    Ui(f).Timer1->stop();
    // These settings make the mask cover the user name, URL and notes as well, so that all four
    // fields are expected to send bullets.
    f.Options().CurrentSettings().HideUserName = true;
    f.Options().CurrentSettings().HideUrl = true;
    f.Options().CurrentSettings().HideNotes = true;
    f.show();
    // The start of "bank" is enough for the lookup to fill the fields with that entry.
    QTest::keyClicks(Ui(f).Account, QStringLiteral("ba"));
    const QList<QLineEdit*> fields = {Ui(f).edit2, Ui(f).edit3, Ui(f).Edit4, Ui(f).Edit5};
    const QStringList texts = {"bruce", "s3cret!", "https://bank.example", "savings"};
    // Masks the fields; the same command further down unmasks them.
    Trigger(f, "HidemaskAccount1");

    // Created only after the fields are filled and masked, so the list holds just the events of
    // the wipe and the refill.
    AccessibleEvents bus;
    f.Lookup().ForgetFields();
    f.Lookup().ShowFieldsAgain();
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        ASSERT_EQ(fields[i]->text(), texts[i]);
        const QString sent = bus.TextsOf(fields[i]);
        // Wiped, then filled: the length twice.
        EXPECT_EQ(sent, Bullets(2 * texts[i].size()));
    }

    Trigger(f, "HidemaskAccount1");
    // Drops the events of the masked round and of the unmasking, so that the check below sees only
    // the second wipe and refill.
    bus.Clear();
    f.Lookup().ForgetFields();
    f.Lookup().ShowFieldsAgain();
    // Only the end is compared, because the wipe sends its own events first; the refill comes last
    // and must now carry the password as shown.
    EXPECT_TRUE(bus.TextsOf(Ui(f).edit3).endsWith("s3cret!")) << bus.TextsOf(Ui(f).edit3).toStdString();
}

} // namespace
