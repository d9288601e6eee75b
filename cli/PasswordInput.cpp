/*
 * Asks for one line from a descriptor or standard input, taking a named descriptor first, then a
 * terminal on standard input, then plain input. On a terminal the prompt goes to standard error
 * and EchoOff hides the typing until it leaves scope. ReadLine serves the named descriptor and
 * std::getline serves standard input; both report whether a line was had, and Ask turns that into
 * text or nullopt.
 */
#include "cli/PasswordInput.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        // tcgetattr fails for -1 or for a descriptor that is no terminal; active_ then stays false
        // and the destructor changes nothing.
        if (tcgetattr(fd_, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards input typed but not yet read.
            active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (active_)
            tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    // A copy would restore the terminal a second time.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

// One line of fd, read a byte at a time so that nothing past it is taken.
bool ReadLine(int fd, std::string& line)
{
    char c = 0;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        // A signal can interrupt the read before a byte arrives; that is not the end of input.
        if (n < 0 && errno == EINTR)
            continue;
        // A last line without a line break still counts: "ab" then end of input gives "ab", while
        // end of input at once gives false.
        if (n <= 0)
            return any;
        any = true;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
}

} // namespace

std::optional<QString> PasswordInput::Ask(const QString& prompt)
{
    std::string line;
    bool got = false;
    if (fd_ >= 0) {
        // A descriptor that is a terminal is asked as standard input is.
        const bool terminal = isatty(fd_);
        if (terminal)
            std::cerr << prompt.toStdString() << std::flush;
        EchoOff quiet(terminal ? fd_ : -1);
        got = ReadLine(fd_, line);
        // The user's Enter was not echoed, so the cursor still stands on the prompt's line.
        if (terminal)
            std::cerr << '\n';
    } else if (isatty(STDIN_FILENO)) {
        std::cerr << prompt.toStdString() << std::flush;
        EchoOff quiet(STDIN_FILENO);
        got = bool(std::getline(std::cin, line));
        std::cerr << '\n';
    } else {
        got = bool(std::getline(std::cin, line));
    }
    if (!got)
        return std::nullopt;
    // Input with CRLF line ends leaves the '\r' behind, which would otherwise become part of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    // text holds its own copy by now, so the buffer can be overwritten.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}
