#pragma once

// Runs the real kmtool binary as other tools call it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// kmtool speaks the language of the locale it runs in, and the system's
// reasons come in that language too. These tests compare its English texts,
// so every program they start runs in C.UTF-8 whatever the caller's locale;
// a case that wants another language sets it for its own process.
inline const bool kProgramsRunInEnglish = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    return true;
}();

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

// kmtool with its standard input on a new terminal, as a user at a shell runs
// it: the prompts come on standard error, and each answer is typed only once
// kmtool asks for it with echo off, so the test knows what it has read.
class KmtoolAtTerminal {
public:
    explicit KmtoolAtTerminal(const QStringList& args)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        const QByteArray slave = ::ptsname(master_);
        p_.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDIN_FILENO);
        });
        p_.start(QStringLiteral(KMTOOL_PATH), args);
        EXPECT_TRUE(p_.waitForStarted(10000));
    }
    ~KmtoolAtTerminal()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
        ::close(master_);
    }
    KmtoolAtTerminal(const KmtoolAtTerminal&) = delete;
    KmtoolAtTerminal& operator=(const KmtoolAtTerminal&) = delete;

    // Waits for the next prompt and types line at it.
    bool Answer(const QByteArray& prompt, const QByteArray& line)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            err_ += p_.readAllStandardError();
            const qsizetype at = err_.indexOf(prompt, seen_);
            termios t{};
            if (at >= 0 && ::tcgetattr(master_, &t) == 0 && !(t.c_lflag & ECHO)) {
                seen_ = at + prompt.size();
                const QByteArray typed = line + '\n';
                return ::write(master_, typed.constData(), size_t(typed.size())) == typed.size();
            }
            if (p_.state() == QProcess::NotRunning)
                break;
            p_.waitForReadyRead(20);
        }
        ADD_FAILURE() << "no prompt '" << prompt.constData() << "'; standard error: " << err_.constData();
        return false;
    }

    Outcome Finish()
    {
        EXPECT_TRUE(p_.waitForFinished(30000));
        err_ += p_.readAllStandardError();
        return {p_.exitCode(), p_.readAllStandardOutput(), err_};
    }

private:
    QProcess p_;
    int master_ = -1;
    QByteArray err_;
    qsizetype seen_ = 0;
};
