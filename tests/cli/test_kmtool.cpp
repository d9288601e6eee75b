/*
 * Runs kmtool from outside and checks its exit codes, its output and what it leaves on the disk. A
 * typical test builds files in the fixture's temporary folder, passes kmtool its password lines on
 * standard input, then opens the document with a second run to see under which password and with
 * which accounts it now reads. Where a plain run is not enough, kmtool sits at a terminal so that
 * the test can act between two prompts, is forked by hand to measure time and memory, or runs
 * under strace, setpriv or unshare. Refusals are judged by the message and by the document's bytes
 * staying as they were.
 */
#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "WaitUntil.h"
#include "core/DocumentCodec.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

// What exporting three.kmd must give, byte for byte: rows end in CR LF, empty fields stay as bare
// commas, and the accented letter is the UTF-8 pair C3 A9. It also serves as import input, so a
// change here must match the fixture document.
const QByteArray kThreeCsv = "Account,User Name,Password,URL,Description\r\n"
                             "bank,alice,S3cr3t!,https://bank.example,current account\r\n"
                             "Car,bob,vroom,,\r\n"
                             "Bar,,pint,http://bar.example,caf\xc3\xa9 au lait\r\n";

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// of its own, and QTemporaryDir removes it with what is in it afterwards.
class KmtoolTest : public ::testing::Test {
protected:
    // Only forms the path; nothing is created. Tests rely on that when they name a file that must
    // be missing.
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Opens with the password "secret" and holds bank, Car and Bar in that order. It belongs to
    // the source tree, so a test that lets kmtool write works on a copy.
    QString three = kFixtures + "/three.kmd";
    QTemporaryDir dir;
};

// "BAR" finds the account Bar, so show ignores case. It still wants the whole name: the exit code
// cases below expect "ba" to match nothing.
TEST_F(KmtoolTest, ListShowAndExport)
{
    Outcome list = Kmtool({"list", three}, "secret\n");
    EXPECT_EQ(list.code, 0) << list.err.constData();
    EXPECT_EQ(list.out, "bank\nCar\nBar\n");

    Outcome show = Kmtool({"show", three, "BAR"}, "secret\n");
    EXPECT_EQ(show.code, 0);
    // An empty field keeps its line, with the blank after the colon, so the output has the same
    // five labels whatever the account holds.
    EXPECT_EQ(show.out, "Account: Bar\nUser Name: \nPassword: pint\nURL: http://bar.example\n"
                        "Description: caf\xc3\xa9 au lait\n");

    Outcome csv = Kmtool({"export", three}, "secret\n");
    EXPECT_EQ(csv.code, 0);
    EXPECT_EQ(csv.out, kThreeCsv);

    Outcome json = Kmtool({"export", three, "--format", "json"}, "secret\n");
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.out, "[\n"
                        "  {\"account\": \"bank\", \"userName\": \"alice\", \"password\": \"S3cr3t!\", \"url\": "
                        "\"https://bank.example\", \"description\": \"current account\"},\n"
                        "  {\"account\": \"Car\", \"userName\": \"bob\", \"password\": \"vroom\", \"url\": \"\", "
                        "\"description\": \"\"},\n"
                        "  {\"account\": \"Bar\", \"userName\": \"\", \"password\": \"pint\", \"url\": "
                        "\"http://bar.example\", \"description\": \"caf\xc3\xa9 au lait\"}\n"
                        "]\n");
}

// A comma or a quote puts the field in quotes, and a quote inside is doubled: say "hi" becomes
// "say ""hi""". A leading blank alone does not cause quoting, so " lead" goes out bare.
TEST_F(KmtoolTest, CsvQuotesWhatNeedsQuoting)
{
    AccountDocument doc;
    doc.AddEntry({"a,b", "say \"hi\"", "plain", "", " lead"});
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(Path("q.kmd"), doc, "abcd").ok());
    Outcome csv = Kmtool({"export", Path("q.kmd")}, "abcd\n");
    EXPECT_EQ(csv.out, "Account,User Name,Password,URL,Description\r\n"
                       "\"a,b\",\"say \"\"hi\"\"\",plain,, lead\r\n");
}

struct ExitCase {
    const char* label;
    QStringList args;
    QByteArray input;
    int code;
    // Without the line end, since the output is split at line ends before the comparison.
    QByteArray err; // the first line of standard error
};

