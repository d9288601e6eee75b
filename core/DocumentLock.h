#pragma once

#include <QByteArray>

#include <chrono>

// The lock every writer of this program takes from its last look at a file
// to its rename: flock(LOCK_EX) on the folder that holds the file. A folder
// lock leaves no file behind for a sync program to carry to another machine,
// never stands in a reader's way (readers take no lock), and the kernel drops
// it when its holder dies, so a crash never leaves a folder locked.
class DocumentLock {
public:
    // How long a writer waits for another to finish before it gives up.
    static constexpr std::chrono::milliseconds kWait{10000};

    enum class State {
        Held,
        // Another writer kept it for the whole wait.
        Busy,
        // The folder could not be opened, or its file system cannot lock
        // (some network file systems): the write goes on without the lock, as
        // it would with a writer that takes none.
        Unlocked,
    };

    // Locks folder (an existing folder's path, links already resolved),
    // waiting at most wait for another holder to let go.
    explicit DocumentLock(const QByteArray& folder, std::chrono::milliseconds wait = kWait);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unlocked;
};
