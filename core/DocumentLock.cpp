#include "core/DocumentLock.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void Pause(std::chrono::milliseconds ms)
{
    timespec t{time_t(ms.count() / 1000), long(ms.count() % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

} // namespace

DocumentLock::DocumentLock(const QByteArray& folder, std::chrono::milliseconds wait)
{
    fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // flock cannot wait with a time limit: it is tried again at short
    // intervals, since a holder keeps it only for one write of one file.
    const QDeadlineTimer deadline(wait);
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Held;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // No locks on this file system (ENOLCK, EOPNOTSUPP, or EBADF where
            // they are emulated with record locks that need a writable file).
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (deadline.hasExpired()) {
            state_ = State::Busy;
            return;
        }
        Pause(std::min(pause, std::chrono::milliseconds(deadline.remainingTime() + 1)));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

DocumentLock::~DocumentLock()
{
    // Closing the folder lets the lock go.
    if (fd_ >= 0)
        ::close(fd_);
}
