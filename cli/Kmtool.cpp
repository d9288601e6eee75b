/*
 * Runs one kmtool command line: the first argument picks a command, its specification parses the
 * rest, and a handler does the work and gives the exit code. Handlers that read a document open it
 * first and pass any error code straight back. Those that write a file end by handing the outcome
 * to one common function, which makes the exit code from it. Text for the screen goes through one
 * conversion, and output is flushed before a success is reported.
 */
#include "cli/Kmtool.h"

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Csv.h"
#include "cli/KeePassXml.h"
#include "cli/Options.h"
#include "cli/PasswordInput.h"

#include "KeymarshVersion.h"
#include "core/AccountCollation.h"
#include "core/AccountDocument.h"
#include "core/CodePage.h"
#include "core/DocumentCodec.h"
#include "core/FieldRules.h"
#include "core/PasswordGenerator.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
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

// The column order is shared by ScreenFields, the field table in Import and the casts to
// AccountField. Import compares the first row with this list exactly, so a changed name would make
// earlier exports unreadable to it.
const QStringList kHeader = {QStringLiteral("Account"), QStringLiteral("User Name"), QStringLiteral("Password"),
                             QStringLiteral("URL"), QStringLiteral("Description")};

// Four or more hexadecimal digits, as Unicode names a character.
QString Codepoint(char32_t c) { return QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

int List(const ParsedArguments& parsed)
{
    const QStringList& args = parsed.positional;
    const Opened opened = OpenDocument(args[0]);
    if (opened.error)
        return opened.error;
    for (const auto& name : opened.document.Accounts())
        Out(Screen(name) + u'\n');
    return Done;
}

int Show(const ParsedArguments& parsed)
{
    const QStringList& args = parsed.positional;
    std::optional<AccountField> field;
    if (parsed.Has(QStringLiteral("field")))
        field = FieldNamed(parsed.Value(QStringLiteral("field")));
    const Opened opened = OpenDocument(args[0]);
    if (opened.error)
        return opened.error;
    const int i = FindNamed(opened.document, args[1]);
    if (i < 0)
        return NoSuchAccount(args[1]);
    // A single field is printed bare, without its label, so that the output is the value and a
    // line break.
    if (field) {
        Out(Screen(opened.document.List(*field).at(i)) + u'\n');
        return Done;
    }
    const AccountEntry e = opened.document.GetEntry(i);
    Out(QStringLiteral("Account: %1\nUser Name: %2\nPassword: %3\nURL: %4\nDescription: %5\n")
            .arg(Screen(e.AccountName), Screen(e.UserName), Screen(e.Password), Screen(e.Url), Screen(e.Description)));
    return Done;
}

// Whether text holds needle, letter case ignored as the keeper's search compares.
bool Holds(const TextMatcher& needle, qsizetype needleSize, const QByteArray& text)
{
    // Tries every start where the needle still fits: 3 bytes in a text of 5 are compared at 0, 1
    // and 2. A needle longer than the text is not compared at all.
    for (qsizetype at = 0; at + needleSize <= text.size(); ++at)
        if (needle.Equals(QByteArrayView(text).sliced(at, needleSize)))
            return true;
    return false;
}

int Search(const ParsedArguments& parsed)
{
    const QStringList& args = parsed.positional;
    // Empty when the text cannot be turned into the bytes a document stores. Nothing can match
    // then, but the document is still opened, so a failure to open it is reported ahead of "no
    // account holds".
    const std::optional<QByteArray> wanted = FromScreenText(args[1]);
    const Opened opened = OpenDocument(args[0]);
    if (opened.error)
        return opened.error;
    const AccountDocument& doc = opened.document;
    int found = 0;
    if (wanted) {
        const TextMatcher needle(*wanted);
        for (int i = 0; i < doc.EntryCount(); ++i) {
            const AccountEntry e = doc.GetEntry(i);
            // The password is not among the fields searched, and an account that matches in
            // several fields is printed once.
            if (Holds(needle, wanted->size(), e.AccountName) || Holds(needle, wanted->size(), e.UserName)
                || Holds(needle, wanted->size(), e.Url) || Holds(needle, wanted->size(), e.Description)) {
                Out(Screen(e.AccountName) + u'\n');
                ++found;
            }
        }
    }
    if (!found)
        return Fail(NotFound, QCoreApplication::translate("kmtool", "no account holds '%1'").arg(args[1]));
    return Done;
}

// Lets Qt do the escaping. The string is wrapped in an array to make a document of it, and the
// brackets are cut off again: ["a"] is 5 bytes, and the 3 from position 1 are "a" with its quotes.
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

// bytes counts only while error is Done; otherwise the message has been given and error is the
// exit code to return.
struct Exported {
    QByteArray bytes;
    int error = Done;
};

// Takes the group name from the file name without its directories. When a character is refused,
// the message names the place: entry -1 is the file name, and entry 0 is shown as account 1.
Exported KeePassExport(const QString& path, const AccountDocument& doc)
{
    QList<QStringList> records;
    for (int i = 0; i < doc.EntryCount(); ++i)
        records.append(ScreenFields(doc.GetEntry(i)));
    const QString group = QFileInfo(path).fileName();
    auto written = KeePassXml::Write(group, records, QDateTime::currentDateTimeUtc());
    if (auto* xml = std::get_if<QByteArray>(&written))
        return {std::move(*xml), Done};
    // Not a byte array, so it is the refusal: the variant has just these two.
    const KeePassXml::Refusal r = std::get<KeePassXml::Refusal>(written);
    const QString where = r.entry < 0 ? QCoreApplication::translate("kmtool", "the file name '%1'").arg(Visible(group))
                                      : QCoreApplication::translate("kmtool", "account %1 '%2': the %3")
                                            .arg(r.entry + 1)
                                            .arg(Visible(records[r.entry][0]), FieldName(AccountField(r.field)));
    return {{},
            Fail(FileProblem,
                 QCoreApplication::translate("kmtool", "%1 holds the control character U+%2, which KeePass XML cannot "
                                                       "carry; nothing was written")
                     .arg(where, Codepoint(r.character)))};
}

// Output that stays where someone can come back to it: the screen or a file.
// A pipe hands it to the next program, which decides what becomes of it.
bool OutputStays()
{
    struct stat st {};
    // A terminal or a regular file counts. If fstat fails the answer is no, and a device such as
    // /dev/null is neither.
    return isatty(STDOUT_FILENO) || (fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode));
}

