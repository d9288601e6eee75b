#include "Kmtool.h"

#include "Csv.h"
#include "KeePassXml.h"
#include "PasswordInput.h"

#include "AccountDocument.h"
#include "DocumentCodec.h"
#include "DocumentFileOps.h"
#include "DocumentMerge.h"
#include "FieldRules.h"
#include "KeymarshVersion.h"
#include "PasswordGenerator.h"
#include "SafeFile.h"
#include "TextCompare.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace KmtoolExit;

const char* const kUsage = "Usage: kmtool COMMAND ...\n"
                           "\n"
                           "  list FILE                      account names, one a line\n"
                           "  show FILE ACCOUNT              the first account whose name matches, case ignored\n"
                           "  export FILE [--format csv|json|keepass-xml]\n"
                           "                                 every account to standard output (UTF-8)\n"
                           "  import CSVFILE FILE [--force]  a new document from a CSV file\n"
                           "  passwd FILE                    lock FILE under a new password\n"
                           "  merge FILE OTHER [--prefer this|other]\n"
                           "                                 OTHER's accounts into FILE; an account in both\n"
                           "                                 with other fields is kept twice, the other\n"
                           "                                 renamed \"NAME (2)\", unless one is preferred\n"
                           "  generate [--length N] [--no-letters] [--caps all|small|mix|none]\n"
                           "           [--no-numbers] [--count K]\n"
                           "                                 K random passwords of N characters (4 to 99)\n"
                           "\n"
                           "Passwords are read without echo from a terminal, otherwise one a line from\n"
                           "standard input.\n"
                           "Exit codes: 0 done, 1 wrong password, 2 usage error, 3 unreadable, malformed\n"
                           "or unwritable file or output, a file another program changed meanwhile, or an\n"
                           "account the export format cannot carry, 4 account not found.\n"
                           "\n"
                           "What a .kmd file protects against: a casual look. Not against someone who has\n"
                           "the file: its enciphering is weak by today's standards, and with a copy and\n"
                           "some patience anyone can read every account. To move to a modern keeper\n"
                           "(KeePassXC; it asks the new database's password):\n"
                           "  (umask 077; kmtool export F.kmd --format keepass-xml >F.xml && keepassxc-cli import -p "
                           "F.xml F.kdbx); rm -f F.xml\n";

const QStringList kHeader = {QStringLiteral("Account"), QStringLiteral("User Name"), QStringLiteral("Password"),
                             QStringLiteral("URL"), QStringLiteral("Description")};

void Out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int Fail(int code, const QString& message)
{
    std::cerr << "kmtool: " << message.toStdString() << '\n';
    return code;
}

