#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// kmtool's commands and their options, written once: the parser, the help
// texts and the completion scripts all derive from this table.

struct OptionSpec {
    enum Kind {
        Flag,
        Value,
        // A number that may follow the option; "--name=N" or a next argument of digits.
        OptionalNumber,
    };
    OptionSpec(QString name, char shortName, Kind kind, QString valueName, QString help, QStringList choices = {},
               bool checkChoices = true)
        : name(std::move(name)), shortName(shortName), kind(kind), valueName(std::move(valueName)),
          help(std::move(help)), choices(std::move(choices)), checkChoices(checkChoices)
    {
    }
    QString name;       // without the leading "--"
    char shortName = 0; // 0: none
    Kind kind = Flag;
    QString valueName; // as the help shows it: "N", "U"
    QString help;
    QStringList choices;      // the values a Value may take, when it is one of a few
    bool checkChoices = true; // false: the command checks the value and words the refusal itself
};

struct CommandSpec {
    QString name;
    QString arguments; // "FILE ACCOUNT"
    QString summary;   // one line for the general help
    QString description;
    QList<OptionSpec> options;
    int minArguments = 0;
    int maxArguments = 0;
    QString argumentsError; // "list takes one FILE"
};

const QList<CommandSpec>& Commands();
const CommandSpec* FindCommand(const QString& name);

// The five fields by the names --field takes.
const QStringList& FieldNames();

struct ParsedArguments {
    QStringList positional;
    QHash<QString, QString> values; // option name to its value ("" for a flag or an absent number)
    bool help = false;
    QString error; // a usage error's first line; empty when parsed

    bool Has(const QString& option) const { return values.contains(option); }
    QString Value(const QString& option) const { return values.value(option); }
};

// GNU style: "--name value", "--name=value", "-n value", "-nvalue", flags
// grouped ("-yh"), "--" ending the options. "--help" wins over every error.
ParsedArguments ParseArguments(const CommandSpec& command, const QStringList& arguments);

QString GeneralHelp();
QString CommandHelp(const CommandSpec& command);
// The usage error's second line, naming the help to read.
QString TryHelp(const QString& command);