int Export(const ParsedArguments& parsed)
{
    const QString format =
        parsed.Has(QStringLiteral("format")) ? parsed.Value(QStringLiteral("format")) : QStringLiteral("csv");
    const QStringList& files = parsed.positional;
    // Checked before the document is opened, so a mistyped format is reported at once.
    if (format != QLatin1String("csv") && format != QLatin1String("json") && format != QLatin1String("keepass-xml"))
        return UsageError(QStringLiteral("export"),
                          QCoreApplication::translate("kmtool", "unknown format '%1'").arg(format));
    const Opened opened = OpenDocument(files[0]);
    if (opened.error)
        return opened.error;
    const AccountDocument& doc = opened.document;
    // The whole export is built here before the first byte goes out, so an export that is refused
    // leaves standard output empty.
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
            // All six texts go in with one arg call. Chained calls would search the inserted texts
            // again, and a password containing %5 would have the URL put into it.
            out += QStringLiteral("%1\n  {\"account\": %2, \"userName\": %3, \"password\": %4, "
                                  "\"url\": %5, \"description\": %6}")
                       .arg(i ? QStringLiteral(",") : QString(), JsonString(f[0]), JsonString(f[1]), JsonString(f[2]),
                            JsonString(f[3]), JsonString(f[4]));
        }
        // With no accounts the result is [] on one line; otherwise the closing bracket gets its
        // own line after the last object.
        out += doc.EntryCount() ? QStringLiteral("\n]\n") : QStringLiteral("]\n");
        bytes = out.toUtf8();
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    const int written = FlushOutput();
    // Fail is called for its message alone. Its result is dropped, so the exit code remains the
    // one from the flush.
    if (OutputStays())
        Fail(Done, QCoreApplication::translate(
                       "kmtool", "the export holds every password in the clear: delete it after the import"));
    return written;
}