// Four or more hexadecimal digits, as Unicode names a character.
QString Codepoint(char32_t c) { return QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// Buffered output that never reached its file (a full disk) is a failure, not success.
int FlushOutput()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Done;
    const int error = errno ? errno : EIO;
    return Fail(FileProblem,
                QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

int UsageError(const QString& message)
{
    std::cerr << "kmtool: " << message.toStdString() << '\n' << kUsage;
    return Usage;
}

QString Screen(const QByteArray& bytes) { return ToScreenText(bytes); }

// A password typed by the user, as the bytes a document stores.
struct Password {
    QByteArray bytes;
    int error = Done;
};

Password AskPassword(PasswordInput& input, const QString& prompt)
{
    const std::optional<QString> text = input.Ask(prompt);
    if (!text)
        return {{}, Fail(Usage, QStringLiteral("no password given"))};
    const std::optional<QByteArray> bytes = FromScreenText(*text);
    if (!bytes)
        return {{}, Fail(Usage, QStringLiteral("the password holds a character that a document cannot store"))};
    return {*bytes, Done};
}

// The new password, asked twice.
Password AskNewPassword(PasswordInput& input)
{
    Password first = AskPassword(input, QStringLiteral("New password: "));
    if (first.error)
        return first;
    Password second = AskPassword(input, QStringLiteral("Verify new password: "));
    if (second.error)
        return second;
    if (first.bytes.size() < 4)
        return {{}, Fail(Usage, QStringLiteral("You must enter at least four characters."))};
    if (first.bytes != second.bytes)
        return {{}, Fail(Usage, QStringLiteral("the two new passwords differ"))};
    return first;
}

// A write that went through but that the disk did not confirm: still done.
void WarnIfUnconfirmed(const DocumentCodec::Result& r)
{
    if (!r.warning.isEmpty())
        std::cerr << "kmtool: warning: " << r.warning.toStdString() << '\n';
}

int CodecFailure(const DocumentCodec::Result& r)
{
    if (r.status == DocumentCodec::Status::WrongPassword)
        return Fail(WrongPassword, QStringLiteral("wrong password"));
    return Fail(FileProblem, r.message);
}

// The file as kmtool found it, so that a write never undoes what another
// program saved while kmtool waited for a password: the window's rule.
class ChangeGuard {
public:
    explicit ChangeGuard(const QString& path) : known_(files_.Snapshot(path)) {}
    // Done while the file is as it was found; otherwise the refusal.
    int Check()
    {
        if (!files_.ChangedSince(known_))
            return Done;
        return Fail(
            FileProblem,
            QStringLiteral("%1 was changed by another program while kmtool ran; nothing was written").arg(known_.path));
    }

private:
    DocumentFileOps files_;
    FileSnapshot known_;
};

struct Opened {
    AccountDocument document;
    int error = Done;
};

Opened OpenDocument(const QString& path)
{
    PasswordInput input;
    const Password pw = AskPassword(input, QStringLiteral("Password for %1: ").arg(path));
    if (pw.error)
        return {{}, pw.error};
    DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, pw.bytes);
    if (!r.ok())
        return {{}, CodecFailure(r)};
    return {std::move(r.document), Done};
}

int List(const QStringList& args)
{
    if (args.size() != 1)
        return UsageError(QStringLiteral("list takes one FILE"));
    const Opened opened = OpenDocument(args[0]);
    if (opened.error)
        return opened.error;
    for (const auto& name : opened.document.Accounts())
        Out(Screen(name) + u'\n');
    return Done;
}

int Show(const QStringList& args)
{
    if (args.size() != 2)
        return UsageError(QStringLiteral("show takes FILE and ACCOUNT"));
    const std::optional<QByteArray> wanted = FromScreenText(args[1]);
    const Opened opened = OpenDocument(args[0]);
    if (opened.error)
        return opened.error;
    const int i = wanted ? opened.document.FindAccount(*wanted) : -1;
    if (i < 0)
        return Fail(NotFound, QStringLiteral("no account matches '%1'").arg(args[1]));
    const AccountEntry e = opened.document.GetEntry(i);
    Out(QStringLiteral("Account: %1\nUser Name: %2\nPassword: %3\nURL: %4\nDescription: %5\n")
            .arg(Screen(e.AccountName), Screen(e.UserName), Screen(e.Password), Screen(e.Url), Screen(e.Description)));
    return Done;
}

QString JsonString(const QString& s)
{
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The five fields of an account as the screen shows them.
QStringList ScreenFields(const AccountEntry& e)
{
    return {Screen(e.AccountName), Screen(e.UserName), Screen(e.Password), Screen(e.Url), Screen(e.Description)};
}

// A text for a message with every character KeePass XML refuses written as <U+XXXX>.
QString Visible(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4())
        out += KeePassXml::CanHold(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("<U+%1>").arg(Codepoint(c));
    return out;
}

struct Exported {
    QByteArray bytes;
    int error = Done;
};

Exported KeePassExport(const QString& path, const AccountDocument& doc)
{
    QList<QStringList> records;
    for (int i = 0; i < doc.EntryCount(); ++i)
        records.append(ScreenFields(doc.GetEntry(i)));
    const QString group = QFileInfo(path).fileName();
    auto written = KeePassXml::Write(group, records, QDateTime::currentDateTimeUtc());
    if (auto* xml = std::get_if<QByteArray>(&written))
        return {std::move(*xml), Done};
    const KeePassXml::Refusal r = std::get<KeePassXml::Refusal>(written);
    const QString where = r.entry < 0 ? QStringLiteral("the file name '%1'").arg(Visible(group))
                                      : QStringLiteral("account %1 '%2': the %3")
                                            .arg(r.entry + 1)
                                            .arg(Visible(records[r.entry][0]), kHeader[r.field]);
    return {{},
            Fail(FileProblem, QStringLiteral("%1 holds the control character U+%2, which KeePass XML cannot "
                                             "carry; nothing was written")
                                  .arg(where, Codepoint(r.character)))};
}

// Output that stays where someone can come back to it: the screen or a file.
// A pipe hands it to the next program, which decides what becomes of it.
bool OutputStays()
{
    struct stat st {};
    return isatty(STDOUT_FILENO) || (fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode));
}

int Export(const QStringList& args)
{
    QString format = QStringLiteral("csv");
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--format")) {
            if (++i == args.size())
                return UsageError(QStringLiteral("--format needs csv, json or keepass-xml"));
            format = args[i];
        } else if (args[i].startsWith(QLatin1String("--format="))) {
            format = args[i].mid(9);
        } else {
            files.append(args[i]);
        }
    }
    if (format != QLatin1String("csv") && format != QLatin1String("json") && format != QLatin1String("keepass-xml"))
        return UsageError(QStringLiteral("unknown format '%1'").arg(format));
    if (files.size() != 1)
        return UsageError(QStringLiteral("export takes one FILE"));
    const Opened opened = OpenDocument(files[0]);
    if (opened.error)
        return opened.error;
    const AccountDocument& doc = opened.document;
    QByteArray bytes;
    if (format == QLatin1String("keepass-xml")) {
        Exported xml = KeePassExport(files[0], doc);
        if (xml.error)
            return xml.error;
        bytes = std::move(xml.bytes);
    } else if (format == QLatin1String("csv")) {
        QString out = Csv::FormatRow(kHeader);
        for (int i = 0; i < doc.EntryCount(); ++i)
            out += Csv::FormatRow(ScreenFields(doc.GetEntry(i)));
        bytes = out.toUtf8();
    } else {
        QString out = QStringLiteral("[");
        for (int i = 0; i < doc.EntryCount(); ++i) {
            const QStringList f = ScreenFields(doc.GetEntry(i));
            out += QStringLiteral("%1\n  {\"account\": %2, \"userName\": %3, \"password\": %4, "
                                  "\"url\": %5, \"description\": %6}")
                       .arg(i ? QStringLiteral(",") : QString(), JsonString(f[0]), JsonString(f[1]), JsonString(f[2]),
                            JsonString(f[3]), JsonString(f[4]));
        }
        out += doc.EntryCount() ? QStringLiteral("\n]\n") : QStringLiteral("]\n");
        bytes = out.toUtf8();
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    const int written = FlushOutput();
    if (OutputStays())
        std::cerr << "kmtool: the export holds every password in the clear: delete it after the import\n";
    return written;
}

