// add, edit, rm, search, show --field, the option forms and the per-command
// help, through the real binary; every document is read back by the codec.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "core/DocumentCodec.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The build compiles this directory in. The tests copy three.kmd out of it and change the copy, so
// the original serves the next test as well.
const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

// The keeper's settings, kept apart from the user's.
Outcome RunWithConfig(const QTemporaryDir& config, const QStringList& args, const QByteArray& input = {})
{
    // Only the place of the settings is replaced; the rest of the environment is inherited. It has
    // to be set before RunProcess starts the child, which would not see a later change.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    p.setProcessEnvironment(env);
    return RunProcess(p, QStringLiteral(KMTOOL_PATH), args, input);
}

// googletest makes a new fixture object for every test, so each starts with its own copy of
// three.kmd and an empty settings directory and may change both. The tests act through Kmtool()
// and judge the saved file with Entries(), which decodes it without starting the program again.
class KmtoolCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", doc));
        // QFile::copy carries the permissions over, so a read-only fixture would give a read-only
        // copy that the program could not save to.
        QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner);
    }
    Outcome Kmtool(const QStringList& args, const QByteArray& input = {}) { return RunWithConfig(config, args, input); }
    QList<AccountEntry> Entries(const QByteArray& password = "secret")
    {
        // The default password is the one that opens three.kmd; a document written under another
        // one needs it passed in. A failed read is recorded but does not end the test, because a
        // fatal assertion cannot stand in a function that returns a value.
        const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(doc, password);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        QList<AccountEntry> entries;
        for (int i = 0; i < r.document.EntryCount(); ++i)
            entries.append(r.document.GetEntry(i));
        return entries;
    }
    void WriteSettings(const QByteArray& options)
    {
        // mkpath also succeeds on a directory that exists, so a test can call this repeatedly. The
        // options follow the section's head and must be whole lines, such as "Letters=0" with its
        // line break; an empty text leaves a section without keys and so the defaults.
        ASSERT_TRUE(QDir().mkpath(config.filePath("Orlenbrook")));
        WriteBytes(config.filePath("Orlenbrook/Keymarsh 2000.conf"), "[Options]\n" + options);
    }

    // Must stay above doc, whose initialiser asks dir for a path: members are built in the order
    // of declaration.
    QTemporaryDir dir, config;
    QString doc = dir.filePath("doc.kmd");
};

// The accounts of three.kmd in document order. Fields are bytes in the document's code page, not
// UTF-8: é is the single byte 0xE9 here, but 0xC3 0xA9 on the command line and in the output.
const AccountEntry kBank{"bank", "alice", "S3cr3t!", "https://bank.example", "current account"};
const AccountEntry kCar{"Car", "bob", "vroom", "", ""};
const AccountEntry kBar{"Bar", "", "pint", "http://bar.example", "caf\xe9 au lait"};

TEST_F(KmtoolCommands, AddStoresEveryFieldInBothOptionForms)
{
    // The first line of input opens the document, the second is the new account's password, whose
    // inner blank must survive. Values come after a blank or joined by an equals sign.
    const Outcome longForm =
        Kmtool({"add", doc, "mail", "--user", "me", "--url=https://mail.example", "--description", "caf\xc3\xa9"},
               "secret\nm41l pw\n");
    ASSERT_EQ(longForm.code, 0) << longForm.err.constData();
    EXPECT_EQ(longForm.out, "");
    // A short option takes its value after a blank or joined, so the last argument sets the
    // description "some text". The empty second line is a valid empty password; a second line that
    // is missing altogether is refused, as "no account password" below shows.
    const Outcome shortForm = Kmtool({"add", doc, "news", "-u", "you", "-dsome text"}, "secret\n\n");
    ASSERT_EQ(shortForm.code, 0) << shortForm.err.constData();
    const QList<AccountEntry> expected = {kBank,
                                          kCar,
                                          kBar,
                                          {"mail", "me", "m41l pw", "https://mail.example", "caf\xe9"},
                                          {"news", "you", "", "", "some text"}};
    EXPECT_EQ(Entries(), expected);
}

