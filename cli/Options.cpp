/*
 * Holds the table of kmtool's commands with their options, parses a command line against it and
 * prints the help from it. MakeCommands builds the table once, and Commands and FindCommand hand
 * out references and pointers into it. ParseArguments takes one entry and gathers positional
 * arguments, option values, a help request and the first error, without acting on them.
 * GeneralHelp and CommandHelp read the same entries, so an option added there is parsed and
 * documented together. Usage errors are translated when they are raised, while the help texts are
 * used as written.
 */
#include "cli/Options.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

using Kind = OptionSpec::Kind;

// Appended to each command by MakeCommands; the parser knows a help request by this name, whether
// it came as -h or --help. It must be constructed before Commands() is first called, so no static
// initializer elsewhere may call that.
const OptionSpec kHelp{QStringLiteral("help"), 'h', Kind::Flag, {}, QStringLiteral("this help")};

OptionSpec Field(const QString& help)
{
    return {QStringLiteral("field"), 'f', Kind::Value, QStringLiteral("F"), help, FieldNames()};
}

// Shared by add and edit. The number may be left out and is then stored as an empty string; the
// range in the help text is not checked by ParseArguments.
OptionSpec Generate()
{
    return {QStringLiteral("generate"), 'g', Kind::OptionalNumber, QStringLiteral("[LENGTH]"),
            QStringLiteral("a generated password of LENGTH characters (4 to 99, default 8), made as the keeper's "
                           "generator settings choose")};
}

QList<OptionSpec> AccountFields()
{
    // A short name of 0 means the option has the long form only; -u already stands for --user.
    return {
        {QStringLiteral("user"), 'u', Kind::Value, QStringLiteral("U"), QStringLiteral("the user name")},
        {QStringLiteral("url"), 0, Kind::Value, QStringLiteral("U"), QStringLiteral("the web address")},
        {QStringLiteral("description"), 'd', Kind::Value, QStringLiteral("D"), QStringLiteral("the description")},
    };
}

