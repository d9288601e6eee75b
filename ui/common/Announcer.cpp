#include "common/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// An invisible child of the window whose showing a screen reader speaks:
// Qt 6.4 has no announcement event, and the bus drops its alert events, but
// a notification that appears is read out by its name.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("Announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
    }
};

QAccessibleInterface* MakeNotification(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer"))
        if (auto* widget = qobject_cast<QWidget*>(object))
            return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

Announcer* AnnouncerOf(QWidget* near, bool make)
{
    if (!near)
        return nullptr;
    QWidget* window = near->window();
    auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer && make) {
        static const bool installed = [] {
            QAccessible::installFactory(&MakeNotification);
            return true;
        }();
        (void)installed;
        announcer = new Announcer(window);
        announcer->hide();
    }
    return announcer;
}

} // namespace

void Announce(QWidget* near, const QString& text)
{
    Announcer* announcer = AnnouncerOf(near, true);
    if (!announcer || text.isEmpty())
        return;
    // Each announcement appears anew, so the same words twice are said twice.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
    announcer->lower();
}

QString LastAnnouncement(QWidget* near)
{
    const Announcer* announcer = AnnouncerOf(near, false);
    return announcer ? announcer->accessibleName() : QString();
}

#include "Announcer.moc"
