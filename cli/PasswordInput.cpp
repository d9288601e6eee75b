#include "PasswordInput.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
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
        if (n < 0 && errno == EINTR)
            continue;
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
    const bool terminal = fd_ < 0 && isatty(STDIN_FILENO);
    std::string line;
    bool got = false;
    if (fd_ >= 0) {
        got = ReadLine(fd_, line);
    } else if (terminal) {
        std::cerr << prompt.toStdString() << std::flush;
        EchoOff quiet;
        got = bool(std::getline(std::cin, line));
        std::cerr << '\n';
    } else {
        got = bool(std::getline(std::cin, line));
    }
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return text;
}