QList<CommandSpec> MakeCommands()
{
    const QString caps = QStringLiteral("caps");
    // Each entry gives the name, arguments, summary, description, options, the least and greatest
    // number of positional arguments, and the error text for a wrong number. The values are
    // matched to the members by position, so their order must follow CommandSpec. Short letters
    // need to be unique within one command only: -f is --field for show and --format for export.
    QList<CommandSpec> commands = {
        {QStringLiteral("list"),
         QStringLiteral("FILE"),
         QStringLiteral("account names, one a line"),
         QStringLiteral("The account names of FILE, one a line, in document order."),
         {},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "list takes one FILE"))},
        {QStringLiteral("show"),
         QStringLiteral("FILE ACCOUNT"),
         QStringLiteral("the account of that name (case ignored if none)"),
         QStringLiteral("The account named ACCOUNT (or, when none is, the first whose name equals it\n"
                        "with letter case ignored), as five lines (Account:, User Name:, Password:,\n"
                        "URL:, Description:), or one field alone."),
         {Field(QStringLiteral("print only this field: account, user, password, url or description"))},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "show takes FILE and ACCOUNT"))},
        {QStringLiteral("search"),
         QStringLiteral("FILE TEXT"),
         QStringLiteral("accounts whose name, user name, URL or description hold TEXT"),
         QStringLiteral("The names of the accounts whose name, user name, URL or description holds TEXT,\n"
                        "letter case ignored as the keeper's search ignores it; one a line, in document\n"
                        "order. None: exit code 4."),
         {},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "search takes FILE and TEXT"))},
        {QStringLiteral("add"), QStringLiteral("FILE ACCOUNT"), QStringLiteral("a new account"),
         QStringLiteral("Adds the account ACCOUNT to FILE. The document's password comes first, then the\n"
                        "new account's password (asked twice on a terminal), unless --generate makes one."),
         AccountFields() + QList<OptionSpec>{Generate()}, 2, 2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "add takes FILE and ACCOUNT"))},
        {QStringLiteral("edit"), QStringLiteral("FILE ACCOUNT"), QStringLiteral("change an account"),
         QStringLiteral("Changes the fields of the account named ACCOUNT (or, when none is, the first\n"
                        "whose name equals it with letter case ignored). With --password the new\n"
                        "password comes after the document's (asked twice on a terminal)."),
         QList<OptionSpec>{{QStringLiteral("rename"), 'r', Kind::Value, QStringLiteral("NEW"),
                            QStringLiteral("the account's new name")}}
             + AccountFields()
             + QList<OptionSpec>{{QStringLiteral("password"),
                                  'p',
                                  Kind::Flag,
                                  {},
                                  QStringLiteral("a new password, read after the document's")},
                                 Generate()},
         2, 2, QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "edit takes FILE and ACCOUNT"))},
        {QStringLiteral("rm"),
         QStringLiteral("FILE ACCOUNT"),
         QStringLiteral("remove an account"),
         QStringLiteral("Removes the account named ACCOUNT (or, when none is, the first whose name\n"
                        "equals it with letter case ignored). On a terminal it asks first; otherwise\n"
                        "--yes must say so."),
         {{QStringLiteral("yes"), 'y', Kind::Flag, {}, QStringLiteral("remove without asking")}},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "rm takes FILE and ACCOUNT"))},
        {QStringLiteral("clip"),
         QStringLiteral("FILE ACCOUNT"),
         QStringLiteral("copy a field to the clipboard"),
         QStringLiteral("Puts a field of the account named ACCOUNT (or, when none is, the first whose\n"
                        "name equals it with letter case ignored) on the clipboard, marked secret for\n"
                        "clipboard managers. After the time it puts back what was there before, if the\n"
                        "clipboard still holds the field; content marked secret too is not put back,\n"
                        "the clipboard is emptied instead."),
         {Field(QStringLiteral("the field to copy (default: password): account, user, password, url or "
                               "description")),
          {QStringLiteral("seconds"), 's', Kind::Value, QStringLiteral("N"),
           QStringLiteral("how long it stays (default: the keeper's hiding time)")}},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "clip takes FILE and ACCOUNT"))},
        {QStringLiteral("export"),
         QStringLiteral("FILE"),
         QStringLiteral("every account to standard output (UTF-8)"),
         QStringLiteral("Every account of FILE on standard output, in UTF-8: CSV (the header\n"
                        "Account,User Name,Password,URL,Description), JSON or KeePass 2 XML."),
         {{QStringLiteral("format"),
           'f',
           Kind::Value,
           QStringLiteral("F"),
           QStringLiteral("csv (the default), json or keepass-xml"),
           {QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("keepass-xml")},
           false}},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "export takes one FILE"))},
        {QStringLiteral("import"),
         QStringLiteral("CSVFILE FILE"),
         QStringLiteral("a new document from a CSV file"),
         QStringLiteral("A new document FILE from a UTF-8 CSV file with the header export writes; the new\n"
                        "password is asked twice."),
         {{QStringLiteral("force"), 0, Kind::Flag, {}, QStringLiteral("replace an existing FILE")}},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "import takes CSVFILE and FILE"))},
        {QStringLiteral("passwd"),
         QStringLiteral("FILE"),
         QStringLiteral("lock FILE under a new password"),
         QStringLiteral("Locks FILE under a new password: asks the old one, then the new one twice."),
         {},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "passwd takes one FILE"))},
        {QStringLiteral("seal"),
         QStringLiteral("FILE"),
         QStringLiteral("FILE sealed into FILE.age (the age format)"),
         QStringLiteral("Writes FILE, its bytes unchanged, sealed in the age format under its password,\n"
                        "to the new file FILE.age (one there already is left alone). Every command reads\n"
                        "and writes a sealed document; age -d opens it with the same password."),
         {},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "seal takes one FILE"))},
        {QStringLiteral("unseal"),
         QStringLiteral("FILE.age"),
         QStringLiteral("the document inside a sealed file"),
         QStringLiteral("Writes the document inside the sealed FILE.age to the new file FILE (one there\n"
                        "already is left alone), as a plain .kmd file."),
         {},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "unseal takes one FILE.age"))},
        {QStringLiteral("merge"),
         QStringLiteral("FILE OTHER"),
         QStringLiteral("another version's accounts into FILE"),
         QStringLiteral("Merges the accounts of OTHER (another version of FILE, such as a sync program's\n"
                        "conflict copy) into FILE. OTHER is opened with FILE's password, or its own when\n"
                        "that fails. Accounts only in OTHER are added, the same account counts once; an\n"
                        "account of the same name with other fields, or of a name that differs only in\n"
                        "letter case, is kept twice, the other renamed \"NAME (2)\" where its name is\n"
                        "taken, unless --prefer keeps one. Accounts added past 100 write nothing.\n"
                        "With --base, the version both started from, each side's own changes are taken\n"
                        "field by field (changed, deleted, renamed, added); only a field both changed\n"
                        "their own way, an account one deleted and the other changed, or a name both\n"
                        "added with other fields is a conflict, and a conflict kept twice exits with 1.\n"
                        "As a git merge driver:\n"
                        "  git config merge.keymarsh.driver 'kmtool merge %A %B --base %O'\n"
                        "  echo '*.kmd merge=keymarsh' >>.gitattributes"),
         {{QStringLiteral("base"), 0, Kind::Value, QStringLiteral("BASE"),
           QStringLiteral("the version FILE and OTHER both started from (an empty file: none had it)")},
          {QStringLiteral("prefer"),
           0,
           Kind::Value,
           QStringLiteral("WHICH"),
           QStringLiteral("the version a conflict keeps: this or other"),
           {QStringLiteral("this"), QStringLiteral("other")}},
          {QStringLiteral("password-fd"), 0, Kind::Value, QStringLiteral("N"),
           QStringLiteral("read the passwords one a line from file descriptor N")}},
         2,
         2,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "merge takes FILE and OTHER"))},
        {QStringLiteral("generate"),
         QString(),
         QStringLiteral("random passwords"),
         QStringLiteral("K random passwords of N characters from a-y, A-Y and 0-9, as the options choose.\n"
                        "Letters and digits together mix both letter cases; --caps counts only with\n"
                        "letters alone."),
         {{QStringLiteral("length"), 'l', Kind::Value, QStringLiteral("N"),
           QStringLiteral("characters in each password, 4 to 99 (default 8)")},
          {QStringLiteral("count"), 'c', Kind::Value, QStringLiteral("K"),
           QStringLiteral("how many passwords (default 1)")},
          {QStringLiteral("no-letters"), 0, Kind::Flag, {}, QStringLiteral("digits only")},
          {QStringLiteral("no-numbers"), 0, Kind::Flag, {}, QStringLiteral("letters only")},
          {caps,
           0,
           Kind::Value,
           QStringLiteral("C"),
           QStringLiteral("the letters' case with --no-numbers: all, small, mix or none (small)"),
           {QStringLiteral("all"), QStringLiteral("small"), QStringLiteral("mix"), QStringLiteral("none")}}},
         0,
         0,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "generate takes no FILE"))},
        {QStringLiteral("completion"),
         QStringLiteral("bash|zsh|fish"),
         QStringLiteral("a shell completion script"),
         QStringLiteral("A completion script for the shell on standard output, for example\n"
                        "  source <(kmtool completion bash)"),
         {},
         1,
         1,
         QStringLiteral(QT_TRANSLATE_NOOP("kmtool", "completion takes bash, zsh or fish"))},
    };
    for (CommandSpec& c : commands)
        c.options.append(kHelp);
    return commands;
}

