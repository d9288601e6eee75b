// The windows in German: translated texts, Qt's own buttons, and mnemonics
// that do not repeat within a menu or a dialog.
#include "Fixtures.h"
#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "about/TAboutBox.h"
#include "core/AccountDocument.h"
#include "documents/TChangeForm.h"
#include "documents/TCheckForm.h"
#include "documents/TSetForm.h"
#include "editing/TEditForm.h"
#include "editing/TNewForm.h"
#include "frame/TMainForm.h"
#include "i18n/Translators.h"
#include "options/TSetting.h"
#include "printing/TPageSetup.h"
#include "settings/Settings.h"
#include "sync/TConflictForm.h"
#include "tray/TTrayForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The letter after a single "&", lower case, or a null character.
QChar Mnemonic(const QString& text)
{
    // Qt writes a literal ampersand as "&&", so those pairs go first: "A&&B &Open" becomes "AB
    // &Open" and gives 'o'. A lone "&" at the end gives a null character.
    QString plain = text;
    plain.replace(QLatin1String("&&"), QString());
    const qsizetype at = plain.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < plain.size() ? plain.at(at + 1).toLower() : QChar();
}

// Fails on a letter two texts share; where names the menu or window.
void ExpectUnique(const QStringList& texts, const QString& where)
{
    // Maps each letter to the first text that used it. emplace keeps that entry, so with "&Datei"
    // and "&Drucken" the second finds 'd' taken and the failure can quote both.
    std::map<QChar, QString> seen;
    for (const QString& text : texts) {
        const QChar letter = Mnemonic(text);
        // Texts without a mnemonic must be passed over, or the second of them would count as
        // sharing the null character.
        if (letter.isNull())
            continue;
        const auto [it, fresh] = seen.emplace(letter, text);
        EXPECT_TRUE(fresh) << where.toStdString() << ": '" << QString(letter).toStdString() << "' in both \""
                           << it->second.toStdString() << "\" and \"" << text.toStdString() << '"';
    }
}

// Reads the direct entries alone, of a menu or of the menu bar. A submenu gives its title here,
// and its own entries are a separate list.
QStringList ActionTexts(const QWidget* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

// What the keyboard reaches in a dialog by Alt+letter: buttons, labels with a
// buddy, group boxes and tabs.
QStringList DialogTexts(const QWidget* window)
{
    // findChildren goes down through all levels and takes hidden widgets too, so letters must
    // differ even between pages of a tab widget that are not seen together.
    QStringList texts;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        texts << b->text();
    // In a QLabel "&" marks a shortcut only when a buddy is set, so labels without one cannot
    // clash.
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            texts << l->text();
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        texts << g->title();
    for (const QTabWidget* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    return texts;
}

// Fails on a label or button, shown in the window, narrower than its text.
void ExpectNothingCut(QWidget& window)
{
    // Widths mean something only after the layout has run, hence the show and the event round
    // before anything is measured.
    window.show();
    QCoreApplication::processEvents();
    QList<QWidget*> texts;
    // A wrapped label may rightly be narrower than its text, and a picture or an empty label has
    // no text to cut.
    for (QLabel* l : window.findChildren<QLabel*>())
        if (!l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty())
            texts << l;
    // A tool button may show just its icon although it has a text, so its width says nothing about
    // the text.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (!b->text().isEmpty() && !qobject_cast<QToolButton*>(b))
            texts << b;
    for (QWidget* w : texts) {
        // Skips what is hidden inside the window, such as the pages behind the current tab, which
        // may never have been laid out.
        if (!w->isVisibleTo(&window))
            continue;
        const std::string what = window.windowTitle().toStdString() + ": " + w->objectName().toStdString();
        // A push button's hint has a floor wider than a short text: its text and 4
        // pixels a side count.
        const auto* push = qobject_cast<QPushButton*>(w);
        // A push button whose text is 60 pixels wide without its "&" needs 68; other widgets are
        // held to their size hint.
        const int needed =
            push ? push->fontMetrics().horizontalAdvance(QString(push->text()).remove(QLatin1Char('&'))) + 8
                 : w->sizeHint().width();
        EXPECT_LE(needed, w->width()) << what << " cuts its text";
        // The widget's right edge in window coordinates: one at x 300 that is 120 wide ends at 420
        // and fails in a window 400 wide.
        EXPECT_LE(w->mapTo(&window, QPoint(w->width(), 0)).x(), window.width()) << what << " runs past the window";
    }
    window.hide();
}

TEST(German, MainWindowMenus)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // Compares the whole list, so a moved or added menu fails as well as a wrong word.
    EXPECT_EQ(ActionTexts(f.menuBar()),
              (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Konto"), QStringLiteral("&Sortieren"),
                           QStringLiteral("&Werkzeuge"), QStringLiteral("&Optionen"), QStringLiteral("&Hilfe")}));
    ExpectUnique(ActionTexts(f.menuBar()), QStringLiteral("menu bar"));
    const QList<QMenu*> menus = f.findChildren<QMenu*>();
    // Keeps the loop below from passing merely because it found few menus or none.
    EXPECT_GE(menus.size(), 10);
    for (const QMenu* menu : menus)
        ExpectUnique(ActionTexts(menu), menu->objectName());
}

TEST(German, MainWindowTexts)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    ExpectNothingCut(f);
    QStringList labels;
    for (const QLabel* l : f.findChildren<QLabel*>())
        labels << l->text();
    // contains() compares whole texts, so a caption that gains a "&" or a colon no longer matches.
    for (const char* text : {"Konto suchen:", "[Tippen Sie die ersten Buchstaben des gesuchten Kontos]",
                             "Benutzername oder Kennung", "Passwort", "Website", "Beschreibung"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), QStringLiteral("Ergebnis"));
}

