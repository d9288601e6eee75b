// add, edit and rm: read the document, change it, write it back under the
// change guard.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Kmtool.h"

#include "core/FieldRules.h"
#include "core/PasswordGenerator.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace KmtoolExit;

namespace {

// A checked field text, held back until the document is open and the entry to change is known.
struct FieldValue {
    AccountField field;
    QByteArray bytes;
};

// CheckField either fills bytes and leaves error at Done, or leaves bytes unset and passes on the
// exit code of UsageError. Callers test error as a truth value, which relies on Done being 0.
struct Checked {
    std::optional<QByteArray> bytes;
    int error = Done;
};

// A field text from the command line, under the keeper's field rules.
Checked CheckField(const QString& command, AccountField field, const QString& text)
{
    const FieldTextCheck check = CheckFieldText(text);
    if (check.bytes)
        return {check.bytes, Done};
    // The field's name is put in for %1 only afterwards, so one translated sentence serves each
    // field.
    const QString why =
        check.problem == FieldTextProblem::LineBreakOrNul
            ? QCoreApplication::translate("kmtool", "the %1 holds a line break")
            : QCoreApplication::translate("kmtool", "the %1 holds a character that a document cannot store");
    return {std::nullopt, UsageError(command, why.arg(FieldName(field)))};
}

// The --user, --url and --description values given, checked.
struct Fields {
    QList<FieldValue> values;
    int error = Done;
};

// Stops at the first refused value and hands back its exit code with no values, so a caller never
// gets a partial list along with an error.
Fields GivenFields(const QString& command, const ParsedArguments& parsed)
{
    // These names must match the option names in the command table, since the lookup in parsed
    // goes by name.
    const std::pair<const char*, AccountField> options[] = {
        {"user", AccountField::UserName}, {"url", AccountField::Url}, {"description", AccountField::Description}};
    Fields fields;
    for (const auto& [name, field] : options) {
        const QString option = QString::fromLatin1(name);
        // Has tells an option that was not given from one given an empty text; the latter goes on
        // to be set, which empties the field.
        if (!parsed.Has(option))
            continue;
        const Checked c = CheckField(command, field, parsed.Value(option));
        if (c.error)
            return {{}, c.error};
        fields.values.append({field, *c.bytes});
    }
    return fields;
}

// The length --generate asks for; 0 when it is refused.
int GenerateLength(const QString& command, const ParsedArguments& parsed)
{
    // A bare --generate is stored with an empty value and means the default length.
    const QString value = parsed.Value(QStringLiteral("generate"));
    if (value.isEmpty())
        return PasswordGenerator::DefaultLength;
    bool ok = false;
    // ok turns false for text that is no number and for one too large for an int, so neither
    // passes as a length.
    const int length = value.toInt(&ok);
    if (ok && length >= PasswordGenerator::MinLength && length <= PasswordGenerator::MaxLength)
        return length;
    // The message is printed here but its exit code is dropped; callers see the 0 and return Usage
    // themselves.
    UsageError(command, QCoreApplication::translate("kmtool", "--generate takes a length from 4 to 99"));
    return 0;
}

// A password as the keeper's editor makes one: the generator settings it keeps.
QByteArray Generated(int length)
{
    Settings settings;
    SettingsStore().Read(settings);
    // The stored index is brought into the range of CapsItems before it is turned into a mode.
    const auto caps = CapsModeFromIndex(static_cast<int>(ClampItemIndex(settings.Caps, Settings::CapsItems)));
    return PasswordGenerator::Generate(length, settings.Letters, caps, settings.Numbers);
}

// An account's password from standard input; a terminal asks twice, as nothing is echoed.
Password AskAccountPassword(PasswordInput& input, const QString& command, const QString& account)
{
    const std::optional<QString> text =
        input.Ask(QCoreApplication::translate("kmtool", "Password of the account %1: ").arg(account));
    // No value means the input ended before a line was read. An empty line is a value and goes on
    // to CheckField.
    if (!text)
        return {{}, Fail(Usage, QCoreApplication::translate("kmtool", "no password given for the account"))};
    // Piped input is read once: a second Ask would take the next line, or fail at the end of
    // input.
    if (isatty(STDIN_FILENO)) {
        // The optionals are compared whole, so an end of input at the second prompt is nullopt,
        // differs from the first text and is refused too.
        const std::optional<QString> again = input.Ask(QCoreApplication::translate("kmtool", "Again: "));
        if (again != text)
            return {{}, Fail(Usage, QCoreApplication::translate("kmtool", "the two passwords differ"))};
    }
    const Checked c = CheckField(command, AccountField::Password, *text);
    // On a refusal bytes is empty and must not be used; callers look at error first.
    return {c.bytes.value_or(QByteArray()), c.error};
}

int DocumentFull(const QString& path)
{
    return Fail(FileProblem,
                QCoreApplication::translate("kmtool", "%1 holds %2 accounts, as many as a document can hold")
                    .arg(path)
                    .arg(AccountDocument::MaxEntries));
}

int Taken(const QString& name)
{
    return Fail(Usage, QCoreApplication::translate("kmtool", "the account '%1' is there already").arg(name));
}

} // namespace

