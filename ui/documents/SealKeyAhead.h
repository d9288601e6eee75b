#pragma once

#include "core/SealedFile.h"

#include <QByteArray>

#include <chrono>
#include <future>

// The next sealed save's key, derived off the window's thread after an open
// and after each save, so the save itself does not wait for scrypt. One key
// at a time; it seals one file only.
class SealKeyAhead {
public:
    SealKeyAhead() = default;
    SealKeyAhead(const SealKeyAhead&) = delete;
    SealKeyAhead& operator=(const SealKeyAhead&) = delete;
    ~SealKeyAhead() { Forget(); }

    // Starts deriving a key for password; one already made or on its way is
    // dropped.
    void Start(const QByteArray& password);
    // The key for password: the one ready, or the one on its way when it is
    // done. Not valid when none was started for this password.
    SealedFile::SealKey Take(const QByteArray& password);
    // Drops the key, waiting for a derivation on its way (the document was
    // closed: no key stays behind).
    void Forget();
    // Whether a key was started and not yet taken or dropped.
    bool Pending() const { return running_.valid(); }
    // Whether a key was started and is done.
    bool Ready() const
    {
        return running_.valid() && running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    std::future<SealedFile::SealKey> running_;
};
