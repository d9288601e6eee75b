#include "Fixtures.h"
#include "MainFormView.h"
#include "WaitUntil.h"
#include "core/DocumentCodec.h"
#include "documents/ChangePasswordCommand.h"
#include "documents/PasswordStrength.h"
#include "documents/SealCommand.h"
#include "documents/SealKeyAhead.h"
#include "frame/TMainForm.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <ctime>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;
const QList<PromptButton> kYesNoCancel{PromptButton::Yes, PromptButton::No, PromptButton::Cancel};
const QList<PromptButton> kYesNo{PromptButton::Yes, PromptButton::No};
const QByteArray kAgeHeader = "age-encryption.org/v1\n";

const QString kVeryWeak = "very weak: anyone with a copy of the file can guess it within minutes";
const QString kWeak = "weak: anyone with a copy of the file and a few computers can guess it within a year";
const QString kFair = "fair: guessing it takes years, but a determined attacker with many computers may do it";
const QString kStrong = "strong: no one with a copy of the file is expected to guess it";

QString StrengthQuestion(const QString& target, const QString& strength)
{
    return "Sealing writes " + target
           + ", which only the document password opens, with this program or with the age tool.\n\n"
             "The document password is "
           + strength + ".\n\nChoose a new password first?";
}

QString DeleteQuestion(const QString& target, const QString& plain)
{
    return "The document is sealed in " + target + ".\n\nDelete the plain file " + plain
           + "?\n\nDeleting takes the file out of its folder only: its old contents may stay on the disk, and "
             "copies in backups, on other machines or with a sync service stay readable to anyone who has them.";
}

QByteArray Head(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kAgeHeader.size()) : QByteArray();
}

TEST(PasswordStrength, WordsForPasswords)
{
    struct Case {
        QByteArray password;
        QString words;
    };
    const Case cases[] = {
        {"abcd", kVeryWeak},       {"secret", kVeryWeak},  {"Sommer2024", kVeryWeak},
        {"Kx9pQ2", kWeak},         {"Tr0ub4dor&3", kFair}, {"correct horse battery staple", kStrong},
        {"q8Vz#4mLw9Tr", kStrong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordStrength::Text(PasswordStrength::BandOf(PasswordStrength::Bits(c.password))), c.words)
            << c.password.toStdString() << ": " << PasswordStrength::Bits(c.password) << " bits";
}

TEST(PasswordStrength, BandsMeetAtTheirBorders)
{
    using B = PasswordStrength::Band;
    const std::pair<double, B> cases[] = {{0, B::VeryWeak}, {29.9, B::VeryWeak}, {30, B::Weak},  {44.9, B::Weak},
                                          {45, B::Fair},    {59.9, B::Fair},     {60, B::Strong}};
    for (const auto& [bits, band] : cases)
        EXPECT_EQ(PasswordStrength::BandOf(bits), band) << bits;
}

class SealDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain = rig.Path("mine.kmd");
        sealed = rig.Path("mine.kmd.age");
        WriteDocument(plain, MakeDocument(3), "secret");
        ASSERT_TRUE(rig.Open(plain, "secret"));
        rig.prompts.take();
    }
    QLabel* SealedMark() { return Ui(*rig.form).Find<QLabel>("SealedMark"); }
    const AccountDocument& Doc() { return rig.form->Documents().Document(); }

    MainFormRig rig;
    QString plain, sealed;
};