int Import(const QStringList& args)
{
    bool force = false;
    QStringList files;
    for (const auto& a : args) {
        if (a == QLatin1String("--force"))
            force = true;
        else
            files.append(a);
    }
    if (files.size() != 2)
        return UsageError(QStringLiteral("import takes CSVFILE and FILE"));
    const QString csvPath = files[0], target = files[1];
    ChangeGuard guard(target);

    // The document reader's rules: a regular file, no larger than a document.
    SafeFile::ReadOutcome csvFile = SafeFile::ReadRegularFile(csvPath);
    if (csvFile.error == SafeFile::ReadError::TooLarge)
        return Fail(FileProblem, QStringLiteral("%1: it is larger than %2 MB, more than any document can be")
                                     .arg(DocumentCodec::CannotOpenText(csvPath))
                                     .arg(SafeFile::kMaxDocumentBytes / (1024 * 1024)));
    if (!csvFile.ok())
        return Fail(FileProblem, DocumentCodec::CannotOpenText(csvPath));
    QByteArrayView text(csvFile.bytes);
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);

    // The header, a document's worth of rows and the first row too many: the
    // rest is never parsed.
    Csv::ParseError parseError{};
    const auto rows = Csv::Parse(text, &parseError, 1 + AccountDocument::MaxEntries + 1);
    if (!rows)
        return Fail(FileProblem,
                    QStringLiteral("%1, row %2: %3").arg(csvPath).arg(parseError.row).arg(parseError.text));
    if (rows->isEmpty() || rows->first() != kHeader)
        return Fail(FileProblem,
                    QStringLiteral("%1 does not begin with the header %2").arg(csvPath, kHeader.join(u',')));

    AccountDocument doc;
    for (qsizetype r = 1; r < rows->size(); ++r) {
        const QStringList& row = rows->at(r);
        const int rowNumber = int(r) + 1;
        if (row.size() != 5)
            return Fail(FileProblem,
                        QStringLiteral("%1, row %2: %3 fields, not 5").arg(csvPath).arg(rowNumber).arg(row.size()));
        AccountEntry entry;
        QByteArray* fields[] = {&entry.AccountName, &entry.UserName, &entry.Password, &entry.Url, &entry.Description};
        for (int f = 0; f < 5; ++f) {
            const FieldTextCheck check = CheckFieldText(row[f]);
            if (check.anyWithoutSingleByteForm)
                return Fail(FileProblem,
                            QStringLiteral("%1, row %2: the %3 holds a character that a document cannot store")
                                .arg(csvPath)
                                .arg(rowNumber)
                                .arg(kHeader[f]));
            if (!check.bytes)
                return Fail(FileProblem, QStringLiteral("%1, row %2: the %3 holds a line break")
                                             .arg(csvPath)
                                             .arg(rowNumber)
                                             .arg(kHeader[f]));
            *fields[f] = *check.bytes;
        }
        using enum NewEntryProblem;
        switch (CheckNewEntry(doc, entry.AccountName, {EmptyName, Duplicate, Full})) {
        case EmptyName:
            return Fail(FileProblem,
                        QStringLiteral("%1, row %2: the account name is empty").arg(csvPath).arg(rowNumber));
        case Duplicate:
            return Fail(FileProblem, QStringLiteral("%1, row %2: the account '%3' is there already")
                                         .arg(csvPath)
                                         .arg(rowNumber)
                                         .arg(row[0]));
        case Full:
            return Fail(FileProblem, QStringLiteral("%1, row %2: a document holds at most %3 accounts")
                                         .arg(csvPath)
                                         .arg(rowNumber)
                                         .arg(AccountDocument::MaxEntries));
        case None: break;
        }
        doc.AddEntry(entry);
    }

    if (!force && QFileInfo::exists(target))
        return Fail(FileProblem, QStringLiteral("%1 exists; add --force to replace it").arg(target));

    PasswordInput input;
    const Password pw = AskNewPassword(input);
    if (pw.error)
        return pw.error;
    if (const int changed = guard.Check())
        return changed;
    const DocumentCodec::Result w = DocumentCodec::WriteDocumentFile(target, doc, pw.bytes);
    if (!w.ok())
        return CodecFailure(w);
    WarnIfUnconfirmed(w);
    return Done;
}