// The left column of an option's help line, such as "-f, --field F". Without a short name four
// spaces take the place of "-f, ", so the long names line up.
QString OptionTitle(const OptionSpec& o)
{
    QString title = o.shortName ? QStringLiteral("-%1, ").arg(QLatin1Char(o.shortName)) : QStringLiteral("    ");
    title += QStringLiteral("--") + o.name;
    if (!o.valueName.isEmpty())
        title += u' ' + o.valueName;
    return title;
}

// Printed by GeneralHelp after the command rows. The exit codes are written out by hand, so a
// change to KmtoolExit or to when a command returns a code has to be repeated here.
const char* const kGeneralEnd =
    "\n"
    "'kmtool COMMAND --help' shows a command's options.\n"
    "Passwords are read without echo from a terminal, otherwise one a line from\n"
    "standard input (for merge, or from the descriptor --password-fd names).\n"
    "Exit codes: 0 done, 1 wrong password (for merge --base also a conflict kept\n"
    "twice), 2 usage error (also a refused new password or field), 3 unreadable,\n"
    "malformed or unwritable file or output, a file changed by another program\n"
    "meanwhile, a full document, an account the export format cannot carry or no\n"
    "clipboard, 4 account not found.\n"
    "\n"
    "What a .kmd file protects against: a casual look. Not against someone who has\n"
    "the file: its enciphering is weak by today's standards, and with a copy and\n"
    "some patience anyone can read every account. A sealed document (FILE.kmd.age,\n"
    "made by 'kmtool seal') holds it in the age format (scrypt, ChaCha20-Poly1305):\n"
    "safe against someone who has the file, as far as its password is hard to guess.\n"
    "To move to a modern keeper (KeePassXC; it asks the new database's password):\n"
    "  (umask 077; kmtool export F.kmd --format keepass-xml >F.xml && keepassxc-cli import -p F.xml F.kdbx); rm -f "
    "F.xml\n";

} // namespace