// Checks what the command line gives before opening the document, so a wrong option is refused
// before any password is read. The later steps work on a copy in memory, and the early returns
// leave without reaching WriteBack.
int Add(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("add");
    // Both elements are read unchecked, so the parser must have made sure of two arguments.
    const QString path = parsed.positional[0], name = parsed.positional[1];
    const Checked account = CheckField(command, AccountField::AccountName, name);
    if (account.error)
        return account.error;
    if (account.bytes->isEmpty())
        return UsageError(command, QCoreApplication::translate("kmtool", "the account name is empty"));
    const Fields fields = GivenFields(command, parsed);
    if (fields.error)
        return fields.error;
    const bool generate = parsed.Has(QStringLiteral("generate"));
    const int length = generate ? GenerateLength(command, parsed) : 0;
    // length is 0 both without --generate and after a refused length; testing generate as well
    // tells the two apart.
    if (generate && !length)
        return Usage;

    // One input serves the document and then the account, so with piped input the lines must come
    // in that order.
    PasswordInput input;
    const Opened opened = OpenDocument(path, input);
    if (opened.error)
        return opened.error;
    // opened stays as it was read, because WriteBack takes it along with the changed copy.
    AccountDocument document = opened.document;
    using enum NewEntryProblem;
    // An empty name was refused above, as a usage error.
    switch (CheckNewEntry(document, *account.bytes, NewEntryOrder({Full, Duplicate}, {EmptyName}))) {
    case Full: return DocumentFull(path);
    case Duplicate: return Taken(name);
    case EmptyName:
    case None: break;
    }
    AccountEntry entry;
    entry.AccountName = *account.bytes;
    if (generate) {
        entry.Password = Generated(length);
    } else {
        // Asked only after the name was accepted, so nobody types a password for an account that
        // cannot be added.
        const Password pw = AskAccountPassword(input, command, name);
        if (pw.error)
            return pw.error;
        entry.Password = pw.bytes;
    }
    document.AddEntry(entry);
    // AddEntry appends, so the new entry has the last index: with three accounts before, it is
    // entry 3.
    for (const FieldValue& f : fields.values)
        document.SetField(document.EntryCount() - 1, f.field, f.bytes);
    return WriteBack(path, opened, document);
}

