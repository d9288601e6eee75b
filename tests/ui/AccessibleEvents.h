#pragma once

// What the accessibility bus would receive: while a recorder lives, the
// program's event screen is installed on top of it, in place of the
// platform's bridge. Qt makes events only while a bridge is active, so the
// cases run on a real display with the accessibility bus (bus_main.cpp).

#include "common/HiddenText.h"

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

struct SentTextEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
    QString inserted;
    QString removed;
};

class AccessibleEvents {
public:
    AccessibleEvents()
    {
        sent().clear();
        QAccessible::installUpdateHandler(&Record);
        KeepHiddenTextOffTheBus();
    }
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        sent().clear();
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // The text events sent for object so far, in order.
    QList<SentTextEvent> TextEventsOf(const QObject* object) const
    {
        QList<SentTextEvent> out;
        for (const SentTextEvent& e : sent())
            if (e.object == object)
                out << e;
        return out;
    }
    // Every text the events for object carried, inserted and removed, joined.
    QString TextsOf(const QObject* object) const
    {
        QString out;
        for (const SentTextEvent& e : TextEventsOf(object))
            out += e.inserted + e.removed;
        return out;
    }
    void Clear() { sent().clear(); }

private:
    static QList<SentTextEvent>& sent()
    {
        static QList<SentTextEvent> events;
        return events;
    }
    static void Record(QAccessibleEvent* event)
    {
        QObject* object = event->object();
        switch (event->type()) {
        case QAccessible::TextInserted:
            sent() << SentTextEvent{
                event->type(), object, static_cast<QAccessibleTextInsertEvent*>(event)->textInserted(), {}};
            break;
        case QAccessible::TextRemoved:
            sent() << SentTextEvent{
                event->type(), object, {}, static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved()};
            break;
        case QAccessible::TextUpdated: {
            const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
            sent() << SentTextEvent{event->type(), object, e->textInserted(), e->textRemoved()};
            break;
        }
        default: break;
        }
    }
};
