#include "documents/SealKeyAhead.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

void Wipe(QByteArray& password)
{
    password.fill('\0');
    password.clear();
}

class StartEvent : public QEvent {
public:
    explicit StartEvent(quint64 number) : QEvent(QEvent::User), number(number) {}
    const quint64 number;
};

} // namespace

bool SealKeyAhead::Poster::event(QEvent* event)
{
    if (event->type() != QEvent::User)
        return QObject::event(event);
    start(static_cast<StartEvent*>(event)->number);
    return true;
}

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

void SealKeyAhead::StartAfterPaints(const QByteArray& password)
{
    Forget();
    if (password.isEmpty())
        return;
    waiting_ = QByteArray(password.constData(), password.size());
    poster_.start = [this](quint64 number) {
        // Only the latest start, if nothing took or dropped it since.
        if (number == posted_)
            StartWaiting();
    };
    // At a widget's paint request's own priority: handled after the paints
    // asked for before it, in their order.
    QCoreApplication::postEvent(&poster_, new StartEvent(++posted_), Qt::LowEventPriority);
}

void SealKeyAhead::StartWaiting()
{
    if (waiting_.isEmpty())
        return;
    QByteArray password = std::exchange(waiting_, {});
    Start(password);
    Wipe(password);
}

SealedFile::SealKey SealKeyAhead::Take(const QByteArray& password)
{
    // Still waiting for the paints: the save needs it now.
    StartWaiting();
    if (!running_.valid())
        return {};
    SealedFile::SealKey key = running_.get();
    if (!key.IsFor(password))
        key.Wipe();
    return key;
}

void SealKeyAhead::Forget()
{
    Wipe(waiting_);
    if (running_.valid())
        running_.get().Wipe();
}