// Follows the order of Add: options first, then the document, then the changes on a copy. Several
// changes can be given at once and reach the file together through the single WriteBack, or not at
// all when one is refused.
int Edit(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("edit");
    const QString path = parsed.positional[0], name = parsed.positional[1];
    const bool rename = parsed.Has(QStringLiteral("rename"));
    const bool askPassword = parsed.Has(QStringLiteral("password"));
    const bool generate = parsed.Has(QStringLiteral("generate"));
    // Both would set the same field.
    if (askPassword && generate)
        return UsageError(command,
                          QCoreApplication::translate("kmtool", "--password and --generate exclude each other"));
    const Fields fields = GivenFields(command, parsed);
    if (fields.error)
        return fields.error;
    // An option with an empty value still counts as a change, since fields.values then holds an
    // entry with empty bytes.
    if (!rename && !askPassword && !generate && fields.values.isEmpty())
        return UsageError(command, QCoreApplication::translate(
                                       "kmtool", "nothing to change: give --rename, --user, --url, --description, "
                                                 "--password or --generate"));
    // Without --rename this stays without bytes, so it may be dereferenced only where rename is
    // true.
    Checked newName;
    if (rename) {
        newName = CheckField(command, AccountField::AccountName, parsed.Value(QStringLiteral("rename")));
        if (newName.error)
            return newName.error;
        if (newName.bytes->isEmpty())
            return UsageError(command, QCoreApplication::translate("kmtool", "the account name is empty"));
    }
    const int length = generate ? GenerateLength(command, parsed) : 0;
    if (generate && !length)
        return Usage;

    PasswordInput input;
    const Opened opened = OpenDocument(path, input);
    if (opened.error)
        return opened.error;
    AccountDocument document = opened.document;
    // SetField does not move entries, so i stays valid for all the changes below, the rename
    // included.
    const int i = FindNamed(document, name);
    if (i < 0)
        return NoSuchAccount(name);
    // As the editor renames: the new name may not equal any name, its own included.
    if (rename) {
        // An empty name was refused above; a rename adds no entry, so full does not matter.
        using enum NewEntryProblem;
        switch (CheckNewEntry(document, *newName.bytes, NewEntryOrder({Duplicate}, {EmptyName, Full}))) {
        case Duplicate: return Taken(parsed.Value(QStringLiteral("rename")));
        case EmptyName:
        case Full:
        case None: break;
        }
    }
    if (askPassword) {
        // The rename is applied further down, so the prompt shows the name the account has had
        // until now.
        const Password pw = AskAccountPassword(input, command, Screen(document.Accounts().at(i)));
        if (pw.error)
            return pw.error;
        document.SetField(i, AccountField::Password, pw.bytes);
    }
    if (generate)
        document.SetField(i, AccountField::Password, Generated(length));
    if (rename)
        document.SetField(i, AccountField::AccountName, *newName.bytes);
    // GivenFields yields only user name, URL and description, so this cannot overwrite the name or
    // password set above.
    for (const FieldValue& f : fields.values)
        document.SetField(i, f.field, f.bytes);
    return WriteBack(path, opened, document);
}

// Asks for confirmation unless --yes is given, and deletes from a copy, so the file changes only
// in WriteBack.
int Remove(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("rm");
    const QString path = parsed.positional[0], name = parsed.positional[1];
    const bool ask = !parsed.Has(QStringLiteral("yes"));
    // The answer is read from standard input, so without a terminal there is nobody to ask. This
    // is refused before the document is opened.
    if (ask && !isatty(STDIN_FILENO))
        return UsageError(command, QCoreApplication::translate(
                                       "kmtool", "rm asks first on a terminal; give --yes to remove without asking"));

    PasswordInput input;
    const Opened opened = OpenDocument(path, input);
    if (opened.error)
        return opened.error;
    AccountDocument document = opened.document;
    const int i = FindNamed(document, name);
    if (i < 0)
        return NoSuchAccount(name);
    if (ask) {
        // Shows the name found in the document, not the one typed, so the user confirms the entry
        // that will really go.
        std::cerr << "Remove the account '" << Screen(document.Accounts().at(i)).toStdString() << "' from "
                  << path.toStdString() << "? [y/N] " << std::flush;
        std::string answer;
        std::getline(std::cin, answer);
        // Removal needs one of these three answers exactly. An empty line, an end of input (answer
        // stays empty) and "YES" all decline.
        if (answer != "y" && answer != "Y" && answer != "yes") {
            std::cerr << "kmtool: nothing was removed\n";
            // Declining is a normal outcome, so it ends with Done and nothing is written.
            return Done;
        }
    }
    document.DeleteEntry(i);
    return WriteBack(path, opened, document);
}
