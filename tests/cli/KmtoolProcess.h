#pragma once

// Runs the real kmtool binary as other tools call it.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

struct Outcome {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Standard input is input; standard output a pipe unless the caller set the process up otherwise.
inline Outcome RunProcess(QProcess& p, const QString& program, const QStringList& args, const QByteArray& input)
{
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(10000)) << program.toStdString();
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

inline Outcome Kmtool(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    return RunProcess(p, QStringLiteral(KMTOOL_PATH), args, input);
}
