#pragma once

#include "core/SealedFile.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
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
    // The same once the window has drawn what it was asked to draw so far:
    // scrypt maps and fills its 256 MiB in one call that holds the process's
    // memory map, and a paint needing memory meanwhile waits (a tenth of a
    // second after an open).
    void StartAfterPaints(const QByteArray& password);
    // The key for password: the one ready, or the one on its way when it is
    // done. Not valid when none was started for this password.
    SealedFile::SealKey Take(const QByteArray& password);
    // Drops the key, waiting for a derivation on its way (the document was
    // closed: no key stays behind).
    void Forget();
    // Whether a key was started (or waits to start) and not yet taken or dropped.
    bool Pending() const { return running_.valid() || !waiting_.isEmpty(); }
    // Whether its derivation runs or has run.
    bool Started() const { return running_.valid(); }
    // Whether a key was started and is done.
    bool Ready() const
    {
        return running_.valid() && running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    // Receives the start, posted behind the paints asked for before it.
    class Poster : public QObject {
    public:
        std::function<void(quint64)> start;
        bool event(QEvent* event) override;
    };
    void StartWaiting();

    std::future<SealedFile::SealKey> running_;
    // The password of the start waiting for the paints (this copy only).
    QByteArray waiting_;
    quint64 posted_ = 0;
    Poster poster_;
};