// A single list for the life of the program, so the returned reference stays valid. It also serves
// as the choices of --field, and an error message names the fields in this order.
const QStringList& FieldNames()
{
    static const QStringList names = {QStringLiteral("account"), QStringLiteral("user"), QStringLiteral("password"),
                                      QStringLiteral("url"), QStringLiteral("description")};
    return names;
}

const QList<CommandSpec>& Commands()
{
    // Built at the first call and constant from then on, which is what lets FindCommand return
    // pointers into it.
    static const QList<CommandSpec> commands = MakeCommands();
    return commands;
}

// Looks for the exact name, letter case included, and returns null when no command has it. The
// pointer belongs to the table and must not be deleted.
const CommandSpec* FindCommand(const QString& name)
{
    for (const CommandSpec& c : Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// The arguments must hold only what follows the command's name, or the name would count as
// positional. The walk goes on after an error, so a --help in a later argument is still noticed,
// while the first error is the one kept.
ParsedArguments ParseArguments(const CommandSpec& command, const QStringList& arguments)
{
    ParsedArguments parsed;
    auto byLong = [&](const QString& name) -> const OptionSpec* {
        for (const OptionSpec& o : command.options)
            if (o.name == name)
                return &o;
        return nullptr;
    };
    auto byShort = [&](QChar c) -> const OptionSpec* {
        for (const OptionSpec& o : command.options)
            if (o.shortName && QLatin1Char(o.shortName) == c)
                return &o;
        return nullptr;
    };
    // Digits 0 to 9 only and at least one: "12" passes, while "", "-5" and "+5" do not. The size
    // of the number is not looked at.
    auto isNumber = [](const QString& s) {
        return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    auto fail = [&](const QString& text) {
        if (parsed.error.isEmpty())
            parsed.error = text;
    };
    // Checks a value against the option's few choices.
    auto take = [&](const OptionSpec& o, const QString& shown, const QString& value) {
        // With checkChoices false, as for export's --format, the list of choices is not enforced
        // and the command gets the value as typed.
        if (o.checkChoices && !o.choices.isEmpty() && !o.choices.contains(value)) {
            // The last choice is split off before the join, so --prefer x gives "--prefer takes
            // this or other". The sentence needs at least two choices.
            QStringList quoted = o.choices;
            const QString last = quoted.takeLast();
            fail(QCoreApplication::translate("kmtool", "%1 takes %2 or %3")
                     .arg(shown, quoted.join(QStringLiteral(", ")), last));
        }
        // Stored even when the check failed, so a caller must look at error before using the
        // values.
        parsed.values.insert(o.name, value);
    };

    bool optionsEnd = false;
    // An index rather than a range loop, since an option that takes the next argument as its value
    // steps i past it.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A lone "-" and an empty argument count as positional, and so does everything after "--",
        // which lets an account name begin with a dash.
        if (optionsEnd || a == QLatin1String("-") || !a.startsWith(u'-')) {
            parsed.positional.append(a);
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            const qsizetype eq = a.indexOf(u'=');
            // For "--field=url" eq is 7, so the name is the 5 characters from 2, "field", and the
            // value starts at 8. Without a "=" the length -1 takes the rest. Only the first "="
            // splits, so a web address given as value may hold more of them.
            const QString name = a.mid(2, eq < 0 ? -1 : eq - 2);
            const OptionSpec* o = byLong(name);
            const QString shown = QStringLiteral("--") + name;
            if (!o) {
                // The text after "=" is left out of the message, so a value typed there is not
                // echoed.
                fail(QCoreApplication::translate("kmtool", "unknown option '%1'").arg(eq < 0 ? a : a.left(eq)));
            } else if (o->kind == Kind::Flag) {
                if (eq >= 0)
                    fail(QCoreApplication::translate("kmtool", "%1 takes no value").arg(shown));
                // A flag has no value to store; the entry itself marks it as given.
                parsed.values.insert(o->name, QString());
            } else if (eq >= 0) {
                take(*o, shown, a.mid(eq + 1));
            } else if (o->kind == Kind::OptionalNumber) {
                // The next argument is taken only if it is all digits. In "add F.kmd --generate
                // 2024" that makes 2024 the length and leaves ACCOUNT missing; "add F.kmd
                // --generate -- 2024" makes it the name.
                parsed.values.insert(o->name, i + 1 < arguments.size() && isNumber(arguments[i + 1]) ? arguments[++i]
                                                                                                     : QString());
            } else if (i + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like: "--user -x" sets the user
                // name to -x.
                take(*o, shown, arguments[++i]);
            } else {
                fail(QCoreApplication::translate("kmtool", "%1 needs a value").arg(shown));
            }
            if (o && o->name == kHelp.name)
                parsed.help = true;
        } else {
            // One or more short options; one that takes a value ends the group.
            for (qsizetype k = 1; k < a.size(); ++k) {
                // In "edit -pg12" p is a flag and the walk goes on, then g takes the rest of the
                // group, 12, as its number.
                const OptionSpec* o = byShort(a[k]);
                if (!o) {
                    // The letters behind an unknown one are not read, so an h among them does not
                    // ask for help.
                    fail(QCoreApplication::translate("kmtool", "unknown option '-%1'").arg(a[k]));
                    break;
                }
                const QString shown = QStringLiteral("-%1").arg(a[k]);
                if (o->name == kHelp.name)
                    parsed.help = true;
                if (o->kind == Kind::Flag) {
                    parsed.values.insert(o->name, QString());
                    continue;
                }
                // Empty when the letter is the last of its argument. A "=" is no separator here:
                // "-f=url" gives the value "=url".
                const QString rest = a.mid(k + 1);
                if (o->kind == Kind::OptionalNumber) {
                    // Attached text must be a number, as in -g12. With nothing attached a
                    // following number is taken, and otherwise the empty rest is stored, which
                    // stands for no number given.
                    if (!rest.isEmpty() && !isNumber(rest))
                        fail(QCoreApplication::translate("kmtool", "%1 takes a number").arg(shown));
                    else if (rest.isEmpty() && i + 1 < arguments.size() && isNumber(arguments[i + 1]))
                        parsed.values.insert(o->name, arguments[++i]);
                    else
                        parsed.values.insert(o->name, rest);
                } else if (!rest.isEmpty()) {
                    take(*o, shown, rest);
                } else if (i + 1 < arguments.size()) {
                    take(*o, shown, arguments[++i]);
                } else {
                    fail(QCoreApplication::translate("kmtool", "%1 needs a value").arg(shown));
                }
                break;
            }
        }
    }
    // Checked last and only without an earlier error. "show --help" has no positional arguments
    // and so sets error along with help; a caller has to test help first. The table only marks the
    // error text for translation, and the lookup happens here by that same text.
    if (parsed.error.isEmpty()
        && (parsed.positional.size() < command.minArguments || parsed.positional.size() > command.maxArguments))
        parsed.error = QCoreApplication::translate("kmtool", command.argumentsError.toUtf8().constData());
    return parsed;
}

QString GeneralHelp()
{
    QString text = QStringLiteral("Usage: kmtool COMMAND ...\n\n");
    for (const CommandSpec& c : Commands()) {
        // The trim drops the space left behind by a command without arguments, generate.
        const QString title = (c.name + u' ' + c.arguments).trimmed();
        // The -24 pads on the right to 24 columns: "search FILE TEXT" has 16 characters and gets 8
        // spaces. A longer title is not cut, it pushes its summary to the right. The second arg
        // call scans the text again, so a title must hold no marker such as %1.
        text += QStringLiteral("  %1  %2\n").arg(title, -24).arg(c.summary);
    }
    text += QStringLiteral("  %1  %2\n")
                .arg(QStringLiteral("--help | --version"), -24)
                .arg(QStringLiteral("this help, the version"));
    return text + QString::fromUtf8(kGeneralEnd);
}

// The description is printed with the line breaks it has in the table; only the options' help is
// wrapped.
QString CommandHelp(const CommandSpec& command)
{
    QString text =
        QStringLiteral("Usage: kmtool %1 [OPTIONS]\n").arg((command.name + u' ' + command.arguments).trimmed());
    text += command.description + u'\n';
    text += QStringLiteral("\nOptions:\n");
    // A row is two spaces, the title padded to 24, two more spaces and the text, so 80 - 24 - 4 =
    // 52 characters are left for the text.
    constexpr int kTitle = 24, kLine = 80;
    for (const OptionSpec& o : command.options) {
        const QString title = OptionTitle(o);
        // The help text wrapped at words into the column beside the titles.
        QStringList lines{QString()};
        // The list starts with one empty string, so last() and takeFirst() have an element even if
        // the help is empty.
        for (const QString& word : o.help.split(u' ')) {
            // The 1 is the space before the word: a line of 47 takes a word of 4 (52) but not one
            // of 5 (53). An empty line takes any word, so one longer than 52 gets its own line
            // uncut.
            if (!lines.last().isEmpty() && lines.last().size() + 1 + word.size() > kLine - kTitle - 4)
                lines.append(QString());
            lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        text += QStringLiteral("  %1  %2\n").arg(title, -kTitle).arg(lines.takeFirst());
        // The line beside the title has already been taken out; the rest are indented by 28 spaces
        // to sit below it.
        for (const QString& line : lines)
            text += QString(kTitle + 4, u' ') + line + u'\n';
    }
    return text;
}

// Gives the hint for a usage error; an empty name, when there is no command to point to, gives the
// general one.
QString TryHelp(const QString& command)
{
    return command.isEmpty() ? QCoreApplication::translate("kmtool", "Try 'kmtool --help'.")
                             : QCoreApplication::translate("kmtool", "Try 'kmtool %1 --help'.").arg(command);
}