// The sealed file holds the document under its password; the plain file goes
// only on Yes, and the window names and marks the sealed one either way.
TEST_F(SealDocument, WritesTheSealedFileAndDeletesThePlainOneOnlyOnYes)
{
    for (PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        SCOPED_TRACE(answer == PromptButton::Yes ? "Yes" : "No");
        if (answer == PromptButton::Yes) {
            QFile::remove(sealed);
            ASSERT_TRUE(rig.Open(plain, "secret"));
            rig.prompts.take();
        }
        EXPECT_FALSE(SealedMark()->isVisibleTo(rig.form.get()));
        rig.prompts.answers = {PromptButton::No, answer};
        Trigger(*rig.form, "SealDocument1");
        EXPECT_EQ(rig.prompts.take(),
                  (std::vector<Shown>{
                      ScriptedPrompts::Message(MessageKind::Confirm, StrengthQuestion(sealed, kVeryWeak), kYesNoCancel),
                      ScriptedPrompts::Message(MessageKind::Confirm, DeleteQuestion(sealed, plain), kYesNo)}));
        EXPECT_EQ(Head(sealed), kAgeHeader);
        const DocumentCodec::ReadResult read = DocumentCodec::ReadDocumentFile(sealed, "secret");
        ASSERT_TRUE(read.ok()) << read.message.toStdString();
        EXPECT_EQ(EntriesOf(read.document), EntriesOf(MakeDocument(3)));
        // The backup is sealed too.
        EXPECT_EQ(Head(rig.Path("backups/backup_of_mine.kmd.age")), kAgeHeader);
        EXPECT_EQ(QFile::exists(plain), answer == PromptButton::No);
        EXPECT_EQ(Doc().FileName, sealed);
        EXPECT_FALSE(Doc().Modified);
        EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), sealed);
        EXPECT_TRUE(SealedMark()->isVisibleTo(rig.form.get()));
        EXPECT_EQ(SealedMark()->text(), QStringLiteral("Sealed"));
    }
    // Closing the document takes the mark away.
    rig.prompts.answers = {PromptButton::Yes};
    Trigger(*rig.form, "Close1");
    rig.prompts.take();
    EXPECT_FALSE(SealedMark()->isVisibleTo(rig.form.get()));
}

// A sealed file already there is replaced only when the user says so; Cancel
// at the strength question writes nothing.
TEST_F(SealDocument, AsksBeforeReplacingAndCancelWritesNothing)
{
    QFile other(sealed);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another file");
    other.close();
    rig.prompts.answers = {PromptButton::No, PromptButton::No};
    Trigger(*rig.form, "SealDocument1");
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{
                  ScriptedPrompts::Message(MessageKind::Confirm, StrengthQuestion(sealed, kVeryWeak), kYesNoCancel),
                  ScriptedPrompts::Message(MessageKind::Confirm, sealed + " already exists. Replace it?", kYesNo)}));
    EXPECT_EQ(ReadBytes(sealed), QByteArray("another file"));

    QFile::remove(sealed);
    rig.prompts.answers = {PromptButton::Cancel};
    Trigger(*rig.form, "SealDocument1");
    EXPECT_EQ(rig.prompts.take().size(), 1u);
    EXPECT_FALSE(QFile::exists(sealed));
    for (const QString& path : {plain, sealed})
        EXPECT_FALSE(QFile::exists(rig.Path("backups/backup_of_") + QFileInfo(path).fileName())) << path.toStdString();
    EXPECT_EQ(Doc().FileName, plain);
    EXPECT_FALSE(SealedMark()->isVisibleTo(rig.form.get()));
}

// Yes at the strength question opens Change Password; the estimate is given
// again for the new password, and the seal is made with it.
TEST_F(SealDocument, ANewPasswordChosenThereSealsTheFile)
{
    rig.prompts.OnceDialog("TChangeForm", [](QDialog& d) {
        TypeInto(d, "Edit1", "secret");
        TypeInto(d, "Edit2", "correct horse battery staple");
        TypeInto(d, "Edit3", "correct horse battery staple");
        Click(d, "BitBtn1");
    });
    // Yes: a new password; No: no backup to re-lock; OK: changed; No: go on; No: keep the plain file.
    rig.prompts.answers = {PromptButton::Yes, PromptButton::No, PromptButton::OK, PromptButton::No, PromptButton::No};
    Trigger(*rig.form, "SealDocument1");
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0],
              ScriptedPrompts::Message(MessageKind::Confirm, StrengthQuestion(sealed, kVeryWeak), kYesNoCancel));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Change Password"));
    EXPECT_EQ(shown[4],
              ScriptedPrompts::Message(MessageKind::Confirm, StrengthQuestion(sealed, kStrong), kYesNoCancel));
    EXPECT_EQ(shown[5], ScriptedPrompts::Message(MessageKind::Confirm, DeleteQuestion(sealed, plain), kYesNo));
    EXPECT_TRUE(DocumentCodec::ReadDocumentFile(sealed, "correct horse battery staple").ok());
    EXPECT_EQ(DocumentCodec::ReadDocumentFile(sealed, "secret").status, DocumentCodec::Status::WrongPassword);
}