// The codes scripts depend on: 1 for a wrong password, 2 for a command line or password input that
// cannot be used, 3 for a file that cannot be read or written as asked, 4 for an account that is
// not found.
TEST_F(KmtoolTest, ExitCodesAndMessages)
{
    const QString missing = Path("missing.kmd");
    const QString malformed = kFixtures + "/damaged/count_not_a_number.kmd";
    // The rows sit close to their limits: "secreT" differs from the password in case alone, and
    // lengths 3 and 100 lie one outside the accepted 4 to 99. An empty input means end of file at
    // the password prompt, which is "no password given" and not a wrong password.
    const ExitCase cases[] = {
        {"wrong password", {"list", three}, "secreT\n", 1, "kmtool: wrong password"},
        {"no password", {"list", three}, "", 2, "kmtool: no password given"},
        {"missing file",
         {"list", missing},
         "secret\n",
         3,
         ("kmtool: Cannot open file " + missing + ": No such file or directory").toUtf8()},
        {"malformed", {"export", malformed}, "secret\n", 3, "kmtool: 'three' is not a valid integer value"},
        {"not found", {"show", three, "ba"}, "secret\n", 4, "kmtool: no account matches 'ba'"},
        {"no command", {}, "", 2, "kmtool: no command given"},
        {"unknown command", {"frob"}, "", 2, "kmtool: unknown command 'frob'"},
        {"list without file", {"list"}, "", 2, "kmtool: list takes one FILE"},
        {"bad format", {"export", three, "--format", "xml"}, "", 2, "kmtool: unknown format 'xml'"},
        {"length 3", {"generate", "--length", "3"}, "", 2, "kmtool: --length takes a number from 4 to 99"},
        {"length 100", {"generate", "--length", "100"}, "", 2, "kmtool: --length takes a number from 4 to 99"},
        {"length text", {"generate", "--length", "ten"}, "", 2, "kmtool: --length takes a number from 4 to 99"},
        {"bad caps", {"generate", "--caps", "some"}, "", 2, "kmtool: --caps takes all, small, mix or none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome r = Kmtool(c.args, c.input);
        EXPECT_EQ(r.code, c.code);
        // Later lines are left unchecked, so a message may be followed by more help. split returns
        // at least one item even for empty output, so first() has something to return.
        EXPECT_EQ(r.err.split('\n').first(), c.err);
        // A failed command prints nothing on standard output, so a program reading it through a
        // pipe cannot take part of a message for data.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    }
}

TEST_F(KmtoolTest, HelpAndVersion)
{
    const Outcome help = Kmtool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: kmtool COMMAND"));
    // What the old format is worth, and the way out, where a user looks first.
    EXPECT_TRUE(help.out.contains("What a .kmd file protects against: a casual look. Not against someone who has\n"
                                  "the file"))
        << help.out.constData();
    // The whole shell line is pinned because its parts depend on each other: the parentheses keep
    // umask 077 out of the user's own shell, && skips the import when the export fails, and the rm
    // after the semicolon runs in both cases, so the plain XML does not stay behind.
    EXPECT_TRUE(help.out.contains("  (umask 077; kmtool export F.kmd --format keepass-xml >F.xml && keepassxc-cli "
                                  "import -p F.xml F.kdbx); rm -f F.xml\n"));
    const Outcome version = Kmtool({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith("kmtool "));
}

TEST_F(KmtoolTest, ImportMakesADocumentThatExportsTheSame)
{
    WriteBytes(Path("in.csv"), "\xef\xbb\xbf" + kThreeCsv); // with the BOM spreadsheets write
    // The new password is given twice, once to set it and once to verify it. No --force is needed,
    // as new.kmd does not exist yet.
    const Outcome r = Kmtool({"import", Path("in.csv"), Path("new.kmd")}, "n3w pass\nn3w pass\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // All rights except the owner's. Masking the new file's permissions with these must leave
    // nothing, so one stray group or other bit fails the test.
    const auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(Path("new.kmd")).permissions() & others);
    // The expected text has no BOM, so this also shows that the import dropped it and did not make
    // it part of the first header name.
    EXPECT_EQ(Kmtool({"export", Path("new.kmd")}, "n3w pass\n").out, kThreeCsv);
}

struct ImportRefusal {
    const char* label;
    QByteArray csv;
    QByteArray err;
};

// Each bad file must be refused as a whole, although some have good rows before the bad one: no
// document may appear with only those rows in it.
TEST_F(KmtoolTest, ImportRefusesBadRowsAndWritesNothing)
{
    const QByteArray header = "Account,User Name,Password,URL,Description\r\n";
    const QString csv = Path("in.csv");
    // Rows count from 1 with the header as row 1, so the first account is row 2. In "duplicate",
    // mail is row 2 and Mail row 3, which passes because names differing in case are distinct
    // here; the second mail is refused in row 4. The bytes C4 80 are the letter U+0100. A quoted
    // line break does not start a new row, so that fault is reported in row 2.
    const ImportRefusal cases[] = {
        {"duplicate", header + "mail,a,,,\r\nMail,b,,,\r\nmail,c,,,\r\n",
         "kmtool: " + csv.toUtf8() + ", row 4: the account 'mail' is there already"},
        {"empty name", header + "x,,,,\r\n,user,,,\r\n",
         "kmtool: " + csv.toUtf8() + ", row 3: the account name is empty"},
        {"no single-byte form", header + "x,\xc4\x80,,,\r\n",
         "kmtool: " + csv.toUtf8() + ", row 2: the User Name holds a character that a document cannot store"},
        {"line break", header + "x,,,,\"two\nlines\"\r\n",
         "kmtool: " + csv.toUtf8() + ", row 2: the Description holds a line break"},
        {"wrong header", "Name,Password\r\nx,y\r\n",
         "kmtool: " + csv.toUtf8() + " does not begin with the header Account,User Name,Password,URL,Description"},
        {"short row", header + "x,y\r\n", "kmtool: " + csv.toUtf8() + ", row 2: 2 fields, not 5"},
        {"open quote", header + "\"x,,,,\r\n", "kmtool: " + csv.toUtf8() + ", row 2: a quoted field that never ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(csv, c.csv);
        const Outcome r = Kmtool({"import", csv, Path("new.kmd")}, "abcd\nabcd\n");
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err.trimmed(), c.err);
        // Also keeps the rounds independent: with new.kmd left behind, the next import would be
        // refused for an existing file instead of its own fault.
        EXPECT_FALSE(QFileInfo::exists(Path("new.kmd")));
    }
}

TEST_F(KmtoolTest, ImportRefusesMoreThanADocumentHolds)
{
    QByteArray csv = "Account,User Name,Password,URL,Description\r\n";
    // One more than fits. Account i stands in row i + 2, after the header, so the 101st account, i
    // = 100, is the one refused in row 102.
    for (int i = 0; i < 101; ++i)
        csv += "acct" + QByteArray::number(i) + ",,,,\r\n";
    WriteBytes(Path("in.csv"), csv);
    const Outcome r = Kmtool({"import", Path("in.csv"), Path("new.kmd")}, "abcd\nabcd\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err.trimmed(),
              "kmtool: " + Path("in.csv").toUtf8() + ", row 102: a document holds at most 100 accounts");
}

TEST_F(KmtoolTest, ImportKeepsAnExistingFileUnlessForced)
{
    WriteBytes(Path("in.csv"), kThreeCsv);
    // Not a document at all, so the forced import below also shows that --force replaces a file
    // without having to read it as one.
    WriteBytes(Path("old.kmd"), "precious");
    const Outcome refused = Kmtool({"import", Path("in.csv"), Path("old.kmd")}, "abcd\nabcd\n");
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.err.trimmed(), "kmtool: " + Path("old.kmd").toUtf8() + " exists; add --force to replace it");
    EXPECT_EQ(ReadBytes(Path("old.kmd")), "precious");

    const Outcome forced = Kmtool({"import", Path("in.csv"), Path("old.kmd"), "--force"}, "abcd\nabcd\n");
    EXPECT_EQ(forced.code, 0);
    // Listing under the new password proves that the old bytes are gone and a complete document
    // took their place.
    EXPECT_EQ(Kmtool({"list", Path("old.kmd")}, "abcd\n").out, "bank\nCar\nBar\n");
}

TEST_F(KmtoolTest, NewPasswordRules)
{
    WriteBytes(Path("in.csv"), kThreeCsv);
    // Three characters are one too few; two good passwords may still differ; and input that ends
    // after the first line leaves the verification without an answer, which is reported as a
    // missing password and not as a mismatch.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"abc\nabc\n", "kmtool: You must enter at least four characters."},
        {"abcd\nabce\n", "kmtool: the two new passwords differ"},
        {"abcd\n", "kmtool: no password given"},
    };
    for (const auto& [input, err] : cases) {
        const Outcome r = Kmtool({"import", Path("in.csv"), Path("new.kmd")}, input);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed(), err);
        EXPECT_FALSE(QFileInfo::exists(Path("new.kmd")));
    }
}