// Seal Document... asks in German, and the status bar's mark has room for
// its German word.
TEST(German, SealDocument)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    const QString plain = rig.Path("mine.kmd"), sealed = rig.Path("mine.kmd.age");
    WriteDocument(plain, MakeDocument(2), "secret");
    ASSERT_TRUE(rig.Open(plain, "secret"));
    // Drops whatever opening the document showed, so the count of two below covers sealing alone.
    rig.prompts.take();
    // One answer for each expected prompt, in order. The first No declines a new password, and
    // sealing goes on with the weak one.
    rig.prompts.answers = {PromptButton::No, PromptButton::No};
    f.findChild<QAction*>(QStringLiteral("SealDocument1"))->trigger();
    const std::vector<ScriptedPrompts::Shown> shown = rig.prompts.take();
    // Must stop the test on a wrong count, because both entries are indexed below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              QString::fromUtf8("Das Versiegeln schreibt %1; nur das Dokumentpasswort öffnet diese Datei, mit diesem "
                                "Programm oder mit dem Programm age.\n\nDas Dokumentpasswort ist sehr schwach: Wer "
                                "eine Kopie der Datei hat, errät es in wenigen Minuten.\n\nZuerst ein neues Passwort "
                                "wählen?")
                  .arg(sealed));
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Das Dokument ist in %1 versiegelt.").arg(sealed)));
    auto* mark = f.findChild<QLabel*>(QStringLiteral("SealedMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("Versiegelt"));
    // ExpectNothingCut skips hidden labels, so the mark has to be visible here or its width would
    // go unmeasured.
    EXPECT_TRUE(mark->isVisibleTo(&f));
    ExpectNothingCut(f);
}

TEST(German, DialogsTitlesAndMnemonics)
{
    // These objects are declared before the cases and so destroyed after them; the windows built
    // from them never outlive them.
    ScriptedPrompts prompts;
    Settings settings;
    WindowRecorder window;
    AccountDocument document;
    const QByteArray trayPassword("geheim");
    struct Case {
        std::unique_ptr<QWidget> window;
        const char* title;
    };
    // The callbacks only satisfy the constructors, as nothing here presses a button. The tray form
    // appears twice because its mode decides the title, and the new entry is number 1 because the
    // document has no entries yet.
    Case cases[] = {
        {std::make_unique<TCheckForm>(prompts, QStringLiteral("/tmp/a.kmd")), "Passwortprüfung"},
        {std::make_unique<TSetForm>(prompts, [](const QByteArray&) { return SaveOutcome::Saved; }),
         "Passwort festlegen"},
        {std::make_unique<TChangeForm>([](const QByteArray&, const QByteArray&, const QByteArray&) { return true; },
                                       [] {}),
         "Passwort ändern"},
        {std::make_unique<TSetting>(settings, window), "Optionen"},
        {std::make_unique<TEditForm>(document, settings, prompts, window), "Konto-Editor"},
        {std::make_unique<TNewForm>(document, settings, prompts, window), "Eintrag Nummer 1 anlegen"},
        {std::make_unique<TPageSetup>(settings), "Seite einrichten"},
        {std::make_unique<TTrayForm>(prompts, TTrayForm::Mode::Set, trayPassword), "Infobereich-Tresor"},
        {std::make_unique<TTrayForm>(prompts, TTrayForm::Mode::Unhide, trayPassword), "Wieder anzeigen..."},
        {std::make_unique<TAboutBox>(), "Über"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.title));
        ExpectUnique(DialogTexts(c.window.get()), c.window->windowTitle());
        ExpectNothingCut(*c.window);
    }
}

TEST(German, MergeConflictFieldsAndTheirSpokenNames)
{
    // The two entries share account and user name but differ in password and in the last field,
    // which gives the checks below one equal and one differing field.
    const AccountEntry mine{"mail", "ich", "alt", "", ""};
    const AccountEntry other{"mail", "ich", "neu", "", "Notiz"};
    TConflictForm form(mine, other, VersionNames::Files(QStringLiteral("mail.sync-conflict.kmd")), 1, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Konflikt beim Zusammenführen (1 von 1)"));
    QStringList captions;
    for (const QLabel* l : form.findChildren<QLabel*>())
        captions << l->text();
    for (const char* caption : {"Konto", "Benutzername", "Passwort", "URL", "Beschreibung"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    const auto* user = form.findChild<QLineEdit*>(QStringLiteral("ThisUserName"));
    const auto* password = form.findChild<QLineEdit*>(QStringLiteral("OtherPassword"));
    ASSERT_TRUE(user && password);
    // The spoken name joins the field's caption and the version it belongs to. "ich" is the same
    // on both sides, so the description stays empty; "alt" against "neu" gets one.
    EXPECT_EQ(user->accessibleName(), QStringLiteral("Benutzername, Dieses Dokument"));
    EXPECT_EQ(user->accessibleDescription(), QString());
    EXPECT_EQ(password->accessibleName(), QStringLiteral("Passwort, mail.sync-conflict.kmd"));
    EXPECT_EQ(password->accessibleDescription(), QStringLiteral("unterscheidet sich zwischen den Fassungen"));
    ExpectUnique(DialogTexts(&form), form.windowTitle());
    ExpectNothingCut(form);
}

TEST(German, QtsOwnButtons)
{
    // Qt's standard buttons come from Qt's own German translation.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                         | QDialogButtonBox::No);
    // Without Qt's own translation these would read in English, even with the program's texts in
    // German.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Nein"));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which loads the platform plugin as it is constructed. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sends QStandardPaths to test locations, away from the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Fixes the language whatever the machine uses. It has to precede InstallTranslators, which is
    // told no language, and both precede the tests, whose windows take their texts as they are
    // built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallTranslators(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
