#include "common/HiddenText.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

constexpr QChar kBullet(0x25CF);

// The handler that was there before ours, if any; without one Qt hands the
// events to the platform's bridge itself.
QAccessible::UpdateHandler next = nullptr;

void Screen(QAccessibleEvent* event);

void Forward(QAccessibleEvent* event)
{
    if (next) {
        next(event);
        return;
    }
    // Qt has applied a table's model change to the table before it asked us,
    // and would apply it a second time; the Linux bridge sends nothing for it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // Only with no handler installed does Qt give an event to the platform's
    // bridge: ours steps aside for the one call.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Screen);
}

QString Bullets(const QString& text) { return QString(text.size(), kBullet); }

void Screen(QAccessibleEvent* event)
{
    QObject* object = event->object();
    if (!object)
        if (QAccessibleInterface* iface = event->accessibleInterface())
            object = iface->object();
    const auto type = event->type();
    const bool textChange =
        type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated;
    if (!textChange || !HidesItsText(object)) {
        Forward(event);
        return;
    }
    if (static_cast<const QLineEdit*>(object)->echoMode() == QLineEdit::NoEcho)
        return;
    if (type == QAccessible::TextInserted) {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(object, e->changePosition(), Bullets(e->textInserted()));
        Forward(&masked);
    } else if (type == QAccessible::TextRemoved) {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(object, e->changePosition(), Bullets(e->textRemoved()));
        Forward(&masked);
    } else {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(object, e->changePosition(), Bullets(e->textRemoved()),
                                          Bullets(e->textInserted()));
        Forward(&masked);
    }
}

} // namespace

bool HidesItsText(const QObject* object)
{
    const auto* edit = qobject_cast<const QLineEdit*>(object);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

void KeepHiddenTextOffTheBus()
{
    // A second call keeps the handler found by the first.
    if (const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&Screen); previous != &Screen)
        next = previous;
}