TEST_F(SealDocument, ASealedDocumentIsNotSealedAgain)
{
    rig.prompts.answers = {PromptButton::No, PromptButton::No};
    Trigger(*rig.form, "SealDocument1");
    rig.prompts.take();
    const QByteArray before = ReadBytes(sealed);
    rig.prompts.answers = {PromptButton::OK};
    Trigger(*rig.form, "SealDocument1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Information, sealed + " is sealed already.", {PromptButton::OK})});
    EXPECT_EQ(ReadBytes(sealed), before);
}

// After the seal and after each save the next key is made off the window's
// thread: the save takes it instead of running scrypt itself.
TEST_F(SealDocument, TheNextSaveTakesAKeyMadeAhead)
{
    rig.prompts.answers = {PromptButton::No, PromptButton::No};
    Trigger(*rig.form, "SealDocument1");
    rig.prompts.take();
    SealKeyAhead& ahead = rig.form->Documents().KeyAhead();
    // This thread's CPU time, not the wall clock: a busy disk can hold a
    // save's flush for a second, but only a derivation of its own spends
    // scrypt's CPU here.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    qint64 start = cpuMs();
    const SealedFile::SealKey derived = SealedFile::SealKey::Derive("secret");
    const qint64 deriving = cpuMs() - start;
    ASSERT_TRUE(derived.valid());
    RecordProperty("derive_ms", static_cast<int>(deriving));
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(ahead.Pending());
        // The window's events run meanwhile: the key starts after the paints.
        ASSERT_TRUE(WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return ahead.Ready();
            },
            60000));
        rig.form->Documents().Document().MarkModified();
        start = cpuMs();
        EXPECT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
        const qint64 saving = cpuMs() - start;
        RecordProperty("save_ms_" + std::to_string(save), static_cast<int>(saving));
        EXPECT_LT(saving * 3, deriving) << saving << " ms of CPU to save, " << deriving << " ms to derive";
        EXPECT_EQ(Head(sealed), kAgeHeader);
        EXPECT_TRUE(DocumentCodec::ReadDocumentFile(sealed, "secret").ok());
    }
    // Closing leaves no key behind.
    rig.prompts.answers = {PromptButton::Yes};
    Trigger(*rig.form, "Close1");
    rig.prompts.take();
    EXPECT_FALSE(ahead.Pending());
}

// Change Password on a sealed document makes the next key for the new password.
TEST_F(SealDocument, ANewPasswordGetsAKeyAheadToo)
{
    rig.prompts.answers = {PromptButton::No, PromptButton::Yes};
    Trigger(*rig.form, "SealDocument1");
    rig.prompts.take();
    rig.prompts.OnceDialog("TChangeForm", [](QDialog& d) {
        TypeInto(d, "Edit1", "secret");
        TypeInto(d, "Edit2", "n3w-pass");
        TypeInto(d, "Edit3", "n3w-pass");
        Click(d, "BitBtn1");
    });
    rig.prompts.answers = {PromptButton::No, PromptButton::OK};
    Trigger(*rig.form, "ChangeDocumentPassword1");
    rig.prompts.take();
    EXPECT_EQ(Head(sealed), kAgeHeader);
    const SealedFile::SealKey key = rig.form->Documents().KeyAhead().Take("n3w-pass");
    EXPECT_TRUE(key.valid());
    EXPECT_TRUE(key.IsFor("n3w-pass"));
}

// The Open dialog lists plain and sealed documents, and nothing else.
TEST_F(SealDocument, OpenListsPlainAndSealedDocuments)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList names = {"a.kmd", "b.kmd.age", "notes.txt", "other.age", "c.kmd.bak"};
    for (const QString& name : names) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        const QModelIndex root = view->rootIndex();
        EXPECT_TRUE(WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return view->model()->rowCount(root) == 2;
            },
            5000));
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        dialog->reject();
    });
    FileDialogOptions options = rig.form->Documents().OpenDialog1;
    options.folder = folder.path();
    QtPrompts prompts;
    EXPECT_EQ(prompts.openFile(options), std::nullopt);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.kmd", "b.kmd.age"}));
}

// A key made for another password is not used: the save derives its own.
TEST(SealKeyAhead, GivesAKeyOnlyForItsPassword)
{
    SealKeyAhead ahead;
    EXPECT_FALSE(ahead.Take("secret").valid());
    ahead.Start("secret");
    EXPECT_FALSE(ahead.Take("other").valid());
    EXPECT_FALSE(ahead.Pending());
    ahead.Start("secret");
    const SealedFile::SealKey key = ahead.Take("secret");
    EXPECT_TRUE(key.valid());
    EXPECT_TRUE(key.IsFor("secret"));
    EXPECT_FALSE(ahead.Take("secret").valid()); // one file per key
    ahead.Start("secret");
    ahead.Forget();
    EXPECT_FALSE(ahead.Take("secret").valid());
}

