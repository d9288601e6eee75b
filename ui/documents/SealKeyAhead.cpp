#include "documents/SealKeyAhead.h"

void SealKeyAhead::Start(const QByteArray& password)
{
    Forget();
    if (password.isEmpty())
        return;
    // A deep copy: the thread's own, wiped when it is done.
    running_ = std::async(std::launch::async, [copy = QByteArray(password.constData(), password.size())]() mutable {
        SealedFile::SealKey key = SealedFile::SealKey::Derive(copy);
        copy.fill('\0');
        return key;
    });
}

SealedFile::SealKey SealKeyAhead::Take(const QByteArray& password)
{
    if (!running_.valid())
        return {};
    SealedFile::SealKey key = running_.get();
    if (!key.IsFor(password))
        key.Wipe();
    return key;
}

void SealKeyAhead::Forget()
{
    if (running_.valid())
        running_.get().Wipe();
}