TEST_F(KmtoolTest, PasswdRelocksAndRefusesWithoutWriting)
{
    const QString path = Path("p.kmd");
    ASSERT_TRUE(QFile::copy(three, path));
    // QFile::copy takes over the permissions of its source, which may be read-only in a checkout.
    // kmtool refuses to replace a read-only file, so the owner's write right is set explicitly.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = ReadBytes(path);

    // The first run fails on the old password, the second on a new one that is too short. Both
    // happen before anything is written, so one comparison of the bytes afterwards covers the two.
    EXPECT_EQ(Kmtool({"passwd", path}, "wrong\nabcd\nabcd\n").code, 1);
    EXPECT_EQ(Kmtool({"passwd", path}, "secret\nab\nab\n").code, 2);
    EXPECT_EQ(ReadBytes(path), before);

    const Outcome ok = Kmtool({"passwd", path}, "secret\nfresh pass\nfresh pass\n");
    EXPECT_EQ(ok.code, 0) << ok.err.constData();
    // The old password must stop working: a document that still opened with it would not have been
    // locked again.
    EXPECT_EQ(Kmtool({"list", path}, "secret\n").code, 1);
    EXPECT_EQ(Kmtool({"list", path}, "fresh pass\n").out, "bank\nCar\nBar\n");
}

// Builds an importable CSV with accounts numbered from 1, so CsvOf(2) holds acct1 and acct2 with
// different values in every field. A document takes at most 100 accounts, so a larger count gives
// a file that import refuses.
QByteArray CsvOf(int accounts)
{
    QByteArray csv = "Account,User Name,Password,URL,Description\r\n";
    for (int i = 1; i <= accounts; ++i) {
        const QByteArray k = QByteArray::number(i);
        csv += "acct" + k + ",user" + k + ",pw-" + k + ",https://e.example/" + k + ",note " + k + "\r\n";
    }
    return csv;
}

// On a full disk import and passwd used to leave an empty document and exit 0.
TEST_F(KmtoolTest, FullDiskFailsAndKeepsTheDocument)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    // From the smallest document to a full one, so that the failure is met with different amounts
    // of data to write.
    for (const int n : {1, 5, 30, 100}) {
        SCOPED_TRACE(n);
        SmallTmpfs disk;
        ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
        WriteBytes(Path("in.csv"), CsvOf(n));
        const QString doc = disk.Path("doc.kmd");
        // The document is made while the disk still has room, and its bytes are noted before Fill;
        // the other order would leave nothing to protect. The CSV lies in the fixture's folder,
        // off the small disk.
        ASSERT_EQ(Kmtool({"import", Path("in.csv"), doc}, "abcd\nabcd\n").code, 0);
        const QByteArray before = ReadBytes(doc);
        ASSERT_TRUE(disk.Fill());

        const Outcome passwd = Kmtool({"passwd", doc}, "abcd\nwxyz\nwxyz\n");
        EXPECT_EQ(passwd.code, 3);
        EXPECT_EQ(passwd.err, ("kmtool: Cannot create file " + doc + ": No space left on device\n").toUtf8());
        // Uses another password than the document has. Had this import replaced the file, the
        // listing under "abcd" at the end of the round would fail.
        const Outcome import = Kmtool({"import", Path("in.csv"), doc, "--force"}, "wxyz\nwxyz\n");
        EXPECT_EQ(import.code, 3);
        EXPECT_EQ(import.err, ("kmtool: Cannot create file " + doc + ": No space left on device\n").toUtf8());
        const Outcome fresh = Kmtool({"import", Path("in.csv"), disk.Path("new.kmd")}, "wxyz\nwxyz\n");
        EXPECT_EQ(fresh.code, 3);
        EXPECT_EQ(ReadBytes(doc), before);
        // Neither new.kmd nor an unfinished work file may be left, since either would keep holding
        // space on a disk that has none.
        EXPECT_EQ(disk.Names(), QStringList{"doc.kmd"});
        // list prints one line for each account, so the number of line ends is the number of
        // accounts still readable.
        EXPECT_EQ(Kmtool({"list", doc}, "abcd\n").out.count('\n'), n);
    }
}