// Checks the whole CSV file and builds the document in memory before it asks for a password or
// touches the target. The first bad row ends the import, so a target is never written from part of
// a file.
int Import(const ParsedArguments& parsed)
{
    const bool force = parsed.Has(QStringLiteral("force"));
    const QStringList& files = parsed.positional;
    const QString csvPath = files[0], target = files[1];
    // Made before anything is read and asked only at the write, so that the time spent on the CSV
    // file and at the password prompt lies in between.
    ChangeGuard guard(target);

    // The document reader's rules: a regular file, no larger than a document.
    SafeFile::ReadOutcome csvFile = SafeFile::ReadRegularFile(csvPath);
    if (csvFile.error == SafeFile::ReadError::TooLarge)
        return Fail(FileProblem,
                    QCoreApplication::translate("kmtool", "%1: it is larger than %2 MB, more than any document can be")
                        .arg(DocumentCodec::CannotOpenText(csvPath))
                        .arg(SafeFile::kMaxDocumentBytes / (1024 * 1024)));
    if (!csvFile.ok())
        return CannotOpen(csvPath);
    QByteArrayView text(csvFile.bytes);
    // Skips a UTF-8 byte order mark. If the first header field is quoted, the mark would otherwise
    // stand before its quote and the parser would refuse the file.
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);

    // The header, a document's worth of rows and the first row too many: the
    // rest is never parsed.
    Csv::ParseError parseError{};
    const auto rows = Csv::Parse(text, &parseError, 1 + AccountDocument::MaxEntries + 1);
    if (!rows)
        return Fail(FileProblem, QCoreApplication::translate("kmtool", "%1, row %2: %3")
                                     .arg(csvPath)
                                     .arg(parseError.row)
                                     .arg(parseError.text));
    if (rows->isEmpty() || rows->first() != kHeader)
        return Fail(FileProblem, QCoreApplication::translate("kmtool", "%1 does not begin with the header %2")
                                     .arg(csvPath, kHeader.join(u',')));

    AccountDocument doc;
    // Row 0 is the header. Adding 1 to the index gives the numbering the parser uses in its
    // errors, so the first account is row 2.
    for (qsizetype r = 1; r < rows->size(); ++r) {
        const QStringList& row = rows->at(r);
        const int rowNumber = int(r) + 1;
        if (row.size() != 5)
            return Fail(FileProblem, QCoreApplication::translate("kmtool", "%1, row %2: %3 fields, not 5")
                                         .arg(csvPath)
                                         .arg(rowNumber)
                                         .arg(row.size()));
        AccountEntry entry;
        // Pointers in column order, so that one loop can check and fill all five fields with the
        // same index.
        QByteArray* fields[] = {&entry.AccountName, &entry.UserName, &entry.Password, &entry.Url, &entry.Description};
        for (int f = 0; f < 5; ++f) {
            const FieldTextCheck check = CheckFieldText(row[f]);
            // Has to come before the test of bytes: whatever is still without bytes after it is
            // reported as a line break.
            if (check.anyWithoutSingleByteForm)
                return Fail(FileProblem,
                            QCoreApplication::translate(
                                "kmtool", "%1, row %2: the %3 holds a character that a document cannot store")
                                .arg(csvPath)
                                .arg(rowNumber)
                                .arg(FieldName(AccountField(f))));
            if (!check.bytes)
                return Fail(FileProblem, QCoreApplication::translate("kmtool", "%1, row %2: the %3 holds a line break")
                                             .arg(csvPath)
                                             .arg(rowNumber)
                                             .arg(FieldName(AccountField(f))));
            *fields[f] = *check.bytes;
        }
        using enum NewEntryProblem;
        // Compares with the document built so far, so Duplicate means that an earlier row has the
        // name. The one row parsed beyond the limit is what makes Full come up.
        switch (CheckNewEntry(doc, entry.AccountName, {EmptyName, Duplicate, Full})) {
        case EmptyName:
            return Fail(FileProblem, QCoreApplication::translate("kmtool", "%1, row %2: the account name is empty")
                                         .arg(csvPath)
                                         .arg(rowNumber));
        case Duplicate:
            return Fail(FileProblem,
                        QCoreApplication::translate("kmtool", "%1, row %2: the account '%3' is there already")
                            .arg(csvPath)
                            .arg(rowNumber)
                            .arg(row[0]));
        case Full:
            return Fail(FileProblem,
                        QCoreApplication::translate("kmtool", "%1, row %2: a document holds at most %3 accounts")
                            .arg(csvPath)
                            .arg(rowNumber)
                            .arg(AccountDocument::MaxEntries));
        case None: break;
        }
        doc.AddEntry(entry);
    }

    // Asked before the password prompt, so that nobody types a new password twice only to be told
    // that the target exists.
    if (!force && QFileInfo::exists(target))
        return Fail(FileProblem,
                    QCoreApplication::translate("kmtool", "%1 exists; add --force to replace it").arg(target));

    PasswordInput input;
    const Password pw = AskNewPassword(input);
    if (pw.error)
        return pw.error;
    // Cleared just before the write, so that a value found in errno afterwards does not stem from
    // earlier work.
    errno = 0;
    return Written(DocumentCodec::WriteDocumentFile(target, doc, pw.bytes, nullptr, guard.Unchanged()), target);
}