TEST_F(KmtoolCommands, AddGeneratesByTheKeepersSettings)
{
    struct Case {
        const char* label;
        QByteArray settings;
        QStringList option;
        int length;
        QByteArray allowed;
    };
    // A bare --generate gives length 8. The alphabets have 25 letters in each case, without z and
    // Z, so a generated z fails the test. The settings of the last two cases take away the
    // letters, or the digits and small letters. An empty allowed set means that just the length is
    // checked.
    const Case cases[] = {
        {"defaults", "", {"--generate"}, 8, "abcdefghijklmnopqrstuvwxyABCDEFGHIJKLMNOPQRSTUVWXY0123456789"},
        {"length after a blank", "", {"--generate", "30"}, 30, ""},
        {"length joined", "", {"-g12"}, 12, ""},
        {"digits only", "Letters=0\n", {"--generate=20"}, 20, "0123456789"},
        {"capitals only", "Numbers=0\nCaps=0\n", {"-g", "40"}, 40, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteSettings(c.settings);
        // A name already there is refused, so the cases add gen1 to gen5. The document grows from
        // three accounts to eight, and its last entry is the one just added.
        const QString name = QStringLiteral("gen%1").arg(++n);
        const Outcome r = Kmtool(QStringList{"add", doc, name} + c.option, "secret\n");
        ASSERT_EQ(r.code, 0) << r.err.constData();
        const QByteArray password = Entries().last().Password;
        EXPECT_EQ(password.size(), c.length);
        for (char ch : password)
            EXPECT_TRUE(c.allowed.isEmpty() || c.allowed.contains(ch)) << password.constData();
        EXPECT_EQ(Kmtool({"show", doc, name, "--field", "password"}, "secret\n").out, password + "\n");
    }
}

// err leaves out the final line break, which the loops add. They compare the whole of standard
// error, so an extra line fails too.
struct Refusal {
    const char* label;
    QStringList args;
    QByteArray input;
    int code;
    QByteArray err;
};

TEST_F(KmtoolCommands, FieldRulesAndRefusalsWriteNothing)
{
    // Compared byte for byte after every case. As no refusal may alter the document, the cases
    // need no fresh copy and all meet the same three accounts.
    const QByteArray before = ReadBytes(doc);
    const QByteArray d = doc.toUtf8();
    // In this table exit code 1 is a wrong password, 2 a refused request, 3 a file that cannot be
    // opened and 4 an account not found. Cases refused for their name still get the line "x", so a
    // missing password cannot be the cause. C4 80 is U+0100, which has no byte in the code page.
    // The unstorable password is the euro sign, which has one (0x80), followed by U+200B, which
    // has none. Length 100 is one past the limit.
    const Refusal cases[] = {
        {"duplicate, exact", {"add", doc, "Car"}, "secret\nx\n", 2, "kmtool: the account 'Car' is there already"},
        {"empty name",
         {"add", doc, ""},
         "secret\nx\n",
         2,
         "kmtool: the account name is empty\nTry 'kmtool add --help'."},
        {"name not storable",
         {"add", doc, "\xc4\x80"},
         "secret\nx\n",
         2,
         "kmtool: the Account holds a character that a document cannot store\nTry 'kmtool add --help'."},
        {"line break in the user",
         {"add", doc, "x", "--user", "a\nb"},
         "secret\nx\n",
         2,
         "kmtool: the User Name holds a line break\nTry 'kmtool add --help'."},
        {"password not storable",
         {"add", doc, "x"},
         "secret\n\xe2\x82\xac\xe2\x80\x8b\n",
         2,
         "kmtool: the Password holds a character that a document cannot store\nTry 'kmtool add --help'."},
        {"no account password", {"add", doc, "x"}, "secret\n", 2, "kmtool: no password given for the account"},
        {"wrong password", {"add", doc, "x"}, "Secret\nx\n", 1, "kmtool: wrong password"},
        {"generate too long",
         {"add", doc, "x", "--generate=100"},
         "secret\n",
         2,
         "kmtool: --generate takes a length from 4 to 99\nTry 'kmtool add --help'."},
        {"rename to itself",
         {"edit", doc, "car", "--rename", "Car"},
         "secret\n",
         2,
         "kmtool: the account 'Car' is there already"},
        {"rename to another",
         {"edit", doc, "car", "-r", "bank"},
         "secret\n",
         2,
         "kmtool: the account 'bank' is there already"},
        {"rename to empty",
         {"edit", doc, "car", "--rename="},
         "secret\n",
         2,
         "kmtool: the account name is empty\nTry 'kmtool edit --help'."},
        {"nothing to change",
         {"edit", doc, "car"},
         "secret\n",
         2,
         "kmtool: nothing to change: give --rename, --user, --url, --description, --password or --generate\n"
         "Try 'kmtool edit --help'."},
        {"password and generate",
         {"edit", doc, "car", "-p", "-g"},
         "secret\n",
         2,
         "kmtool: --password and --generate exclude each other\nTry 'kmtool edit --help'."},
        {"edit a missing account",
         {"edit", doc, "boat", "-u", "x"},
         "secret\n",
         4,
         "kmtool: no account matches 'boat'"},
        {"rm a missing account", {"rm", doc, "boat", "--yes"}, "secret\n", 4, "kmtool: no account matches 'boat'"},
        {"rm without a terminal",
         {"rm", doc, "car"},
         "secret\n",
         2,
         "kmtool: rm asks first on a terminal; give --yes to remove without asking\nTry 'kmtool rm --help'."},
        {"missing file",
         {"add", dir.filePath("none.kmd"), "x"},
         "secret\nx\n",
         3,
         "kmtool: Cannot open file " + dir.filePath("none.kmd").toUtf8() + ": No such file or directory"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome r = Kmtool(c.args, c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(doc), before);
    }
}

TEST_F(KmtoolCommands, AFullDocumentTakesNoMore)
{
    // This replaces the fixture's document, hence the other password. With 100 accounts in it, the
    // add below would make the 101st.
    WriteDocument(doc, MakeDocument(100), "abcd");
    const QByteArray before = ReadBytes(doc);
    const Outcome r = Kmtool({"add", doc, "one more", "-g"}, "abcd\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "kmtool: " + doc.toUtf8() + " holds 100 accounts, as many as a document can hold\n");
    EXPECT_EQ(ReadBytes(doc), before);
}

TEST_F(KmtoolCommands, EditChangesOnlyWhatIsGiven)
{
    // "BAR" finds "Bar" by folding case. An empty --url clears the field, which is not the same as
    // leaving the option out, and a bare -p takes the new password from the second line of input.
    Outcome r = Kmtool({"edit", doc, "BAR", "--rename", "Pub", "--url", "", "-p"}, "secret\nale\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    r = Kmtool({"edit", doc, "bank", "--description=savings", "--user=carol"}, "secret\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // Renaming to the same name in another case is no duplicate.
    r = Kmtool({"edit", doc, "car", "-r", "CAR", "--generate", "16"}, "secret\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const QList<AccountEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (AccountEntry{"bank", "carol", "S3cr3t!", "https://bank.example", "savings"}));
    EXPECT_EQ(entries[1].AccountName, "CAR");
    EXPECT_EQ(entries[1].Password.size(), 16);
    EXPECT_EQ(entries[1].UserName, "bob");
    EXPECT_EQ(entries[2], (AccountEntry{"Pub", "", "ale", "", "caf\xe9 au lait"}));
}

TEST_F(KmtoolCommands, RmRemovesTheFirstMatch)
{
    const Outcome r = Kmtool({"rm", doc, "CAR", "-y"}, "secret\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(Entries(), (QList<AccountEntry>{kBank, kBar}));
    // The -- ends the options, so what follows is the file and the account. This removal works on
    // the result of the first.
    EXPECT_EQ(Kmtool({"rm", "--yes", "--", doc, "bank"}, "secret\n").code, 0);
    EXPECT_EQ(Entries(), QList<AccountEntry>{kBar});
}

// Names that differ only in letter case are two accounts: the one of exactly
// the name given is meant, the first of another case only when none is.
TEST_F(KmtoolCommands, AnExactNameWinsOverAnotherLetterCase)
{
    // upper has to stand before lower: "BANK" fits neither exactly and must find upper, while
    // "bank" must pass over upper and find lower.
    const AccountEntry upper{"Bank", "u1", "upper", "", ""}, lower{"bank", "u2", "lower", "", ""},
        mail{"Mail", "u3", "post", "", ""};
    const struct {
        const char* label;
        QStringList args; // the document's path goes second
        QByteArray out;
        QList<AccountEntry> after;
    } cases[] = {
        {"show, exact small", {"show", "bank", "-f", "password"}, "lower\n", {upper, lower, mail}},
        {"show, exact capital", {"show", "Bank", "-f", "password"}, "upper\n", {upper, lower, mail}},
        {"show, neither exact", {"show", "BANK", "-f", "password"}, "upper\n", {upper, lower, mail}},
        {"show, only by case", {"show", "mail", "-f", "password"}, "post\n", {upper, lower, mail}},
        {"rm, exact", {"rm", "bank", "--yes"}, "", {upper, mail}},
        {"rm, neither exact", {"rm", "BANK", "--yes"}, "", {lower, mail}},
        {"edit, exact", {"edit", "bank", "--user", "new"}, "", {upper, {"bank", "new", "lower", "", ""}, mail}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // rm and edit change the document, so it is written anew for each case.
        WriteDocument(doc, DocumentOf({upper, lower, mail}), "secret");
        QStringList args = c.args;
        args.insert(1, doc);
        const Outcome r = Kmtool(args, "secret\n");
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(Entries(), c.after);
    }
}

TEST_F(KmtoolCommands, ShowOneField)
{
    // The fields of kBar. Its empty user name still gives a line break, so the output is one line
    // here too. The account is asked for as "bar" but printed as stored, and the byte 0xE9 comes
    // out as UTF-8.
    const std::pair<const char*, QByteArray> cases[] = {
        {"account", "Bar\n"},
        {"user", "\n"},
        {"password", "pint\n"},
        {"url", "http://bar.example\n"},
        {"description", "caf\xc3\xa9 au lait\n"},
    };
    for (const auto& [field, out] : cases) {
        SCOPED_TRACE(field);
        for (const QStringList& form : {QStringList{"--field", field}, QStringList{QStringLiteral("--field=") + field},
                                        QStringList{QStringLiteral("-f") + field}}) {
            const Outcome r = Kmtool(QStringList{"show", doc, "bar"} + form, "secret\n");
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.out, out);
        }
    }
    const Outcome bad = Kmtool({"show", doc, "bar", "--field", "pin"}, "secret\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "kmtool: --field takes account, user, password, url or description\n"
                       "Try 'kmtool show --help'.\n");
}

TEST_F(KmtoolCommands, SearchFoldsCaseAsTheKeeper)
{
    // "hidden-text" stands in a password and nowhere else, for the last check. É is 0xC9 and é is
    // 0xE9, so finding both Mail and Club by "émile" needs folding beyond ASCII.
    AccountDocument d;
    d.AddEntry({"Bank", "alice", "hidden-text", "https://bank.example", ""});
    d.AddEntry({"Mail", "\xc9MILE", "", "", "work mail"});
    d.AddEntry({"Shop", "", "", "https://shop.example", "Caf\xc9 points"});
    d.AddEntry({"Club", "", "", "", "\xe9mile's club"});
    WriteDocument(doc, d, "abcd");
    // Names come in document order, one line per account: "mail" fits both the name and the
    // description of Mail but lists it once. "ANK" shows that a match may start inside a word.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"EXAMPLE", "Bank\nShop\n"},      {"mail", "Mail\n"},
        {"\xc3\xa9mile", "Mail\nClub\n"}, // accented letters fold by case too
        {"caf\xc3\xa9", "Shop\n"},        {"ANK", "Bank\n"},
    };
    for (const auto& [text, out] : cases) {
        SCOPED_TRACE(text.constData());
        const Outcome r = Kmtool({"search", doc, QString::fromUtf8(text)}, "abcd\n");
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, out);
    }
    // The password is never searched.
    const Outcome none = Kmtool({"search", doc, "hidden"}, "abcd\n");
    EXPECT_EQ(none.code, 4);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "kmtool: no account holds 'hidden'\n");
}

TEST_F(KmtoolCommands, HelpForEveryCommand)
{
    for (const char* command : {"list", "show", "search", "add", "edit", "rm", "clip", "export", "import", "passwd",
                                "generate", "completion"}) {
        SCOPED_TRACE(command);
        for (const char* help : {"--help", "-h"}) {
            // Help wins over everything else on the line, and reads no password.
            const Outcome r = Kmtool({command, "--frobnicate", help});
            EXPECT_EQ(r.code, 0);
            EXPECT_TRUE(r.out.startsWith("Usage: kmtool " + QByteArray(command))) << r.out.constData();
            EXPECT_TRUE(r.out.contains("\n  -h, --help ")) << r.out.constData();
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST_F(KmtoolCommands, UsageErrorsAreTwoLines)
{
    // These cases give no input: the command line is refused before a password is needed. An
    // option of another command counts as unknown, so list refuses --length, which generate takes,
    // and the message names it without its value. An unknown command points to the general help,
    // the others to their own.
    const Refusal cases[] = {
        {"unknown long",
         {"list", doc, "--length=12"},
         "",
         2,
         "kmtool: unknown option '--length'\nTry 'kmtool list --help'."},
        {"unknown short", {"show", doc, "x", "-q"}, "", 2, "kmtool: unknown option '-q'\nTry 'kmtool show --help'."},
        {"flag with a value",
         {"rm", doc, "x", "--yes=no"},
         "",
         2,
         "kmtool: --yes takes no value\nTry 'kmtool rm --help'."},
        {"value missing", {"generate", "-l"}, "", 2, "kmtool: -l needs a value\nTry 'kmtool generate --help'."},
        {"too many", {"list", doc, doc}, "", 2, "kmtool: list takes one FILE\nTry 'kmtool list --help'."},
        {"unknown command", {"frob"}, "", 2, "kmtool: unknown command 'frob'\nTry 'kmtool --help'."},
        {"no letters, no numbers",
         {"generate", "--no-letters", "--no-numbers"},
         "",
         2,
         "kmtool: --no-letters with --no-numbers leaves nothing to make a password of\n"
         "Try 'kmtool generate --help'."},
        {"caps without letters",
         {"generate", "--no-letters", "--caps", "all"},
         "",
         2,
         "kmtool: --caps chooses the letters' case, but --no-letters leaves none\nTry 'kmtool generate --help'."},
        {"caps with digits",
         {"generate", "--caps=small"},
         "",
         2,
         "kmtool: --caps counts only with --no-numbers: letters and digits together mix both cases\n"
         "Try 'kmtool generate --help'."},
        {"completion shell",
         {"completion", "tcsh"},
         "",
         2,
         "kmtool: completion takes bash, zsh or fish\nTry 'kmtool completion --help'."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome r = Kmtool(c.args, c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(KmtoolCommands, GenerateOptionsInEveryForm)
{
    for (const QStringList& args : {QStringList{"--length", "12", "--count", "3"}, QStringList{"--length=12", "-c3"},
                                    QStringList{"-l12", "-c", "3"}, QStringList{"-l", "12", "--count=3"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = Kmtool(QStringList{"generate"} + args);
        EXPECT_EQ(r.code, 0) << r.err.constData();
        const QList<QByteArray> lines = r.out.split('\n');
        // Three lines, each ended by a line break, split into four pieces, the last of them empty.
        ASSERT_EQ(lines.size(), 4);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i].size(), 12);
    }
    const Outcome small = Kmtool({"generate", "--no-numbers", "--caps", "small", "-l", "50"});
    EXPECT_EQ(small.code, 0);
    for (char c : small.out.trimmed())
        EXPECT_TRUE(c >= 'a' && c <= 'y') << c;
}

// Waits until some process has closed path after reading it `times` times.
bool WaitForReads(int watch, int fd, int times)
{
    (void)watch;
    // inotify delivers events one behind the other, each a header followed by len bytes of name;
    // one read may bring several.
    char buffer[4096];
    int seen = 0;
    pollfd p{fd, POLLIN, 0};
    // The ten seconds count for each wait, not for the whole. A timeout ends the loop, and the
    // result is then false unless enough reads were seen.
    while (seen<times&& ::poll(&p, 1, 10000)> 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // A file opened without write access was closed, so its reader has finished. The opens
            // are watched as well but not counted.
            if (e->mask & IN_CLOSE_NOWRITE)
                ++seen;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return seen >= times;
}

// A real second process saves between this one's read and its write: the
// second's account stays, and the first writes nothing.
TEST_F(KmtoolCommands, ChangeGuardAgainstASecondProcess)
{
    struct Case {
        const char* label;
        QStringList args;
        QByteArray rest; // what the first process reads after the document's password
    };
    // Both commands need a second line of input. Until it comes, the process waits between its
    // read and its write, and that is the gap the second process uses.
    const Case cases[] = {
        {"add", {"add", doc, "first"}, "pw\n"},
        {"edit", {"edit", doc, "bank", "--password"}, "pw\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(doc);
        ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", doc));
        QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner);
        // The watch must be in place before the process starts, or its read could go unseen. It
        // belongs to the file and not to the name, so each case, having made a new file, sets a
        // new one.
        const int fd = inotify_init1(IN_CLOEXEC);
        // The opens too: two closes in a row with nothing read between are
        // merged into one event by inotify, and the second read went unseen.
        const int watch = inotify_add_watch(fd, QFile::encodeName(doc).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
        ASSERT_GE(watch, 0);

        QProcess first;
        first.start(KMTOOL_PATH, c.args);
        ASSERT_TRUE(first.waitForStarted(10000));
        // The channel stays open after this line, so the program goes on waiting instead of
        // meeting the end of its input.
        first.write("secret\n");
        ASSERT_TRUE(first.waitForBytesWritten(10000));
        // Read once, for the open and its snapshot; now it waits for the rest.
        ASSERT_TRUE(WaitForReads(watch, fd, 1));
        ::close(fd);

        const Outcome second = Kmtool({"add", doc, "second", "-g"}, "secret\n");
        ASSERT_EQ(second.code, 0) << second.err.constData();
        const QByteArray saved = ReadBytes(doc);

        first.write(c.rest);
        first.closeWriteChannel();
        first.waitForBytesWritten(10000);
        ASSERT_TRUE(first.waitForFinished(10000));
        EXPECT_EQ(first.exitCode(), 3);
        EXPECT_EQ(first.readAllStandardError(),
                  "kmtool: " + doc.toUtf8()
                      + " was changed by another program while kmtool ran; nothing was written\n");
        EXPECT_EQ(ReadBytes(doc), saved);
        // The second's account is last and bank is unchanged, so neither the add nor the edit of
        // the first process got through.
        EXPECT_EQ(Entries().last().AccountName, "second");
        EXPECT_EQ(Entries().first(), kBank);
    }
}

} // namespace