// A widget that notes, at each paint, whether the key's derivation had started.
class PaintWatch : public QWidget {
public:
    const SealKeyAhead* ahead = nullptr;
    int paints = 0;
    bool startedAtPaint = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        startedAtPaint = startedAtPaint || (ahead && ahead->Started());
    }
};

// The derivation after an open or a save starts once the window has drawn
// what it was asked to: scrypt maps and fills its memory in one call, and a
// paint at the same time waits for it.
TEST(SealKeyAhead, StartsAfterThePaintsAskedBefore)
{
    PaintWatch window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SealKeyAhead ahead;
    window.ahead = &ahead;
    window.paints = 0;
    window.update();
    ahead.StartAfterPaints("secret");
    EXPECT_TRUE(ahead.Pending());
    EXPECT_FALSE(ahead.Started());
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return ahead.Started();
    }));
    EXPECT_GE(window.paints, 1);
    EXPECT_FALSE(window.startedAtPaint);
    EXPECT_TRUE(ahead.Take("secret").IsFor("secret"));
}

// A start still waiting for the paints: a save takes its key at once, a
// close drops it (no derivation is left to start later), and a newer start
// replaces it.
TEST(SealKeyAhead, AStartWaitingForThePaints)
{
    SealKeyAhead ahead;
    ahead.StartAfterPaints("secret");
    const SealedFile::SealKey taken = ahead.Take("secret");
    EXPECT_TRUE(taken.valid());
    EXPECT_TRUE(taken.IsFor("secret"));
    EXPECT_FALSE(ahead.Pending());

    ahead.StartAfterPaints("secret");
    ahead.Forget();
    EXPECT_FALSE(ahead.Pending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ahead.Started());

    ahead.StartAfterPaints("old");
    ahead.StartAfterPaints("new");
    QCoreApplication::processEvents();
    EXPECT_TRUE(ahead.Started());
    EXPECT_TRUE(ahead.Take("new").IsFor("new"));
    EXPECT_FALSE(ahead.Pending());
}

// A new document has no file to seal beside: Seal Document... runs Set
// Password, whose file dialog offers the sealed type, and asks nothing more.
TEST(SealNewDocument, GoesThroughSetPassword)
{
    MainFormRig rig;
    AccountDocument& doc = rig.form->Documents().Document();
    doc.ReplaceEntries(EntriesOf(MakeDocument(2)));
    doc.Modified = true;
    const QString target = rig.Path("new.kmd.age");
    rig.prompts.OnceDialog("TSetForm", SetPassword("lock1", "lock1"));
    rig.prompts.fileAnswers = {target};
    Trigger(*rig.form, "SealDocument1");
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Set Password"));
    EXPECT_EQ(shown[1].family, ScriptedPrompts::Family::SaveFile);
    EXPECT_EQ(shown[2].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(rig.prompts.fileDialogs.back().typeSuffixes, (QStringList{"kmd", "kmd.age"}));
    EXPECT_EQ(Head(target), kAgeHeader);
    EXPECT_TRUE(DocumentCodec::ReadDocumentFile(target, "lock1").ok());
}

// Save As with the sealed type writes the sealed file, and the window marks it.
TEST_F(SealDocument, SaveAsTheSealedTypeSeals)
{
    rig.prompts.fileAnswers = {sealed};
    rig.prompts.answers = {PromptButton::No};
    Trigger(*rig.form, "SaveAs1");
    EXPECT_EQ(rig.prompts.fileDialogs.back().selectedFile, QStringLiteral("mine.kmd"));
    EXPECT_EQ(rig.prompts.take().back(),
              ScriptedPrompts::Message(MessageKind::Confirm, "Delete old file '" + plain + "' ?", kYesNo));
    EXPECT_EQ(Head(sealed), kAgeHeader);
    EXPECT_TRUE(SealedMark()->isVisibleTo(rig.form.get()));
    // Its next Save As proposes the sealed name, and so the sealed type.
    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(*rig.form, "SaveAs1");
    EXPECT_EQ(rig.prompts.fileDialogs.back().selectedFile, QStringLiteral("mine.kmd.age"));
    rig.prompts.take();
}

} // namespace