// Proves the old password before it asks for the new one. Both prompts read from the same input
// object, and the same relock object does the check and the write.
int Passwd(const ParsedArguments& parsed)
{
    const QStringList& args = parsed.positional;
    PasswordInput input;
    const Password old = AskPassword(input, QCoreApplication::translate("kmtool", "Old password: "));
    if (old.error)
        return old.error;
    // The re-lock itself refuses a file changed since it was read.
    DocumentCodec::RelockFile relock(args[0]);
    const DocumentCodec::Result check = relock.CheckOldPassword(old.bytes);
    if (!check.ok())
        return CodecFailure(check, args[0]);
    const Password fresh = AskNewPassword(input);
    if (fresh.error)
        return fresh.error;
    errno = 0;
    return Written(relock.WriteNewPassword(fresh.bytes), args[0]);
}

int Seal(const ParsedArguments& parsed)
{
    const QString& from = parsed.positional[0];
    const QString to = from + QStringLiteral(".age");
    // Opening shows that the file can be read with the password given; that same password then
    // seals it. The new file stands beside the old one: a.dat gives a.dat.age.
    const Opened opened = OpenDocument(from);
    if (opened.error)
        return opened.error;
    errno = 0;
    return Written(DocumentCodec::SealFile(from, to, opened.password), to);
}

int Unseal(const ParsedArguments& parsed)
{
    const QString& from = parsed.positional[0];
    // A name that is nothing but .age is refused too, since cutting off its 4 characters would
    // leave an empty target name. Otherwise a.dat.age gives a.dat.
    if (!from.endsWith(QLatin1String(".age")) || from.size() == 4)
        return UsageError(QStringLiteral("unseal"), QStringLiteral("unseal takes a FILE whose name ends in .age"));
    const QString to = from.chopped(4);
    const Opened opened = OpenDocument(from);
    if (opened.error)
        return opened.error;
    errno = 0;
    return Written(DocumentCodec::UnsealFile(from, to, opened.password), to);
}

