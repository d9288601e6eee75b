// kmtool(1), the README and kmtool's own help name the same commands and
// options; the bash completion completes them.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(KEYMARSH_SOURCE_DIR);

QStringList HelpCommands()
{
    const Outcome help = Kmtool({"--help"});
    QStringList commands;
    // A command is a lower-case word indented by two blanks, with a blank behind it, at the start
    // of any line. Indented lines that begin with a dash do not match.
    static const QRegularExpression line(QStringLiteral("^  ([a-z]+) "), QRegularExpression::MultilineOption);
    for (const auto& m : line.globalMatch(QString::fromUtf8(help.out)))
        commands.append(m.captured(1));
    return commands;
}

QSet<QString> Options(const QString& text)
{
    // The lookbehind keeps dashes inside a word or in a longer run from counting. The match ends
    // before an equals sign, so "--caps=small" gives "--caps".
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QSet<QString> options;
    for (const auto& m : option.globalMatch(text))
        options.insert(m.captured(0));
    return options;
}

// The man page's text with its escapes taken out.
QString ManText()
{
    QString man = QString::fromUtf8(ReadBytes(kSource + "/packaging/man/kmtool.1.in"));
    // roff writes the dashes of an option as escapes; if they stayed in, Options() would not find
    // it.
    return man.replace(QLatin1String("\\-"), QLatin1String("-")).replace(QLatin1String("\\&"), QString());
}

QString ReadmeSection()
{
    const QString readme = QString::fromUtf8(ReadBytes(kSource + "/README.md"));
    const qsizetype start = readme.indexOf(QLatin1String("\n## kmtool\n"));
    // The search starts one character further on, or it would find the section's own heading
    // again.
    const qsizetype end = readme.indexOf(QLatin1String("\n## "), start + 1);
    return readme.mid(start, end - start);
}

TEST(KmtoolDocs, ManPageReadmeAndHelpAgree)
{
    const QStringList commands = HelpCommands();
    // If the pattern stopped matching the help, the list would be empty and the loop below would
    // pass without checking a thing. A known command proves that it still works.
    ASSERT_TRUE(commands.contains("clip")) << commands.join(' ').toStdString();
    const QString man = ManText(), readme = ReadmeSection();
    ASSERT_FALSE(readme.isEmpty());
    // These two belong to kmtool itself; the loop adds those of the commands. The finished set
    // serves the reverse check at the end.
    QSet<QString> helpOptions = {"--help", "--version"};
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(man.contains(".B kmtool " + command + "\n") || man.contains(".B kmtool " + command + " "))
            << "the man page's synopsis lacks it";
        EXPECT_TRUE(man.contains(".BI " + command + " ") || man.contains(".B " + command + "\n"))
            << "the man page does not describe it";
        EXPECT_TRUE(readme.contains("kmtool " + command + " ")) << "the README lacks it";
        const QString help = QString::fromUtf8(Kmtool({command, "--help"}).out);
        for (const QString& option : Options(help)) {
            helpOptions.insert(option);
            if (option == QLatin1String("--help"))
                continue;
            EXPECT_TRUE(man.contains(option)) << option.toStdString() << " is not in the man page";
            EXPECT_TRUE(readme.contains(option)) << option.toStdString() << " is not in the README";
        }
    }
    // And nothing the program does not know.
    for (const QString& option : Options(man) + Options(readme))
        EXPECT_TRUE(helpOptions.contains(option)) << option.toStdString() << " is in no help";
}

// bash gets the program as $1 and the line as $2. The unquoted ($2) splits the line at blanks, and
// a trailing blank adds an empty word, since the cursor then stands on a new one. "kmtool export
// f.kmd -f " thus gives five words and a cursor index of 4. Exit codes 9 and 8 tell a script that
// failed to load from one that registered nothing.
QByteArray Complete(const QString& line)
{
    // The words as bash splits the line, the cursor at its end.
    const QString script = QStringLiteral("source <(\"$1\" completion bash) || exit 9\n"
                                          "complete -p kmtool || exit 8\n"
                                          "COMP_WORDS=($2); [[ $2 == *' ' ]] && COMP_WORDS+=('')\n"
                                          "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                          "_kmtool\n"
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    QProcess p;
    const Outcome r = RunProcess(p, "bash", {"-c", script, "bash", KMTOOL_PATH, line}, {});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    return r.out;
}

TEST(KmtoolDocs, BashCompletesCommandsOptionsAndFields)
{
    // Each result begins with what complete -p prints, the registration of _kmtool; the candidates
    // follow.
    const std::pair<QString, QByteArray> cases[] = {
        {"kmtool se", "complete -o default -F _kmtool kmtool\nsearch\nseal\n"},
        {"kmtool un", "complete -o default -F _kmtool kmtool\nunseal\n"},
        {"kmtool show f.kmd --fi", "complete -o default -F _kmtool kmtool\n--field\n"},
        {"kmtool clip f.kmd x --field pa", "complete -o default -F _kmtool kmtool\npassword\n"},
        {"kmtool export f.kmd -f ", "complete -o default -F _kmtool kmtool\ncsv\njson\nkeepass-xml\n"},
        {"kmtool generate --no-", "complete -o default -F _kmtool kmtool\n--no-letters\n--no-numbers\n"},
        {"kmtool completion z", "complete -o default -F _kmtool kmtool\nzsh\n"},
    };
    for (const auto& [line, out] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(Complete(line), out);
    }
}

// fish completes from the script as a user's shell does; zsh reads its script
// without a fault (its completion system needs a terminal to run).
TEST(KmtoolDocs, FishCompletesAndZshReadsItsScript)
{
    // fish prints a candidate, a tab and its description. For --field=pa it gives back the whole
    // word, the option included.
    const std::pair<QString, QByteArray> cases[] = {
        {"kmtool sear", "search\taccounts whose name, user name, URL or description hold TEXT\n"},
        {"kmtool sea", "seal\tFILE sealed into FILE.age (the age format)\n"
                       "search\taccounts whose name, user name, URL or description hold TEXT\n"},
        {"kmtool show f.kmd --fi", "--field\tprint only this field: account, user, password, url or description\n"},
        {"kmtool clip f.kmd x --field=pa",
         "--field=password\tthe field to copy (default: password): account, user, password, url or description\n"},
        {"kmtool completion z", "zsh\n"},
    };
    for (const auto& [line, out] : cases) {
        SCOPED_TRACE(line.toStdString());
        QProcess p;
        const Outcome r = RunProcess(
            p, "fish",
            {"--no-config", "-c", "\"$argv[1]\" completion fish | source; complete -C \"$argv[2]\"", KMTOOL_PATH, line},
            {});
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, out);
    }
    QTemporaryDir scratch;
    QProcess p;
    // zsh -n just parses. Sourcing has to come after compinit, which defines the functions that a
    // completion script registers with; -D keeps it from writing a dump file and -u from asking
    // about insecure directories.
    const Outcome zsh = RunProcess(
        p, "zsh",
        {"-c",
         "\"$1\" completion zsh > \"$2\" && zsh -n \"$2\" && autoload -Uz compinit && compinit -u -D && source \"$2\"",
         "zsh", KMTOOL_PATH, scratch.filePath("_kmtool")},
        {});
    EXPECT_EQ(zsh.code, 0) << zsh.err.constData();
    // zsh can report trouble and still end with 0, so standard error has to be empty too.
    EXPECT_EQ(zsh.err, "");
}

} // namespace
