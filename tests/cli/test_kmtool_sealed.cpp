// Sealed documents through the real kmtool and the real age tool, both ways.
// age reads its passphrase from the controlling terminal, so it runs on a
// pseudo-terminal of its own and each answer is typed at its prompt.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "OwnNamespace.h"
#include "core/DocumentCodec.h"
#include "core/SealedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);
const QByteArray kAgeHeader = "age-encryption.org/v1\n";

// A file that can't be opened reads as empty, just like an empty one. Callers lean on this: a
// sealed file that does not exist yet compares equal before and after a refused command, and a
// missing trace gives no writes to count.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed read is recorded as a test failure and gives an empty list, so the caller runs on. Two
// failed reads would compare equal; the recorded failures are what show it.
QList<AccountEntry> EntriesIn(const QString& path, const QByteArray& password)
{
    const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, password);
    EXPECT_TRUE(r.ok()) << path.toStdString() << ": " << r.message.toStdString();
    return r.ok() ? EntriesOf(r.document) : QList<AccountEntry>{};
}

// The age tool with a new terminal as its controlling one; answers is typed,
// one line at each prompt that holds "passphrase", once echo is off.
Outcome AgeAtTerminal(const QStringList& args, const QByteArray& passphrase)
{
    // O_NOCTTY keeps the test process from taking this terminal as its own controlling one; it is
    // meant for the child.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    // ptsname hands out a buffer owned by the C library, so the name is copied before the child's
    // code captures it.
    const QByteArray slave = ::ptsname(master);
    QProcess p;
    // Runs in the child after the fork and before age starts. setsid must come first: only a
    // session leader without a terminal can take one with TIOCSCTTY. Standard input moves to the
    // terminal too, while output and errors stay on QProcess's pipes.
    p.setChildProcessModifier([slave] {
        ::setsid();
        const int fd = ::open(slave.constData(), O_RDWR);
        if (fd >= 0) {
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, STDIN_FILENO);
        }
    });
    p.start(QStringLiteral("age"), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    QByteArray screen;
    qsizetype answered = 0;
    const QDeadlineTimer deadline(60000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        pollfd pfd{master, POLLIN, 0};
        if (::poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN)) {
            char buffer[512];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            // A read can fail once the child has closed its side of the terminal; only a positive
            // count may reach append.
            if (n > 0)
                screen.append(buffer, n);
        }
        // The search starts behind the last answered prompt, so each prompt gets one answer. With
        // "Enter passphrase: " on the screen, the word is found at 6 and the colon at 16, so
        // answered becomes 17 and only a later prompt can match again.
        const qsizetype prompt = screen.indexOf("passphrase", answered);
        termios t{};
        // The colon may arrive in a later read than the word, so both are awaited. tcgetattr on
        // the master reports the settings the child made on its side; anything typed before ECHO
        // is cleared would be echoed back into screen.
        if (prompt >= 0 && screen.indexOf(':', prompt) > 0 && ::tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) {
            answered = screen.indexOf(':', prompt) + 1;
            // A carriage return is what the Enter key sends; the terminal's usual input mode turns
            // it into the newline that ends the line.
            const QByteArray typed = passphrase + '\r';
            EXPECT_EQ(::write(master, typed.constData(), size_t(typed.size())), typed.size());
        }
        // No event loop runs here, so this call is also what lets QProcess drain its pipes and
        // notice the exit; without it state() would stay at Running until the deadline.
        p.waitForFinished(20);
    }
    if (p.state() != QProcess::NotRunning)
        EXPECT_TRUE(p.waitForFinished(30000));
    ::close(master);
    // The terminal text goes behind the error output, so a failed assertion that prints err also
    // shows which prompts appeared.
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError() + screen};
}