int Generate(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("generate");
    int length = PasswordGenerator::DefaultLength;
    int count = 1;
    bool ok = false;
    if (parsed.Has(QStringLiteral("length"))) {
        length = parsed.Value(QStringLiteral("length")).toInt(&ok);
        // ok is false for text that is not a number and for one too large for an int. The message
        // spells out the range, so it has to change along with MinLength and MaxLength.
        if (!ok || length < PasswordGenerator::MinLength || length > PasswordGenerator::MaxLength)
            return UsageError(command, QCoreApplication::translate("kmtool", "--length takes a number from 4 to 99"));
    }
    if (parsed.Has(QStringLiteral("count"))) {
        count = parsed.Value(QStringLiteral("count")).toInt(&ok);
        if (!ok || count < 1)
            return UsageError(command, QCoreApplication::translate("kmtool", "--count takes a number from 1 up"));
    }
    const bool letters = !parsed.Has(QStringLiteral("no-letters"));
    const bool numbers = !parsed.Has(QStringLiteral("no-numbers"));
    CapsMode caps = CapsMode::Mix;
    if (parsed.Has(QStringLiteral("caps"))) {
        const QString v = parsed.Value(QStringLiteral("caps"));
        // Any value other than all, small and mix ends up as None. Without --caps the mode stays
        // at Mix.
        caps = v == QLatin1String("all")     ? CapsMode::AllCaps
               : v == QLatin1String("small") ? CapsMode::SmallCaps
               : v == QLatin1String("mix")   ? CapsMode::Mix
                                             : CapsMode::None;
    }
    // The generator would quietly make something else of these: say so instead.
    if (!letters && !numbers)
        return UsageError(command,
                          QCoreApplication::translate(
                              "kmtool", "--no-letters with --no-numbers leaves nothing to make a password of"));
    // Together with the next test this leaves --caps only where letters are on and digits are off.
    // Both look at whether the option was given, not at its value, so even --caps mix is refused
    // elsewhere.
    if (parsed.Has(QStringLiteral("caps")) && !letters)
        return UsageError(command, QCoreApplication::translate(
                                       "kmtool", "--caps chooses the letters' case, but --no-letters leaves none"));
    if (parsed.Has(QStringLiteral("caps")) && numbers)
        return UsageError(command, QCoreApplication::translate(
                                       "kmtool", "--caps counts only with --no-numbers: letters and digits together "
                                                 "mix both cases"));
    for (int k = 0; k < count; ++k)
        Out(QString::fromLatin1(PasswordGenerator::Generate(length, letters, caps, numbers)) + u'\n');
    return Done;
}

} // namespace

// Takes the arguments without the program name. General help and the version are dealt with before
// the command is looked up, so they need no entry in the table.
int RunKmtool(const QStringList& args)
{
    if (args.isEmpty())
        return UsageError({}, QCoreApplication::translate("kmtool", "no command given"));
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        Out(GeneralHelp());
        return FlushOutput();
    }
    if (command == QLatin1String("--version")) {
        std::puts("kmtool " KEYMARSH_VERSION);
        return FlushOutput();
    }
    const CommandSpec* spec = FindCommand(command);
    if (!spec)
        return UsageError({}, QCoreApplication::translate("kmtool", "unknown command '%1'").arg(command));
    const ParsedArguments parsed = ParseArguments(*spec, args.mid(1));
    // Tested before the error, so that a request for help is answered even when the rest of the
    // line is wrong.
    if (parsed.help) {
        Out(CommandHelp(*spec));
        return FlushOutput();
    }
    if (!parsed.error.isEmpty())
        return UsageError(command, parsed.error);

    using Handler = int (*)(const ParsedArguments&);
    // Must have an entry for every command FindCommand knows: value() gives a null pointer for a
    // missing name, and the result is called without a test.
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("list"), List},
        {QStringLiteral("show"), Show},
        {QStringLiteral("search"), Search},
        {QStringLiteral("add"), Add},
        {QStringLiteral("edit"), Edit},
        {QStringLiteral("rm"), Remove},
        {QStringLiteral("clip"), Clip},
        {QStringLiteral("export"), Export},
        {QStringLiteral("import"), Import},
        {QStringLiteral("passwd"), Passwd},
        {QStringLiteral("seal"), Seal},
        {QStringLiteral("unseal"), Unseal},
        {QStringLiteral("merge"), Merge},
        {QStringLiteral("generate"), Generate},
        {QStringLiteral("completion"), Completion},
    };
    const int code = handlers.value(command)(parsed);
    // A handler's failure code goes out as it is. A success becomes the result of the last flush,
    // so that output that could not be written does not count as done.
    return code == Done ? FlushOutput() : code;
}