// What another program does to the document while kmtool waits for the new password.
enum class Meanwhile { Nothing, SameBytesNewTime, OtherSave, SameLengthTimeKept, Removed, Made };

// One race between kmtool and another program. passwd picks the command, and force is meant for
// import alone: the test appends --force whenever it is set, whichever command runs.
struct GuardCase {
    const char* label;
    bool passwd;   // kmtool passwd, else kmtool import
    bool force;    // import --force
    bool existing; // the document is there when kmtool starts
    Meanwhile meanwhile;
    bool refused;
};

// A write must never undo what another program saved while kmtool waited
// for the new password; the same bytes written again with a new time (as
// sync programs do) are no change.
TEST_F(KmtoolTest, AWriteNeverUndoesAnotherProgramsSave)
{
    // What decides is whether the document still has the content kmtool met at its start, not its
    // time stamp. A removed file and one that newly appeared count as changes too, and --force
    // does not lift the refusal: it permits replacing what was there at the start, not what came
    // later.
    const GuardCase cases[] = {
        {"passwd, nothing", true, false, true, Meanwhile::Nothing, false},
        {"passwd, same bytes new time", true, false, true, Meanwhile::SameBytesNewTime, false},
        {"passwd, another kmtool passwd", true, false, true, Meanwhile::OtherSave, true},
        {"passwd, same length, time put back", true, false, true, Meanwhile::SameLengthTimeKept, true},
        {"passwd, removed", true, false, true, Meanwhile::Removed, true},
        {"import --force, nothing", false, true, true, Meanwhile::Nothing, false},
        {"import --force, another import", false, true, true, Meanwhile::OtherSave, true},
        {"import --force, same length, time put back", false, true, true, Meanwhile::SameLengthTimeKept, true},
        {"import --force, removed", false, true, true, Meanwhile::Removed, true},
        {"import --force onto nothing, made", false, true, false, Meanwhile::Made, true},
        {"import onto nothing, made", false, false, false, Meanwhile::Made, true},
    };
    // The two files hold different accounts, three against seven, so the content tells whose save
    // is in the document.
    WriteBytes(Path("mine.csv"), kThreeCsv);
    WriteBytes(Path("theirs.csv"), CsvOf(7));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString doc = Path("shared.kmd");
        // Clears what the previous round left. The result is not checked because in the first
        // round there is nothing to remove.
        QFile::remove(doc);
        if (c.existing) {
            ASSERT_TRUE(QFile::copy(three, doc));
            ASSERT_TRUE(QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner));
        }

        QStringList args = c.passwd ? QStringList{"passwd", doc} : QStringList{"import", Path("mine.csv"), doc};
        if (c.force)
            args.append("--force");
        KmtoolAtTerminal kmtool(args);
        if (c.passwd) {
            ASSERT_TRUE(kmtool.Answer("Old password: ", "secret"));
        }
        // Once this answer is typed, kmtool still needs the verification before it may write. The
        // other program's change is made in that gap, so the order of events is fixed and does not
        // depend on timing.
        ASSERT_TRUE(kmtool.Answer("New password: ", "fresh pass"));

        switch (c.meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::SameBytesNewTime: {
            const QByteArray bytes = ReadBytes(doc);
            // The old time is read before the rewrite and then moved on by 5 seconds, so the new
            // time differs for certain, even where the file system keeps coarse times or the
            // rewrite falls in the same tick.
            const QDateTime before = QFileInfo(doc).lastModified();
            WriteBytes(doc, bytes);
            QFile file(doc);
            // setFileTime needs an open file. ReadWrite keeps the content, whereas WriteOnly on
            // its own would cut the file to nothing.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
            break;
        }
        case Meanwhile::OtherSave:
            if (c.passwd) {
                // A second kmtool runs from start to end while the first waits at its prompt. Its
                // exit code must be 0, or there would be no foreign save to protect.
                ASSERT_EQ(Kmtool({"passwd", doc}, "secret\ntheirs\ntheirs\n").code, 0);
            } else {
                ASSERT_EQ(Kmtool({"import", Path("theirs.csv"), doc, "--force"}, "theirs\ntheirs\n").code, 0);
            }
            break;
        case Meanwhile::SameLengthTimeKept: {
            struct stat before {};
            ASSERT_EQ(::stat(QFile::encodeName(doc).constData(), &before), 0);
            QByteArray bytes = ReadBytes(doc);
            // Flips the lowest bit of the middle byte, for example 0x61 to 0x60. The length stays
            // the same and the old times are put back below, so a check by size and modification
            // time alone would miss this change.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
            WriteBytes(doc, bytes);
            // utimensat takes the access time first, then the modification time, both to the
            // nanosecond. Rounding to seconds here could give the change away by its time.
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(doc).constData(), times, 0), 0);
            break;
        }
        case Meanwhile::Removed: ASSERT_TRUE(QFile::remove(doc)); break;
        case Meanwhile::Made: ASSERT_EQ(Kmtool({"import", Path("theirs.csv"), doc}, "theirs\ntheirs\n").code, 0); break;
        }
        // Noted after the other program's change, because a refusal must leave that program's
        // result in place and not the state kmtool started from.
        const bool thereBefore = QFileInfo::exists(doc);
        const QByteArray before = ReadBytes(doc);

        ASSERT_TRUE(kmtool.Answer("Verify new password: ", "fresh pass"));
        const Outcome r = kmtool.Finish();
        if (c.refused) {
            EXPECT_EQ(r.code, 3);
            // The prompts come on standard error as well, so only the end is compared. The line
            // break in front makes sure the message starts on a line of its own.
            EXPECT_TRUE(r.err.endsWith("\nkmtool: " + doc.toUtf8()
                                       + " was changed by another program while kmtool ran; nothing was written\n"))
                << r.err.constData();
            // For the removed document this means that it stays removed: kmtool must not bring it
            // back.
            EXPECT_EQ(QFileInfo::exists(doc), thereBefore);
            EXPECT_EQ(ReadBytes(doc), before);
        } else {
            EXPECT_EQ(r.code, 0) << r.err.constData();
            // One expectation fits both commands: passwd keeps the accounts of three.kmd, and
            // mine.csv holds the same three names.
            EXPECT_EQ(Kmtool({"list", doc}, "fresh pass\n").out, "bank\nCar\nBar\n");
        }
        QDir dirNow(dir.path());
        // A refusal after the work file was begun must clear it away, as must a success. The name
        // starts with a dot, so QDir lists it only with the Hidden filter.
        EXPECT_TRUE(dirNow.entryList({".*kmsave*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Runs kmtool and waits for it with wait4, for the peak memory it took.
struct Measured {
    // Stays -1 when kmtool was ended by a signal; 127 means that it could not be started at all.
    int code = -1;
    QByteArray err;
    long maxRssKb = 0;
    // Milliseconds from just before the fork until the process has been waited for, so starting up
    // is included.
    qint64 ms = 0;
};

// Forks by hand because QProcess collects its child itself and does not pass on the resource
// usage. Standard output is not captured. The input is written in one go before standard error is
// read, so it must be short enough for a pipe's buffer, as the two password lines are.
Measured KmtoolMeasured(const QStringList& args, const QByteArray& input)
{
    int in[2], err[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(err), 0);
    // Holds the bytes that argv points into, so it must live, and stay unchanged, until execv has
    // run in the child.
    QList<QByteArray> argBytes = {KMTOOL_PATH};
    for (const QString& a : args)
        argBytes.append(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(in[1]);
        ::close(err[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    // kmtool may refuse and end before the input is written: a closed pipe
    // is no fault of it, and must not end the test by SIGPIPE.
    const auto oldHandler = ::signal(SIGPIPE, SIG_IGN);
    const ssize_t written = ::write(in[1], input.constData(), size_t(input.size()));
    // Saved at once, since the signal call that follows may change errno.
    const int writeError = errno;
    ::signal(SIGPIPE, oldHandler);
    EXPECT_TRUE(written == input.size() || (written < 0 && writeError == EPIPE)) << std::strerror(writeError);
    ::close(in[1]);
    Measured m;
    // Read to the end before waiting, so kmtool cannot get stuck on a full pipe. End of file comes
    // only after every write end is closed, which is why the parent closed its own copy of err[1]
    // above.
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        m.err.append(buffer, n);
    ::close(err[0]);
    int status = 0;
    struct rusage usage {};
    // Collects this one child and fills usage for it alone; getrusage for children would mix in
    // the peaks of earlier runs.
    EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
    m.ms = clock.elapsed();
    m.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives this value in kilobytes, as the field's name says.
    m.maxRssKb = usage.ru_maxrss;
    return m;
}

// The CSV is read as a document is: regular files only, none larger than a
// document can be. Neither /dev/zero nor a FIFO is read at all.
TEST_F(KmtoolTest, ImportReadsOnlyARegularFileOfADocumentsSize)
{
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. With
    // /dev/zero the data has no end. Trying to read either would break the time limit below or
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.csv")).constData(), 0600), 0);
    {
        QFile huge(Path("huge.csv"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte over 256 MB, the smallest size that is refused.
        ASSERT_TRUE(huge.resize(qint64(256) * 1024 * 1024 + 1)); // sparse: no disk taken
    }
    const std::pair<QString, QByteArray> cases[] = {
        {"/dev/zero", "kmtool: Cannot open file /dev/zero: not a regular file\n"},
        {Path("fifo.csv"), ("kmtool: Cannot open file " + Path("fifo.csv") + ": not a regular file\n").toUtf8()},
        {dir.path(), ("kmtool: Cannot open file " + dir.path() + ": not a regular file\n").toUtf8()},
        {Path("huge.csv"), ("kmtool: Cannot open file " + Path("huge.csv")
                            + ": it is larger than 256 MB, more than any document can be\n")
                               .toUtf8()},
    };
    for (const auto& [csv, err] : cases) {
        SCOPED_TRACE(csv.toStdString());
        const Measured r = KmtoolMeasured({"import", csv, Path("new.kmd")}, "abcd\nabcd\n");
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, err);
        EXPECT_LT(r.ms, 5000);
        EXPECT_FALSE(QFileInfo::exists(Path("new.kmd")));
    }
}

// A million rows are refused at the first row past the document's limit,
// without reading the rest into memory.
TEST_F(KmtoolTest, ImportStopsAtTheFirstRowTooMany)
{
    QByteArray csv = "Account,User Name,Password,URL,Description\r\n";
    // A row is 7 bytes plus its digits, 13 for the six-digit numbers. The million rows take about
    // 12.9 million bytes, so they fit without the buffer growing again.
    csv.reserve(13 * 1000 * 1000);
    for (int i = 1; i <= 1000 * 1000; ++i)
        csv += "a" + QByteArray::number(i) + ",,,,\r\n";
    // A quote that never ends, far past the limit: it is never reached.
    csv += "\"open\r\n";
    WriteBytes(Path("million.csv"), csv);
    // Freed before the fork. The child starts with the parent's memory, and Linux keeps that peak
    // in ru_maxrss even after the exec, so the test's own copy of the rows would be counted as
    // kmtool's.
    csv.clear();
    const Measured r = KmtoolMeasured({"import", Path("million.csv"), Path("new.kmd")}, "abcd\nabcd\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "kmtool: " + Path("million.csv").toUtf8() + ", row 102: a document holds at most 100 accounts\n");
    EXPECT_LT(r.ms, 5000);
    EXPECT_FALSE(QFileInfo::exists(Path("new.kmd")));

    // Against the same refusal of a file just one row too long, in the same
    // build (a sanitizer's own memory differs): the million rows may cost
    // their file's bytes, read whole, and not much more.
    QByteArray shortCsv = "Account,User Name,Password,URL,Description\r\n";
    // 101 accounts in rows 2 to 102, so this run ends with the same refusal in the same row and
    // differs only in what follows that row.
    for (int i = 1; i <= 101; ++i)
        shortCsv += "a" + QByteArray::number(i) + ",,,,\r\n";
    WriteBytes(Path("short.csv"), shortCsv);
    const Measured shortRun = KmtoolMeasured({"import", Path("short.csv"), Path("new.kmd")}, "abcd\nabcd\n");
    EXPECT_EQ(shortRun.err,
              "kmtool: " + Path("short.csv").toUtf8() + ", row 102: a document holds at most 100 accounts\n");
    // Both values are in kilobytes, so the allowance is 40 MB: about 13 for the file's bytes and
    // the rest as margin. Keeping the fields of a million rows as separate strings would go well
    // past it.
    EXPECT_LT(r.maxRssKb - shortRun.maxRssKb, 40 * 1024) << r.maxRssKb << " kB against " << shortRun.maxRssKb;
}

// A write makes two syncs: the work file's, then the folder's after the
// rename. A failed first one is a failed write; a failed second one leaves
// the file replaced but not known to be on the disk, which every writing
// command says in the same words.
TEST_F(KmtoolTest, AFailedFolderSyncIsAWarningNotSuccessInSilence)
{
    QTemporaryDir elsewhere; // the CSV and the settings, away from the folder under test
    ASSERT_TRUE(elsewhere.isValid());
    const QString csv = elsewhere.filePath("in.csv");
    WriteBytes(csv, CsvOf(2));
    const QString doc = Path("synced.kmd");
    struct Command {
        QStringList args;
        QByteArray input;
        // With its line end, ready to be used as input for the listing.
        QByteArray password; // the document's afterwards
        QByteArray accounts; // its accounts afterwards
    };
    // One row for every command that writes a document. edit changes only a user name, so its
    // accounts stay as they were, and add puts the new one last.
    const Command commands[] = {
        {{"passwd", doc}, "secret\nfresh pass\nfresh pass\n", "fresh pass\n", "bank\nCar\nBar\n"},
        {{"add", doc, "new", "--generate"}, "secret\n", "secret\n", "bank\nCar\nBar\nnew\n"},
        {{"edit", doc, "Car", "--user", "me"}, "secret\n", "secret\n", "bank\nCar\nBar\n"},
        {{"rm", doc, "Car", "--yes"}, "secret\n", "secret\n", "bank\nBar\n"},
        {{"import", csv, doc, "--force"}, "fresh pass\nfresh pass\n", "fresh pass\n", "acct1\nacct2\n"},
    };
    struct Case {
        // Counted from 1 within one run. Only that call fails; the others go through.
        int failingSync;
        int code;
        bool written;
        const char* err; // %1 the document
    };
    // The warning comes with exit code 0 because the new document is in place and readable. The
    // third row guards the count itself: a further sync added to the write path would fail there
    // and show up.
    const Case cases[] = {
        {1, 3, false, "kmtool: Cannot create file %1: Input/output error\n"},
        {2, 0, true,
         "kmtool: warning: %1 was saved, but the system did not confirm that it is safely on the disk: a crash or "
         "power cut now could still undo the save.\n"},
        {3, 0, true, ""}, // there is no third
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.args.first().toStdString() + " " + std::to_string(c.failingSync));
            // Each round starts from a fresh copy under the password "secret", since the commands
            // change the accounts or the password.
            QFile::remove(doc);
            ASSERT_TRUE(QFile::copy(three, doc));
            ASSERT_TRUE(QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner));
            const QByteArray before = ReadBytes(doc);
            QProcess strace;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_CONFIG_HOME", elsewhere.path());
            strace.setProcessEnvironment(env);
            // strace makes the chosen fsync return EIO without carrying it out, and itself ends
            // with kmtool's exit code. -f follows child processes and threads. -qq and -o
            // /dev/null keep strace's own text out of standard error, which is compared whole.
            const Outcome run =
                RunProcess(strace, QStringLiteral("strace"),
                           QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                       QStringLiteral("inject=fsync:error=EIO:when=%1").arg(c.failingSync),
                                       QStringLiteral(KMTOOL_PATH)}
                               + command.args,
                           command.input);
            EXPECT_EQ(run.code, c.code);
            EXPECT_EQ(run.err, QString::fromLatin1(c.err).arg(doc).toUtf8());
            if (c.written) {
                EXPECT_EQ(Kmtool({"list", doc}, command.password).out, command.accounts);
            } else {
                EXPECT_EQ(ReadBytes(doc), before);
            }
            // The listing includes hidden files, so a work file left after the failed first sync
            // would be found here.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"synced.kmd"});
        }
    }
}

TEST_F(KmtoolTest, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.kmd")).constData(), 0600), 0);
    // The link has a document's name but leads to a device, so the kind of file must be judged by
    // the link's target.
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.kmd")));
    for (const QString& path : {Path("fifo.kmd"), Path("zero.kmd")}) {
        for (const char* command : {"list", "passwd"}) {
            // Enough lines for passwd, which would ask for three; list would take only the first.
            // The refusal must be the same for both commands.
            const Outcome r = Kmtool({command, path}, "abcd\nwxyz\nwxyz\n");
            EXPECT_EQ(r.code, 3) << command << " " << path.toStdString();
            EXPECT_EQ(r.err, ("kmtool: Cannot open file " + path + ": not a regular file\n").toUtf8());
        }
    }
}

// kmtool holds passwords: no core file, and (seen from another user's
// process) a /proc entry that only root may read. Root runs it as nobody for
// that, on a copy of the document where nobody can read it wherever the
// checkout lies; any other user is such a user already.
TEST_F(KmtoolTest, NoCoreDumpsOfSecrets)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString doc = shared.filePath("three.kmd");
    ASSERT_TRUE(QFile::copy(three, doc));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(doc, readable));
    // QTemporaryDir makes its folder for the owner alone. Another user needs the execute right on
    // it to reach the document inside, whatever the document's own rights are.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    for (const bool asNobody : {false, true}) {
        QProcess p;
        // setpriv replaces itself with kmtool by exec, so the process id that QProcess knows is
        // kmtool's own and its /proc entry can be looked up below.
        if (asNobody && ::geteuid() == 0)
            p.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", KMTOOL_PATH, "list", doc});
        else
            p.start(KMTOOL_PATH, {"list", doc});
        ASSERT_TRUE(p.waitForStarted(10000));
        // It waits for the password on standard input meanwhile.
        QByteArray limits;
        struct stat st {};
        const QString proc = QStringLiteral("/proc/%1/").arg(p.processId());
        // waitForStarted returns before kmtool has set its limits, and under setpriv perhaps
        // before kmtool itself runs, so the two signs are polled for up to 2 seconds. The zeros
        // are the soft and the hard limit. The expectations that follow repeat the check to print
        // what was found.
        WaitUntil(
            [&] {
                limits = ReadBytes(proc + "limits");
                ::stat(QFile::encodeName(proc + "status").constData(), &st);
                return limits.contains("Max core file size        0                    0")
                       && (!asNobody || st.st_uid == 0);
            },
            2000);
        EXPECT_TRUE(limits.contains("Max core file size        0                    0")) << limits.constData();
        // Checked in this round alone: when root runs kmtool as itself, the entry belongs to root
        // anyway and would prove nothing.
        if (asNobody) {
            EXPECT_EQ(st.st_uid, 0u) << "a dumpable process's /proc entry belongs to its user";
        }
        // Sent only after the checks, because kmtool ends once it has its password and the /proc
        // entry goes with it. The listing then shows that the protection did not disturb its work.
        p.write("secret\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.readAllStandardOutput(), "bank\nCar\nBar\n") << p.readAllStandardError().constData();
    }
}

TEST_F(KmtoolTest, PasswordsAreSingleByteTexts)
{
    // A password typed as UTF-8 is stored in the document's single-byte form.
    WriteBytes(Path("in.csv"), kThreeCsv);
    // The string is split after \xa7 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ava" is one.
    ASSERT_EQ(Kmtool({"import", Path("in.csv"), Path("e.kmd")}, "\xc3\xa7"
                                                                "ava\n\xc3\xa7"
                                                                "ava\n")
                  .code,
              0);
    // The two bytes C3 A7 that were typed have become the single byte E7, so the codec opens the
    // document with the short form.
    EXPECT_TRUE(DocumentCodec::ReadDocumentFile(Path("e.kmd"), "\xe7"
                                                               "ava")
                    .ok());
}

TEST_F(KmtoolTest, GenerateCountLengthAndClasses)
{
    const Outcome r = Kmtool({"generate", "--count", "5", "--length", "20", "--no-numbers", "--caps", "all"});
    EXPECT_EQ(r.code, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 6); // five and the empty rest after the last line end
    // The upper bound below is Y, so a Z in a password would fail the test just as a digit or a
    // small letter would.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].size(), 20);
        for (char c : lines[i])
            EXPECT_TRUE(c >= 'A' && c <= 'Y') << c;
    }
    const Outcome digits = Kmtool({"generate", "--no-letters"});
    // Eight digits and the line end: without --length a password has eight characters.
    EXPECT_EQ(digits.out.size(), 9);
    for (char c : digits.out.trimmed())
        EXPECT_TRUE(c >= '0' && c <= '9');
}

// The message carries the system's reason, as the user needs it to mend the fault.
TEST_F(KmtoolTest, MessagesCarryTheSystemsReason)
{
    const QString readOnly = Path("ro.kmd"), closed = Path("closed/doc.kmd"), locked = Path("locked.kmd");
    ASSERT_TRUE(QFile::copy(three, readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    ASSERT_TRUE(QDir().mkpath(Path("closed")));
    ASSERT_TRUE(QFile::copy(three, closed));
    // The document itself may be written by anyone, so a refusal can only come from its folder,
    // where a save needs to make a new file.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    const auto openFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // Only after the copy, which could not be made in a folder without the write right.
    QFile::setPermissions(Path("closed"), openFolder);
    ASSERT_TRUE(QFile::copy(three, locked));
    // No rights for anyone, not even the owner, so that reading fails for whoever runs the test
    // once root's powers are gone.
    QFile::setPermissions(locked, {});
    QFile::setPermissions(dir.path(), openFolder | QFile::WriteOwner);
    struct Case {
        const char* label;
        bool asNobody; // met without powers over files, which root has
        QStringList args;
        QByteArray input;
        QByteArray err;
    };
    // The two read-only cases run without unshare because kmtool gives this refusal even to root,
    // whom the system would let write. The other two rest on the system's own refusal and hence
    // need a run without such powers.
    const Case cases[] = {
        {"read-only document",
         false,
         {"passwd", readOnly},
         "secret\nabcd\nabcd\n",
         "kmtool: Cannot create file " + readOnly.toUtf8() + ": the file is read-only"},
        {"read-only, add",
         false,
         {"add", readOnly, "x", "-g"},
         "secret\n",
         "kmtool: Cannot create file " + readOnly.toUtf8() + ": the file is read-only"},
        {"folder closed to the writer",
         true,
         {"add", closed, "x", "-g"},
         "secret\n",
         "kmtool: Cannot create file " + closed.toUtf8() + ": Permission denied"},
        {"file closed to the reader",
         true,
         {"list", locked},
         "secret\n",
         "kmtool: Cannot open file " + locked.toUtf8() + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess p;
        QStringList args = c.args;
        QString program = KMTOOL_PATH;
        // Root passes every permission. In a user namespace of its own, which
        // anyone may make, nobody has a power over the machine's files, so the
        // owner's bits decide there for root and for any other user alike.
        if (c.asNobody) {
            // The program's path is put into the arguments before the next line replaces it with
            // unshare; swapped round, unshare would be told to start itself.
            args = QStringList{"--user", "--", program} + args;
            program = "unshare";
        }
        const Outcome r = RunProcess(p, program, args, c.input);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, c.err + "\n");
    }
    // Gives the write right back, without which an ordinary user could not delete the document in
    // there and the temporary folder would stay behind.
    QFile::setPermissions(Path("closed"), openFolder | QFile::WriteOwner);
}

// In a language kmtool does not speak its own words stay English, and the
// system's reason comes in the user's language, as the system gives it there
// (the locale made by the build, found through LOCPATH).
TEST_F(KmtoolTest, TheSystemsReasonInTheUsersLanguage)
{
    const QByteArray locales = KEYMARSH_TEST_LOCALES;
    ::setenv("LOCPATH", locales.constData(), 1);
    // A locale object leaves this process's own locale alone. LOCPATH is set before it because
    // newlocale looks there, and kmtool inherits the same setting through its environment.
    const locale_t french = ::newlocale(LC_ALL_MASK, "fr_FR.UTF-8", nullptr);
    ASSERT_NE(french, locale_t(nullptr)) << "no fr_FR.UTF-8 in " << locales.constData();
    // Copied into a QByteArray at once, since the text strerror_l returns may be overwritten by a
    // later call. The lambda uses the locale object, so it must not be called after freelocale.
    const auto reason = [french](int error) { return QByteArray(::strerror_l(error, french)); };
    const QString missing = Path("missing.kmd"), locked = Path("locked.kmd");
    ASSERT_TRUE(QFile::copy(three, locked));
    QFile::setPermissions(locked, {});
    struct Case {
        const char* label;
        QStringList command; // kmtool and its arguments
        QByteArray err;
    };
    const Case cases[] = {
        {"no such file",
         {KMTOOL_PATH, "list", missing},
         "kmtool: Cannot open file " + missing.toUtf8() + ": " + reason(ENOENT) + "\n"},
        // Without powers over files, as in the case above; the reason has an accent.
        {"file closed to the reader",
         {"unshare", "--user", "--", KMTOOL_PATH, "list", locked},
         "kmtool: Cannot open file " + locked.toUtf8() + ": " + reason(EACCES) + "\n"},
    };
    // Without this the test could pass for nothing: if the locale fell back to English, kmtool's
    // English message would match as well.
    EXPECT_NE(reason(EACCES), "Permission denied");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Overrides for this process alone the C.UTF-8 that KmtoolProcess.h sets for the programs
        // the tests start.
        env.insert("LC_ALL", "fr_FR.UTF-8");
        p.setProcessEnvironment(env);
        const Outcome r = RunProcess(p, c.command.first(), c.command.mid(1), "secret\n");
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, c.err);
    }
    ::freelocale(french);
    ::unsetenv("LOCPATH");
}

} // namespace