int Passwd(const QStringList& args)
{
    if (args.size() != 1)
        return UsageError(QStringLiteral("passwd takes one FILE"));
    PasswordInput input;
    const Password old = AskPassword(input, QStringLiteral("Old password: "));
    if (old.error)
        return old.error;
    ChangeGuard guard(args[0]);
    DocumentCodec::RelockFile relock(args[0]);
    const DocumentCodec::Result check = relock.CheckOldPassword(old.bytes);
    if (!check.ok())
        return CodecFailure(check);
    const Password fresh = AskNewPassword(input);
    if (fresh.error)
        return fresh.error;
    if (const int changed = guard.Check())
        return changed;
    const DocumentCodec::Result w = relock.WriteNewPassword(fresh.bytes);
    if (!w.ok())
        return CodecFailure(w);
    WarnIfUnconfirmed(w);
    return Done;
}

// Another version of a document, a sync program's conflict copy most often:
// opened with the document's password, or its own when that one fails.
int Merge(const QStringList& args)
{
    std::optional<DocumentMerge::Keep> prefer;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--prefer")) {
            files.append(args[i]);
            continue;
        }
        const QString v = i + 1 < args.size() ? args[++i] : QString();
        if (v == QLatin1String("this"))
            prefer = DocumentMerge::Keep::This;
        else if (v == QLatin1String("other"))
            prefer = DocumentMerge::Keep::Other;
        else
            return UsageError(QStringLiteral("--prefer takes this or other"));
    }
    if (files.size() != 2)
        return UsageError(QStringLiteral("merge takes FILE and OTHER"));
    const QString target = files[0], otherPath = files[1];
    if (SameFile(target, otherPath))
        return UsageError(QStringLiteral("FILE and OTHER are the same file"));

    ChangeGuard guard(target);
    PasswordInput input;
    const Password pw = AskPassword(input, QStringLiteral("Password for %1: ").arg(target));
    if (pw.error)
        return pw.error;
    DocumentCodec::ReadResult mine = DocumentCodec::ReadDocumentFile(target, pw.bytes);
    if (!mine.ok())
        return CodecFailure(mine);
    DocumentCodec::ReadResult other = DocumentCodec::ReadDocumentFile(otherPath, pw.bytes);
    if (other.status == DocumentCodec::Status::WrongPassword) {
        const Password own = AskPassword(input, QStringLiteral("Password for %1: ").arg(otherPath));
        if (own.error)
            return own.error;
        other = DocumentCodec::ReadDocumentFile(otherPath, own.bytes);
    }
    if (!other.ok())
        return CodecFailure(other);

    using DocumentMerge::Keep;
    const DocumentMerge::Plan plan = DocumentMerge::PlanMerge(mine.document, other.document);
    const QList<Keep> choices(plan.conflicts.size(), prefer.value_or(Keep::Both));
    if (const int over = DocumentMerge::Overflow(mine.document, plan, choices))
        return Fail(FileProblem, QStringLiteral("a document holds at most %1 accounts: %2 of %3 would not fit; "
                                                "nothing was written")
                                     .arg(AccountDocument::MaxEntries)
                                     .arg(over)
                                     .arg(otherPath));
    const DocumentMerge::Outcome outcome = DocumentMerge::Apply(mine.document, plan, choices);
    const QString summary = QStringLiteral("%1 added, %2 the same, %3 in conflict")
                                .arg(outcome.added - outcome.renamed)
                                .arg(plan.equal)
                                .arg(plan.conflicts.size());
    QString settled;
    if (!plan.conflicts.isEmpty())
        settled = !prefer                 ? QStringLiteral(" (both kept)")
                  : *prefer == Keep::This ? QStringLiteral(" (this kept)")
                                          : QStringLiteral(" (the other kept)");
    if (outcome.added == 0 && outcome.replaced == 0) {
        Out(summary + settled + QStringLiteral("; nothing to write\n"));
        return Done;
    }
    if (const int changed = guard.Check())
        return changed;
    const DocumentCodec::Result w = DocumentCodec::WriteDocumentFile(target, mine.document, pw.bytes);
    if (!w.ok())
        return CodecFailure(w);
    WarnIfUnconfirmed(w);
    Out(summary + settled + u'\n');
    return Done;
}

