/*
 * Checks how the options and the last saved file name pass through an INI file, and which folders
 * the program uses by default. Tests that touch a store work in a temporary folder, and many look
 * at the file through plain QSettings, so that the stored text is judged apart from the class
 * under test. A backend that refuses a chosen key or value shows where a write stops. Two tests
 * start this same executable again with an environment variable set; the test body sees the
 * variable and takes its child branch. Their gtest filters spell out the test's name, so the two
 * must change together.
 */
#include "Fixtures.h"
#include "settings/ProgramPlaces.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace {

// The order matters: values are written and read in this sequence, and the tests of an interrupted
// read or write rely on which names come before the stop.
const QStringList kNames{"Backup Files", "Backup Folder",   "Auto Hide",      "Hide User Name", "Hide URL",
                         "Hide Notes",   "Letters",         "Caps",           "Numbers",        "Font Size",
                         "Font",         "Print User Name", "Print Password", "Print URL",      "Custom 1",
                         "Custom 2",     "Custom 3"};

// Stores raw values the way another program (or a hand edit) would.
void StoreRaw(const QString& folder, const QString& name, const QVariant& value)
{
    // The variant keeps its type in the file: a QString is stored as plain text, while a
    // QByteArray is marked as such and comes back as bytes.
    QSettings raw(StoreFileIn(folder), QSettings::IniFormat);
    raw.setValue(QStringLiteral("Options/") + name, value);
    raw.sync();
}

QVariant ReadRaw(const QString& folder, const QString& group, const QString& name)
{
    // A missing key gives an invalid variant, which then fails the callers' check for a QString
    // type.
    QSettings raw(StoreFileIn(folder), QSettings::IniFormat);
    return raw.value(group + QLatin1Char('/') + name);
}

TEST(SettingsStore, EmptyStoreGivesEveryDefault)
{
    QTemporaryDir dir;
    Settings s;
    // Set away from the defaults, so the test fails if Read merely leaves alone what the store
    // lacks.
    s.AutoHide = 99;
    s.Font = QStringLiteral("changed");
    auto store = StoreIn(dir.path());
    ASSERT_TRUE(store->Read(s).ok());
    EXPECT_EQ(s, Settings());
    // Equality with Settings() would hold for any defaults; these lines pin the actual values.
    EXPECT_EQ(s.BackupFiles, Settings::BackupChoice::Always);
    EXPECT_EQ(s.AutoHide, 15);
    EXPECT_EQ(s.Caps, Settings::CapsChoice::Mix);
    EXPECT_EQ(s.Font, QStringLiteral("Ms Sans Serif"));
    EXPECT_EQ(s.Custom2, QStringLiteral("User Name"));
    EXPECT_EQ(store->ReadLastSavedFile(), QString());
    // Reading never creates a key.
    EXPECT_FALSE(QFile::exists(StoreFileIn(dir.path())));
}

TEST(SettingsStore, WriteStoresAllSeventeenValuesAsText)
{
    QTemporaryDir dir;
    Settings s;
    // An unquoted comma in an INI file splits the value into a list, so this folder shows that it
    // comes back as one text.
    s.BackupFolder = QStringLiteral("/srv/backups, old");
    s.HideUrl = false;
    s.Caps = Settings::CapsChoice::None;
    ASSERT_TRUE(StoreIn(dir.path())->Write(s).ok());

    // Runs parallel to kNames. The two changed choices are the "0" at index 4 for Hide URL and the
    // "-1" at index 7 for Caps.
    const QStringList expected{"0", "/srv/backups, old", "15", "1", "0", "1",       "1",         "-1",      "1",
                               "0", "Ms Sans Serif",     "1",  "1", "1", "Account", "User Name", "Password"};
    ASSERT_EQ(Settings::ValueNames(), kNames);
    for (int i = 0; i < kNames.size(); ++i) {
        const QVariant v = ReadRaw(dir.path(), QStringLiteral("Options"), kNames[i]);
        EXPECT_EQ(v.typeId(), QMetaType::QString) << kNames[i].toStdString();
        EXPECT_EQ(v.toString(), expected[i]) << kNames[i].toStdString();
    }
    Settings back;
    // Starts opposite to the stored value, so the comparison proves that Read set it.
    back.HideUrl = true;
    ASSERT_TRUE(StoreIn(dir.path())->Read(back).ok());
    EXPECT_EQ(back, s);
}

