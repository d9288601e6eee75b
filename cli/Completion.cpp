// completion bash|zsh|fish: the scripts are written from the table of
// commands and options, so they never fall behind the parser.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Kmtool.h"

#include <QCoreApplication>

using namespace KmtoolExit;

namespace {

// Spells a command's options as they are typed, in table order: an option named field with the
// letter f gives --field and -f. A shortName of zero means there is no short form.
QStringList Words(const CommandSpec& c)
{
    QStringList words;
    for (const OptionSpec& o : c.options) {
        words.append(QStringLiteral("--") + o.name);
        if (o.shortName)
            words.append(QStringLiteral("-%1").arg(QLatin1Char(o.shortName)));
    }
    return words;
}

// The values the completion offers after an option that takes one.
QStringList ValueChoices(const CommandSpec& c, const OptionSpec& o)
{
    // The shell names are an argument of this command, not the value of an option; each script
    // adds them in a line of its own.
    if (c.name == QLatin1String("completion"))
        return {};
    return o.choices;
}

// Collects one case branch per option that takes a value and one per command. The script's first
// case looks at the command and the word before the cursor, the second at the command alone.
QString Bash()
{
    QString commands;
    for (const CommandSpec& c : Commands())
        commands += c.name + u' ';
    QString values, options;
    for (const CommandSpec& c : Commands()) {
        for (const OptionSpec& o : c.options) {
            if (o.kind != OptionSpec::Value)
                continue;
            QString pattern = QStringLiteral("\"%1 --%2\"").arg(c.name, o.name);
            if (o.shortName)
                pattern += QStringLiteral("|\"%1 -%2\"").arg(c.name).arg(QLatin1Char(o.shortName));
            // Without choices the word list is empty, so COMPREPLY is too and -o default makes
            // bash fall back to file names. The return keeps option names from being offered where
            // a value belongs.
            values += QStringLiteral("    %1) COMPREPLY=($(compgen -W \"%2\" -- \"$cur\")); return ;;\n")
                          .arg(pattern, ValueChoices(c, o).join(u' '));
        }
        // A command without options needs its branch too: falling to *) would return, and for
        // completion the script would not reach the line that offers the shell names.
        options += QStringLiteral("    %1) options=\"%2\" ;;\n").arg(c.name, Words(c).join(u' '));
    }
    // commands ends in a space, so --help can follow %1 directly. The single arg call fills all
    // three places in one pass; a percent sign in an inserted text is not taken for a place.
    return QStringLiteral("# bash completion for kmtool\n"
                          "_kmtool() {\n"
                          "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} options\n"
                          "  if ((COMP_CWORD == 1)); then\n"
                          "    COMPREPLY=($(compgen -W \"%1--help --version\" -- \"$cur\"))\n"
                          "    return\n"
                          "  fi\n"
                          "  local command=${COMP_WORDS[1]}\n"
                          "  case \"$command $prev\" in\n"
                          "%2"
                          "  esac\n"
                          "  case \"$command\" in\n"
                          "%3"
                          "    *) return ;;\n"
                          "  esac\n"
                          "  if [[ $cur == -* ]]; then\n"
                          "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
                          "  elif [[ $command == completion ]]; then\n"
                          "    COMPREPLY=($(compgen -W \"bash zsh fish\" -- \"$cur\"))\n"
                          "  fi\n"
                          "}\n"
                          "complete -o default -F _kmtool kmtool\n")
        .arg(commands, values, options);
}

// Text inside single quotes, as the shell and zsh's specs read it.
QString ZshText(QString text)
{
    text.replace(u'\n', u' ');
    // The quoted text is closed, an escaped quote added and the quoting opened again, so it's
    // [a:b] ends up as it'\''s \[a\:b\]. Brackets and colons are escaped because they separate the
    // parts of a spec.
    text.replace(QLatin1String("'"), QLatin1String("'\\''"));
    text.replace(u'[', QLatin1String("\\["));
    text.replace(u']', QLatin1String("\\]"));
    text.replace(u':', QLatin1String("\\:"));
    return text;
}

QString Zsh()
{
    QString commands, cases;
    for (const CommandSpec& c : Commands()) {
        commands += QStringLiteral("    '%1:%2'\n").arg(c.name, ZshText(c.summary));
        QString specs;
        for (const OptionSpec& o : c.options) {
            QString names = QStringLiteral("--") + o.name;
            QString exclusion = names;
            if (o.shortName) {
                // The exclusion names both spellings, so zsh stops offering either once one is
                // typed. The braces end up outside the single quotes of the spec, where zsh
                // expands them into one spec per spelling.
                exclusion = QStringLiteral("-%1 --%2").arg(QLatin1Char(o.shortName)).arg(o.name);
                names = QStringLiteral("{-%1,--%2}").arg(QLatin1Char(o.shortName)).arg(o.name);
            }
            QString action;
            if (o.kind == OptionSpec::Value) {
                const QStringList choices = ValueChoices(c, o);
                // Choices a and b for a value N give :N:(a b). With no choices the action is a
                // single space, which tells _arguments that a value is required but nothing can be
                // offered.
                action = QStringLiteral(":%1:%2").arg(
                    ZshText(o.valueName), choices.isEmpty() ? QStringLiteral(" ") : u'(' + choices.join(u' ') + u')');
            }
            specs += QStringLiteral(" \\\n        '(%1)'%2'[%3]%4'").arg(exclusion, names, ZshText(o.help), action);
        }
        const QString rest = c.name == QLatin1String("completion") ? QStringLiteral("'1:shell:(bash zsh fish)'")
                             : c.maxArguments                      ? QStringLiteral("'*:file:_files'")
                                                                   : QString();
        cases += QStringLiteral("    %1)\n      _arguments -s%2 %3 ;;\n").arg(c.name, specs, rest);
    }
    // At position 2 the command itself is being typed. After that, shift and CURRENT-- together
    // drop kmtool from the words, so that _arguments sees the command as word 1 and counts
    // arguments from there.
    return QStringLiteral("#compdef kmtool\n"
                          "# zsh completion for kmtool\n"
                          "_kmtool() {\n"
                          "  local -a commands\n"
                          "  commands=(\n"
                          "%1"
                          "  )\n"
                          "  if ((CURRENT == 2)); then\n"
                          "    _describe command commands\n"
                          "    return\n"
                          "  fi\n"
                          "  shift words\n"
                          "  ((CURRENT--))\n"
                          "  case $words[1] in\n"
                          "%2"
                          "  esac\n"
                          "}\n"
                          "_kmtool \"$@\"\n")
        .arg(commands, cases);
}

QString FishText(QString text)
{
    text.replace(u'\n', u' ');
    // Backslashes are doubled before the quotes are escaped. The other way round, the backslash
    // put before a quote would itself be doubled, and the quote would end the text early.
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + text + u'\'';
}

QString Fish()
{
    // The first line turns file names off for the whole tool; the last one turns them on again,
    // with -F, for the commands gathered in withFiles.
    QString text = QStringLiteral("# fish completion for kmtool\n"
                                  "complete -c kmtool -f\n");
    QStringList withFiles;
    for (const CommandSpec& c : Commands()) {
        text += QStringLiteral("complete -c kmtool -n __fish_use_subcommand -a %1 -d %2\n")
                    .arg(c.name, FishText(c.summary));
        if (c.maxArguments && c.name != QLatin1String("completion"))
            withFiles.append(c.name);
        for (const OptionSpec& o : c.options) {
            QString line =
                QStringLiteral("complete -c kmtool -n '__fish_seen_subcommand_from %1' -l %2").arg(c.name, o.name);
            if (o.shortName)
                line += QStringLiteral(" -s %1").arg(QLatin1Char(o.shortName));
            if (o.kind == OptionSpec::Value) {
                const QStringList choices = ValueChoices(c, o);
                // -r only says that a value must follow; -x also rules out file names, which fits
                // a fixed list.
                line += choices.isEmpty() ? QStringLiteral(" -r")
                                          : QStringLiteral(" -x -a ") + FishText(choices.join(u' '));
            }
            text += line + QStringLiteral(" -d ") + FishText(o.help) + u'\n';
        }
    }
    text += QStringLiteral("complete -c kmtool -n '__fish_seen_subcommand_from completion' -a 'bash zsh fish'\n");
    text += QStringLiteral("complete -c kmtool -n '__fish_seen_subcommand_from %1' -F\n").arg(withFiles.join(u' '));
    return text;
}

} // namespace

int Completion(const ParsedArguments& parsed)
{
    // Read without a size check, so a call must arrive with at least one positional argument.
    const QString shell = parsed.positional[0];
    if (shell == QLatin1String("bash"))
        Out(Bash());
    else if (shell == QLatin1String("zsh"))
        Out(Zsh());
    else if (shell == QLatin1String("fish"))
        Out(Fish());
    else
        return UsageError(QStringLiteral("completion"),
                          QCoreApplication::translate("kmtool", "completion takes bash, zsh or fish"));
    return Done;
}