int Generate(const QStringList& args)
{
    int length = PasswordGenerator::DefaultLength;
    int count = 1;
    bool letters = true, numbers = true;
    CapsMode caps = CapsMode::Mix;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString* out) {
            if (i + 1 == args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        bool ok = false;
        if (a == QLatin1String("--length")) {
            if (!value(&v) || (length = v.toInt(&ok), !ok) || length < PasswordGenerator::MinLength
                || length > PasswordGenerator::MaxLength)
                return UsageError(QStringLiteral("--length takes a number from 4 to 99"));
        } else if (a == QLatin1String("--count")) {
            if (!value(&v) || (count = v.toInt(&ok), !ok) || count < 1)
                return UsageError(QStringLiteral("--count takes a number from 1 up"));
        } else if (a == QLatin1String("--caps")) {
            if (!value(&v))
                return UsageError(QStringLiteral("--caps takes all, small, mix or none"));
            if (v == QLatin1String("all"))
                caps = CapsMode::AllCaps;
            else if (v == QLatin1String("small"))
                caps = CapsMode::SmallCaps;
            else if (v == QLatin1String("mix"))
                caps = CapsMode::Mix;
            else if (v == QLatin1String("none"))
                caps = CapsMode::None;
            else
                return UsageError(QStringLiteral("--caps takes all, small, mix or none"));
        } else if (a == QLatin1String("--no-letters")) {
            letters = false;
        } else if (a == QLatin1String("--no-numbers")) {
            numbers = false;
        } else {
            return UsageError(QStringLiteral("unknown option '%1'").arg(a));
        }
    }
    for (int k = 0; k < count; ++k)
        Out(QString::fromLatin1(PasswordGenerator::Generate(length, letters, caps, numbers)) + u'\n');
    return Done;
}

} // namespace

int RunKmtool(const QStringList& args)
{
    if (args.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return Done;
    }
    if (command == QLatin1String("--version")) {
        std::puts("kmtool " KEYMARSH_VERSION);
        return Done;
    }
    int code = Usage;
    if (command == QLatin1String("list"))
        code = List(rest);
    else if (command == QLatin1String("show"))
        code = Show(rest);
    else if (command == QLatin1String("export"))
        code = Export(rest);
    else if (command == QLatin1String("import"))
        code = Import(rest);
    else if (command == QLatin1String("passwd"))
        code = Passwd(rest);
    else if (command == QLatin1String("merge"))
        code = Merge(rest);
    else if (command == QLatin1String("generate"))
        code = Generate(rest);
    else
        return UsageError(QStringLiteral("unknown command '%1'").arg(command));
    return code == Done ? FlushOutput() : code;
}