TEST(SettingsStore, IntegerTextForms)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Decimal, "0x" and "$" forms are accepted, and anything malformed gives the fallback 15, even
    // a leading space. Decimals must fit an int, so 2147483648 falls back. Hexadecimal may fill
    // all 32 bits: $FFFFFFFF is read as a bit pattern and gives -1, while 0x100000000 needs a 33rd
    // bit and falls back.
    const Case cases[] = {
        {"7", 7},           {"0x0A", 10},
        {"0X0a", 10},       {"$1F", 31},
        {"$ff", 255},       {"-3", -3},
        {"+4", 4},          {"abc", 15},
        {"", 15},           {"0x", 15},
        {"$", 15},          {"12a", 15},
        {"1.5", 15},        {"0", 0},
        {"-0x10", -16},     {"2147483647", 2147483647},
        {"2147483648", 15}, {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},  {"0x100000000", 15},
        {" 5", 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStoredInteger(QString::fromLatin1(c.text), 15), c.expected) << c.text;
}

TEST(SettingsStore, StoredTextsReadBackByTheirForms)
{
    struct Case {
        const char* name;
        const char* stored;
        const char* readBack; // as the next write stores it
    };
    // Caps and Font Size are pulled to the nearest valid choice: 9 becomes 2 and -3 becomes -1.
    // Backup Files keeps an unknown 5 as it is. For a yes/no value any nonzero number counts as 1,
    // and text that is no number gives the default.
    const Case cases[] = {
        {"Auto Hide", "0x0A", "10"}, {"Auto Hide", "abc", "15"},
        {"Auto Hide", "7", "7"},     {"Hide URL", "2", "1"},
        {"Hide URL", "0", "0"},      {"Hide URL", "yes", "1"},
        {"Letters", "$0", "0"},      {"Backup Files", "5", "5"},
        {"Caps", "9", "2"},          {"Caps", "-3", "-1"},
        {"Caps", "-1", "-1"},        {"Font Size", "7", "3"},
        {"Font Size", "1", "1"},     {"Font", "Arial", "Arial"},
        {"Custom 1", "", ""},        {"Backup Folder", "/tmp/x/", "/tmp/x/"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no value from an earlier one is still in the store.
        QTemporaryDir dir;
        StoreRaw(dir.path(), QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
        Settings s;
        ASSERT_TRUE(StoreIn(dir.path())->Read(s).ok()) << c.name;
        EXPECT_EQ(s.ValueText(QString::fromLatin1(c.name)), QString::fromLatin1(c.readBack))
            << c.name << " = " << c.stored;
    }
}

// Stored settings hold these integers; the enumerators are the program's names for them.
template <typename Choice>
void ExpectStoredAs(Choice Settings::*member, const char* name,
                    std::initializer_list<std::pair<Choice, const char*>> cases)
{
    // Checks both directions separately, choice to text and text to choice, so two matching
    // mistakes cannot cancel out. The member pointer lets one function serve all three
    // enumerations.
    for (const auto& [choice, text] : cases) {
        Settings s;
        s.*member = choice;
        EXPECT_EQ(s.ValueText(QString::fromLatin1(name)), QString::fromLatin1(text)) << name;
        Settings back;
        back.SetFromText(QString::fromLatin1(name), QString::fromLatin1(text));
        EXPECT_TRUE(back.*member == choice) << name << " = " << text;
    }
}

TEST(SettingsStore, ChoicesAreStoredAsTheirIntegers)
{
    using B = Settings::BackupChoice;
    using C = Settings::CapsChoice;
    using F = Settings::FontSizeChoice;
    // Renumbering an enumerator would change the meaning of settings already stored; these lists
    // hold the numbers in place.
    ExpectStoredAs(&Settings::BackupFiles, "Backup Files", {{B::Always, "0"}, {B::Never, "1"}, {B::Ask, "2"}});
    ExpectStoredAs(&Settings::Caps, "Caps", {{C::All, "0"}, {C::Small, "1"}, {C::Mix, "2"}, {C::None, "-1"}});
    ExpectStoredAs(&Settings::FontSize, "Font Size",
                   {{F::Points8, "0"}, {F::Points10, "1"}, {F::Points12, "2"}, {F::Points14, "3"}, {F::None, "-1"}});
}

TEST(SettingsStore, ValueNotStoredAsTextStopsTheRead)
{
    QTemporaryDir dir;
    StoreRaw(dir.path(), QStringLiteral("Backup Files"), QStringLiteral("1"));
    StoreRaw(dir.path(), QStringLiteral("Backup Folder"), QStringLiteral("/b"));
    // Stored as bytes, so it does not come back as a QString. It is third in reading order, with
    // good values on both sides of it.
    StoreRaw(dir.path(), QStringLiteral("Auto Hide"), QByteArray("\x01\x02", 2));
    StoreRaw(dir.path(), QStringLiteral("Hide User Name"), QStringLiteral("1"));
    Settings s;
    s.HideUserName = false; // held before the read; stays, being after the stop
    s.Font = QStringLiteral("Held");
    // The read applies values one by one and stops at the first bad one without undoing the
    // earlier ones: Backup Files and Backup Folder are taken, and everything from Auto Hide on
    // keeps what s held.
    const SettingsStore::Outcome outcome = StoreIn(dir.path())->Read(s);
    EXPECT_EQ(outcome.message, QStringLiteral("Invalid data type for 'Auto Hide'"));
    EXPECT_EQ(s.BackupFiles, Settings::BackupChoice::Never);
    EXPECT_EQ(s.BackupFolder, QStringLiteral("/b"));
    EXPECT_EQ(s.AutoHide, 15);
    EXPECT_FALSE(s.HideUserName);
    // The store has no Font, so a read that went on would have replaced this with the default.
    EXPECT_EQ(s.Font, QStringLiteral("Held"));
}

TEST(SettingsStore, AListValueIsNotText)
{
    // A hand edit such as  Font=Arial, Bold  comes back as a list.
    QTemporaryDir dir;
    QDir().mkpath(dir.path());
    QFile f(StoreFileIn(dir.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written by hand because QSettings would quote the comma. "%20" is how the INI format spells
    // a space in a key.
    f.write("[Options]\nFont=Arial, Bold\nCustom%201=Name\n");
    f.close();
    Settings s;
    EXPECT_EQ(StoreIn(dir.path())->Read(s).message, QStringLiteral("Invalid data type for 'Font'"));
    // Custom 1 comes after Font in reading order, so the stored "Name" is never reached. The names
    // missing before Font do not stop the read.
    EXPECT_EQ(s.Custom1, QStringLiteral("Account"));
}

TEST(SettingsStore, GarbageFileGivesDefaults)
{
    QTemporaryDir dir;
    QFile f(StoreFileIn(dir.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed because the data begins with a null byte, where a plain C string would
    // end at once.
    f.write("\x00\xff\xfe garbage [[[ ===\n[Options]\nAuto%20Hide=zz\nCaps=\n", 52);
    f.close();
    Settings s;
    EXPECT_TRUE(StoreIn(dir.path())->Read(s).ok());
    // "zz" and the empty Caps are still text, so they give defaults and no error; only a value of
    // another type stops a read.
    EXPECT_EQ(s.AutoHide, 15);
    EXPECT_EQ(s.Caps, Settings::CapsChoice::Mix);
}

TEST(SettingsStore, RefusedWriteStopsAtTheValue)
{
    QTemporaryDir dir;
    auto backend = std::make_unique<RefusingBackend>(MakeNativeSettingsBackend(StoreFileIn(dir.path())));
    backend->refuseValue = QStringLiteral("Hide URL");
    // The store takes ownership of the backend; this pointer stays valid for as long as the store
    // lives.
    RefusingBackend* b = backend.get();
    SettingsStore store(std::move(backend));
    EXPECT_EQ(store.Write(Settings()).message, QStringLiteral("Failed to set data for 'Hide URL'"));
    // Hide URL is the fifth name, so exactly the four before it have been written and nothing
    // after it.
    EXPECT_EQ(b->written, (QStringList{"Backup Files", "Backup Folder", "Auto Hide", "Hide User Name"}));
}

TEST(SettingsStore, RefusedKeyNamesTheKey)
{
    QTemporaryDir dir;
    auto backend = std::make_unique<RefusingBackend>(MakeNativeSettingsBackend(StoreFileIn(dir.path())));
    backend->refuseKey = SettingsStore::OptionsKey;
    RefusingBackend* b = backend.get();
    SettingsStore store(std::move(backend));
    EXPECT_EQ(store.Write(Settings()).message,
              QStringLiteral("Failed to create key \\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Options"));
    // The key is created before any value, so refusing it leaves nothing written.
    EXPECT_TRUE(b->written.isEmpty());
    // The last saved file has a key of its own and is not affected by the refused Options key.
    EXPECT_EQ(store.WriteLastSavedFile(QStringLiteral("/x.kmd")).ok(), true);
    b->refuseKey = SettingsStore::LastSavedFileKey;
    EXPECT_EQ(store.WriteLastSavedFile(QStringLiteral("/y.kmd")).message,
              QStringLiteral("Failed to create key \\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Last Saved File"));
    // The refused second write leaves the earlier path in place.
    EXPECT_EQ(store.ReadLastSavedFile(), QStringLiteral("/x.kmd"));
}

TEST(SettingsStore, NativeStoreThatCannotBeWrittenReportsIt)
{
    // A store whose folder cannot exist: even root cannot make a folder
    // beneath a plain file.
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("plain")), "x");
    SettingsStore store(MakeNativeSettingsBackend(dir.filePath(QStringLiteral("plain/Keymarsh 2000.conf"))));
    // The failure shows up when the key is created, before the first value.
    EXPECT_EQ(store.Write(Settings()).message,
              QStringLiteral("Failed to create key \\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Options"));
    EXPECT_FALSE(store.WriteLastSavedFile(QStringLiteral("/a.kmd")).ok());
}

TEST(SettingsStore, LastSavedFileRoundTrip)
{
    QTemporaryDir dir;
    // The space, the accented letter and the "&" test the encoding on the way to the file and
    // back.
    const QString path = QStringLiteral("/home/u/My Files/é & co.kmd");
    ASSERT_TRUE(StoreIn(dir.path())->WriteLastSavedFile(path).ok());
    // Another store object on the same folder, so the path must come from the file and not from
    // memory.
    EXPECT_EQ(StoreIn(dir.path())->ReadLastSavedFile(), path);
    const QVariant raw = ReadRaw(dir.path(), QStringLiteral("Last Saved File"), QStringLiteral("filename"));
    EXPECT_EQ(raw.typeId(), QMetaType::QString);
    EXPECT_EQ(raw.toString(), path);
    QString opened;
    EXPECT_TRUE(StoreIn(dir.path())->OpenLastSavedFile(opened));
    EXPECT_EQ(opened, path);
}

// The folders come from the environment a desktop session sets, for root as
// for anyone: each case runs in a child that sees only its own variables.
TEST(ProgramPlaces, FollowTheUsersFolders)
{
    // The child's part: it prints what it finds for the parent to compare, and checks nothing
    // itself.
    if (qEnvironmentVariableIsSet("KEYMARSH_REAL_PLACES")) {
        std::printf("backup=%s\ndialogs=%s\n", qPrintable(ProgramPlaces::DefaultBackupFolder()),
                    qPrintable(ProgramPlaces::FileDialogFolder()));
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home");
    const QString backups = QStringLiteral("/Orlenbrook/Keymarsh 2000/backups");
    struct Case {
        const char* name;
        QString dataHome;   // XDG_DATA_HOME; empty: unset
        QString userDirs;   // user-dirs.dirs; empty: none
        QString makeFolder; // made before the child runs
        QString backup;
        QString dialogs;
    };
    // The order of the cases matters, since they share one home and the folders made there stay.
    // The first two expect no Documents folder, so they precede the case that makes it. The last
    // finds Documents present but still expects home, because user-dirs names a folder that does
    // not exist.
    const Case cases[] = {
        {"defaults", "", "", "", home + "/.local/share" + backups, home},
        {"data home set", dir.filePath("data"), "", "", dir.filePath("data") + backups, home},
        {"a Documents folder", "", "", home + "/Documents", home + "/.local/share" + backups, home + "/Documents"},
        {"documents named by user-dirs", "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers",
         home + "/.local/share" + backups, home + "/Papers"},
        {"named but missing", "", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", "", home + "/.local/share" + backups, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(home);
        if (!c.makeFolder.isEmpty())
            QDir().mkpath(c.makeFolder);
        // The case's index gives each its own folder, config-0 onwards, so a user-dirs file from
        // one case is not seen by the next.
        const QString config = dir.filePath(QStringLiteral("config-%1").arg(&c - cases));
        QDir().mkpath(config);
        if (!c.userDirs.isEmpty())
            WriteBytes(config + "/user-dirs.dirs", c.userDirs.toUtf8());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Read in two places: main leaves test mode off when it is set, and this test takes its
        // child branch.
        env.insert(QStringLiteral("KEYMARSH_REAL_PLACES"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        // Removed, not just left alone, because the copied environment may carry the value of
        // whoever runs the tests.
        if (c.dataHome.isEmpty())
            env.remove(QStringLiteral("XDG_DATA_HOME"));
        else
            env.insert(QStringLiteral("XDG_DATA_HOME"), c.dataHome);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramPlaces.FollowTheUsersFolders"});
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // The line breaks on both sides force a match of the whole line; otherwise an expected
        // home would also match home/Documents.
        EXPECT_TRUE(out.contains("\nbackup=" + c.backup + "\n")) << out.toStdString();
        EXPECT_TRUE(out.contains("\ndialogs=" + c.dialogs + "\n")) << out.toStdString();
    }
}

// Whatever folder the program runs from, it is never the default.
TEST(ProgramPlaces, NothingDefaultsToTheProgramsFolder)
{
    EXPECT_FALSE(ProgramPlaces::DefaultBackupFolder().startsWith(ProgramPlaces::ProgramFolder()));
    EXPECT_NE(ProgramPlaces::FileDialogFolder(), ProgramPlaces::ProgramFolder());
}

// As root every file is writable; the refusal a user meets is seen as an
// unprivileged user.
TEST(SettingsStore, ReadOnlyStoreRefusesAnUnprivilegedWrite)
{
    // The child's part: the variable holds the path of the store, and the write is expected to
    // fail as soon as the key is created.
    if (qEnvironmentVariableIsSet("KEYMARSH_STORE_CHILD")) {
        SettingsStore store(MakeNativeSettingsBackend(qEnvironmentVariable("KEYMARSH_STORE_CHILD")));
        const SettingsStore::Outcome o = store.Write(Settings());
        EXPECT_EQ(o.message, QStringLiteral("Failed to create key \\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Options"));
        return;
    }
    const QString setpriv = QStringLiteral("/usr/bin/setpriv"); // util-linux, from the bootstrap
    ASSERT_TRUE(geteuid() != 0 || QFile::exists(setpriv)) << "setpriv is needed to drop root";
    // Placed directly in /tmp, because a temporary folder set for root alone might be out of reach
    // for the unprivileged child.
    QTemporaryDir dir(QStringLiteral("/tmp/km-store-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    // QTemporaryDir makes a folder for its owner only. Others need to read and enter it here, but
    // get no right to create files in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString file = StoreFileIn(dir.path());
    WriteBytes(file, "[Options]\nAuto%20Hide=5\n");
    // The owner loses the write right too, which is what counts when the test does not run as root
    // and the child is the owner.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QByteArray before = ReadBytes(file);

    // Root may write anything: the write runs as nobody. Anyone else is already
    // a user the file's permissions apply to.
    const QStringList testArgs = {QCoreApplication::applicationFilePath(),
                                  "--gtest_filter=SettingsStore.ReadOnlyStoreRefusesAnUnprivilegedWrite"};
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEYMARSH_STORE_CHILD"), file);
    env.insert(QStringLiteral("HOME"), dir.path());
    child.setProcessEnvironment(env);
    // 65534 is the usual id of nobody. The groups are cleared as well, so that none of root's
    // groups still grants access.
    if (geteuid() == 0)
        child.start(setpriv, QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + testArgs);
    else
        child.start(testArgs.first(), testArgs.mid(1));
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter that matches no test can also end with exit code 0, so the output has to show that
    // one test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    // A refused write must leave the file as it was, byte for byte.
    EXPECT_EQ(ReadBytes(file), before);
}

} // namespace