// GoogleTest builds a new fixture object for each test, so each one works in a temporary folder of
// its own, deleted along with the object.
class KmtoolSealed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", Path("doc.kmd")));
        // QFile::copy carries the permissions over, so a read-only fixture would give a read-only
        // document; this makes it writable, and private to its owner.
        QFile::setPermissions(Path("doc.kmd"), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(KmtoolSealed, SealedByKmtoolComesOutWithAgeAsTheSameKmdBytes)
{
    const Outcome sealed = Kmtool({"seal", Path("doc.kmd")}, "secret\n");
    ASSERT_EQ(sealed.code, 0) << sealed.err.constData();
    EXPECT_EQ(sealed.err, "");
    const QByteArray file = ReadAll(Path("doc.kmd.age"));
    ASSERT_TRUE(file.startsWith(kAgeHeader));
    // The second header line has the form "-> scrypt SALT 18", so splitting at spaces puts the
    // work factor at index 3. value(3) gives an empty text on a shorter line instead of reading
    // past the end, and the header check above guarantees that a second line exists.
    EXPECT_EQ(file.split('\n')[1].split(' ').value(3), "18"); // age's own default work factor
    EXPECT_EQ(QFileInfo(Path("doc.kmd.age")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    const Outcome age = AgeAtTerminal({"-d", "-o", Path("out.kmd"), Path("doc.kmd.age")}, "secret");
    ASSERT_EQ(age.code, 0) << age.err.constData();
    EXPECT_EQ(ReadAll(Path("out.kmd")), ReadAll(Path("doc.kmd"))); // the .kmd bytes, unchanged
    EXPECT_EQ(EntriesIn(Path("out.kmd"), "secret"), EntriesIn(kFixtures + "/three.kmd", "secret"));

    // Wrong passphrase: age refuses too.
    EXPECT_NE(AgeAtTerminal({"-d", "-o", Path("bad.kmd"), Path("doc.kmd.age")}, "secreT").code, 0);
}

TEST_F(KmtoolSealed, ManyChunksComeOutWithAgeUnchanged)
{
    // 100 accounts with long descriptions: over 64 KiB, so three chunks.
    AccountDocument big;
    // The accounts differ, so swapped or repeated parts would change the bytes. For i = 99 the
    // password is "pw99", which the show command below must print, and the description is 400
    // times 'v', since 99 % 26 is 21.
    for (int i = 0; i < 100; ++i)
        big.AddEntry({"account " + QByteArray::number(i), "user", "pw" + QByteArray::number(i), "",
                      QByteArray(400, char('a' + i % 26))});
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(Path("big.kmd"), big, "secret").ok());
    // More than two full chunks means at least a third. If the document format became more
    // compact, this stops the test instead of letting it pass on fewer chunks.
    ASSERT_GT(QFileInfo(Path("big.kmd")).size(), 2 * SealedFile::kChunkSize);
    const Outcome sealed = Kmtool({"seal", Path("big.kmd")}, "secret\n");
    ASSERT_EQ(sealed.code, 0) << sealed.err.constData();
    const Outcome age = AgeAtTerminal({"-d", "-o", Path("out.kmd"), Path("big.kmd.age")}, "secret");
    ASSERT_EQ(age.code, 0) << age.err.constData();
    EXPECT_EQ(ReadAll(Path("out.kmd")), ReadAll(Path("big.kmd")));

    // And back: age's own chunks of the same file open in kmtool.
    const Outcome byAge = AgeAtTerminal({"-p", "-o", Path("byage.kmd.age"), Path("big.kmd")}, "secret");
    ASSERT_EQ(byAge.code, 0) << byAge.err.constData();
    const Outcome show = Kmtool({"show", Path("byage.kmd.age"), "account 99", "-f", "password"}, "secret\n");
    EXPECT_EQ(show.code, 0) << show.err.constData();
    EXPECT_EQ(show.out, "pw99\n");
}

TEST_F(KmtoolSealed, SealedByAgeOpensInKmtoolAndUnseals)
{
    const Outcome age = AgeAtTerminal({"-p", "-o", Path("byage.kmd.age"), Path("doc.kmd")}, "secret");
    ASSERT_EQ(age.code, 0) << age.err.constData();
    ASSERT_TRUE(ReadAll(Path("byage.kmd.age")).startsWith(kAgeHeader));

    const Outcome list = Kmtool({"list", Path("byage.kmd.age")}, "secret\n");
    EXPECT_EQ(list.code, 0) << list.err.constData();
    EXPECT_EQ(list.out, "bank\nCar\nBar\n");
    const Outcome wrong = Kmtool({"list", Path("byage.kmd.age")}, "wrong!\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err, Kmtool({"list", Path("doc.kmd")}, "wrong!\n").err); // as for a plain document
    EXPECT_EQ(wrong.err, "kmtool: wrong password\n");

    // With the plain document gone, the unsealed bytes are compared with the fixture. The output
    // name is the sealed name without ".age", so byage.kmd is a new file and nothing stands in its
    // way.
    ASSERT_TRUE(QFile::remove(Path("doc.kmd")));
    const Outcome unseal = Kmtool({"unseal", Path("byage.kmd.age")}, "secret\n");
    ASSERT_EQ(unseal.code, 0) << unseal.err.constData();
    EXPECT_EQ(ReadAll(Path("byage.kmd")), ReadAll(kFixtures + "/three.kmd"));
}

TEST_F(KmtoolSealed, SealAndUnsealNeverReplaceAFileAndWriteNothingOnAWrongPassword)
{
    const QByteArray before = ReadAll(Path("doc.kmd"));
    // The cases share one folder and their order matters: the first runs while no sealed file
    // exists, the second creates it, and the later ones are refused because of what is there by
    // then. The expected codes are 1 for a wrong password, 2 for wrong usage and 3 for a refused
    // file.
    const struct {
        const char* what;
        QStringList args;
        QByteArray input;
        int code;
        QByteArray err;
    } cases[] = {
        {"wrong password", {"seal", Path("doc.kmd")}, "wrong!\n", 1, "kmtool: wrong password\n"},
        {"sealed", {"seal", Path("doc.kmd")}, "secret\n", 0, ""},
        {"seal over it",
         {"seal", Path("doc.kmd")},
         "secret\n",
         3,
         "kmtool: " + Path("doc.kmd.age").toUtf8() + " exists; nothing was written\n"},
        {"unseal over the plain one",
         {"unseal", Path("doc.kmd.age")},
         "secret\n",
         3,
         "kmtool: " + Path("doc.kmd").toUtf8() + " exists; nothing was written\n"},
        {"seal a sealed one",
         {"seal", Path("doc.kmd.age")},
         "secret\n",
         3,
         "kmtool: " + Path("doc.kmd.age").toUtf8() + " is sealed already\n"},
        {"unseal a plain one",
         {"unseal", Path("doc.kmd")},
         "secret\n",
         2,
         "kmtool: unseal takes a FILE whose name ends in .age\nTry 'kmtool unseal --help'.\n"},
    };
    for (const auto& c : cases) {
        const QByteArray sealedBefore = ReadAll(Path("doc.kmd.age"));
        const Outcome r = Kmtool(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(ReadAll(Path("doc.kmd")), before) << c.what;
        // The one successful case creates the sealed file, so only the failing ones must leave it
        // as it was. For the wrong password both sides are empty, which shows that no sealed
        // content was written.
        if (c.code != 0)
            EXPECT_EQ(ReadAll(Path("doc.kmd.age")), sealedBefore) << c.what;
    }
    // Hidden files are listed too, so a work file left behind under a dotted name would fail the
    // comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.kmd", "doc.kmd.age"}));
}

TEST_F(KmtoolSealed, DamagedSealedFileIsRefusedWithItsTextAndNothingWritten)
{
    ASSERT_EQ(Kmtool({"seal", Path("doc.kmd")}, "secret\n").code, 0);
    QByteArray damaged = ReadAll(Path("doc.kmd.age"));
    // Flipping one bit always changes the byte, for example 0x41 to 0x61. The third byte from the
    // end lies in the 16-byte authentication tag that closes the last chunk, so the header still
    // accepts the password and the contents are what fail: code 3, not 1.
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x20);
    QFile f(Path("doc.kmd.age"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
    f.close();
    for (const QStringList& args :
         {QStringList{"add", Path("doc.kmd.age"), "new", "-g"}, QStringList{"list", Path("doc.kmd.age")},
          QStringList{"passwd", Path("doc.kmd.age")}}) {
        // passwd takes all three lines, the old password and the new one twice; add with -g and
        // list need only the first.
        const Outcome r = Kmtool(args, "seuuub\nc1zgcqw\nn9phief\n");
        EXPECT_EQ(r.code, 3) << args.join(' ').toStdString();
        EXPECT_EQ(r.err, "kmtool: The sealed file was changed after it was sealed: part 1 of its contents does not "
                         "match\n");
        EXPECT_EQ(ReadAll(Path("doc.kmd.age")), damaged);
    }
}

// Every write syscall of a file's size: what it wrote began with the age header.
void ExpectOnlySealedWrites(const QString& trace, const char* what)
{
    const QList<QByteArray> lines = ReadAll(trace).split('\n');
    int large = 0;
    for (const QByteArray& line : lines) {
        // write(3, "age-encryption.org/v1\n-> scrypt "..., 612) = 612
        if (!line.contains("write(") || !line.contains(") = "))
            continue;
        // The size is cut out from the end of the line, because the quoted data may itself hold
        // commas. In the example above, the last ", " before ") = " stands in front of 612, so the
        // text between them is "612".
        const qsizetype comma = line.lastIndexOf(", ", line.lastIndexOf(") = "));
        const qint64 size = line.mid(comma + 2, line.lastIndexOf(") = ") - comma - 2).toLongLong();
        if (size < 128)
            continue; // prompts and messages
        ++large;
        // strace prints a newline as a backslash and an n, hence the doubled backslash. The
        // opening quote ties the match to the first byte written.
        EXPECT_TRUE(line.contains("\"age-encryption.org/v1\\n")) << what << ": " << line.constData();
    }
    // Without this, an empty or missing trace would pass, as the loop would have nothing to object
    // to.
    EXPECT_GE(large, 1) << what << ": the trace shows no write of the file";
}

TEST_F(KmtoolSealed, EveryWritingCommandKeepsTheDocumentSealedAndWritesNoPlainBytes)
{
    // kmtool is undumpable: only a tracer that may read its memory sees what
    // it writes, and the test is root over it in a namespace of its own.
    KEYMARSH_IN_OWN_NAMESPACE();
    ASSERT_EQ(Kmtool({"seal", Path("doc.kmd")}, "secret\n").code, 0);
    ASSERT_TRUE(QFile::remove(Path("doc.kmd")));
    // The other version merged in: a sealed copy with one more account.
    ASSERT_TRUE(QFile::copy(Path("doc.kmd.age"), Path("other.kmd.age")));
    ASSERT_EQ(Kmtool({"add", Path("other.kmd.age"), "theirs", "-g"}, "secret\n").code, 0);
    QFile csv(Path("in.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Account,User Name,Password,URL,Description\r\nimported,u,p,,\r\n");
    csv.close();

    // Each step works on what the one before it left. passwd therefore still types the old
    // password, and its result is read with the new one; import makes a separate file and types
    // its new password twice.
    const struct {
        const char* what;
        QStringList args;
        QByteArray input;
        QString file;
        QByteArray password;
    } steps[] = {
        {"add", {"add", Path("doc.kmd.age"), "shop", "-u", "me", "-g", "12"}, "secret\n", "doc.kmd.age", "secret"},
        {"edit",
         {"edit", Path("doc.kmd.age"), "shop", "--url", "https://shop.example"},
         "secret\n",
         "doc.kmd.age",
         "secret"},
        {"rm", {"rm", Path("doc.kmd.age"), "Car", "--yes"}, "secret\n", "doc.kmd.age", "secret"},
        {"merge", {"merge", Path("doc.kmd.age"), Path("other.kmd.age")}, "secret\n", "doc.kmd.age", "secret"},
        {"passwd", {"passwd", Path("doc.kmd.age")}, "seuuub\nc1zgcqw\nn9phief\n", "doc.kmd.age", "n3wpass"},
        {"import", {"import", Path("in.csv"), Path("new.kmd.age")}, "fresh1\nfresh1\n", "new.kmd.age", "fresh1"},
    };
    for (const auto& s : steps) {
        const QString trace = Path("trace.log");
        QProcess strace;
        // strace passes on the exit code of kmtool. With -s 32 it shows the first 32 bytes of each
        // write, enough for the 22-byte age header.
        const Outcome r = RunProcess(strace, "strace",
                                     QStringList{"-f", "-qq", "-o", trace, "-s", "32", "-e",
                                                 "trace=write,pwrite64,writev", QStringLiteral(KMTOOL_PATH)}
                                         + s.args,
                                     s.input);
        ASSERT_EQ(r.code, 0) << s.what << ": " << r.err.constData();
        ExpectOnlySealedWrites(trace, s.what);
        // The trace is plain text in the same folder, so it must go before the check that every
        // file but the CSV is sealed.
        QFile::remove(trace);
        // Every file of the folder but the CSV is sealed.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name != "in.csv")
                EXPECT_TRUE(ReadAll(Path(name)).startsWith(kAgeHeader)) << s.what << ": " << name.toStdString();
        }
        EXPECT_FALSE(EntriesIn(Path(s.file), s.password).isEmpty()) << s.what;
    }
    // Traced through the steps: bank, Car, Bar gains shop, loses Car, and then the merge appends
    // Car and theirs. The import wrote to new.kmd.age and leaves this list alone.
    QStringList names;
    for (const AccountEntry& e : EntriesIn(Path("doc.kmd.age"), "n3wpass"))
        names.append(QString::fromLatin1(e.AccountName));
    // Car came back with the merge: the other version still had it.
    EXPECT_EQ(names, QStringList({"bank", "Bar", "shop", "Car", "theirs"}));
}

} // namespace
