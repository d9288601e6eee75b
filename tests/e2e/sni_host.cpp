// A desktop that draws tray menus itself, as StatusNotifierItem desktops do:
// it owns the watcher that tray icons register with, reads an icon's menu
// over com.canonical.dbusmenu and clicks its items, on the session bus.
//   sni_host watch LOG          serve as the watcher; each registered item's
//                               service name is appended to LOG ("ready" first)
//   sni_host tip SERVICE        the icon's tip title and its picture's size
//   sni_host menu SERVICE       the menu's top items: "ID LABEL", "-" for a separator
//   sni_host click SERVICE LABEL   clicks the item, as a desktop's menu does
//   sni_host activate SERVICE   a left click on the icon
//   sni_host context SERVICE    a right click on a desktop that asks the
//                               program for its menu instead of drawing it
//                               (swaybar)
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// Items are looked for at this fixed path under the service name given on the command line.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// The D-Bus face of the watcher: the class info sets the interface name, and the slots, signals
// and properties are exported under their C++ names, so renaming one changes what tray icons see.
// Note is a plain method and stays off the bus.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit Watcher(const QString& log) : log_(log) {}
    QStringList items() const { return items_; }
    // Answers yes without waiting for a host to register, so an icon that asks learns that
    // somebody will draw it.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    void Note(const QString& line)
    {
        // Opened and closed for each line, so the line is in the file when Note returns and a test
        // that polls the log can see it. Append mode creates the file if need be.
        QFile f(log_);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        // The name is kept and logged just as the icon sent it; that logged text is the SERVICE
        // the other modes take.
        items_ << service;
        Note(service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QString log_;
    QStringList items_;
};

// Blocks for at most five seconds. A failure is printed to stderr and comes back as an invalid
// QVariant, which callers have to be ready for.
QVariant Property(const QString& service, const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "no %s: %s\n", qPrintable(name), qPrintable(reply.errorMessage()));
        return {};
    }
    // Get answers with a variant around the value, and this takes that layer off.
    return reply.arguments().front().value<QDBusVariant>().variant();
}

QString MenuPath(const QString& service)
{
    const QVariant menu = Property(service, kItemPath, kItemInterface, QStringLiteral("Menu"));
    // Qt may hand over the path already decoded or still as a raw argument, so both forms are
    // handled.
    if (menu.canConvert<QDBusObjectPath>())
        return menu.value<QDBusObjectPath>().path();
    return qvariant_cast<QDBusArgument>(menu).asVariant().value<QDBusObjectPath>().path();
}

struct Item {
    // The number the Event call needs; the label only serves to find it.
    int id = 0;
    QString label;
    bool separator = false;
};

// The layout is (ia{sv}av): an id, its properties, its children as variants
// of the same structure.
QList<Item> TopItems(const QString& service)
{
    const QString path = MenuPath(service);
    if (path.isEmpty())
        return {};
    // Tells the program that the root menu, id 0, is about to open, so it can bring the menu up to
    // date before the layout is fetched. The answer is not needed, but the call waits for it to
    // keep the order.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, kMenuInterface, QStringLiteral("AboutToShow"));
    call << 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    call = QDBusMessage::createMethodCall(service, path, kMenuInterface, QStringLiteral("GetLayout"));
    // Root item 0, depth -1 for the whole tree, and an empty list for all properties.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    // The reply holds a revision number first and the layout second, so fewer than two arguments
    // means an error or a timeout.
    if (reply.arguments().size() < 2) {
        std::fprintf(stderr, "no layout: %s\n", qPrintable(reply.errorMessage()));
        return {};
    }
    // Must be const: on a const QDBusArgument the begin and end calls read, on a non-const one
    // they write. The reads below have to follow the order of the signature.
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProperties;
    QList<Item> items;
    root.beginStructure();
    root >> rootId >> rootProperties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument c = child.variant().value<QDBusArgument>();
        Item item;
        QVariantMap properties;
        c.beginStructure();
        c >> item.id >> properties;
        // The item's own children are left unread, so submenus do not show up in the list.
        c.endStructure();
        // Kept as sent, with any underscore that marks an access key, and the click mode compares
        // it whole.
        item.label = properties.value(QStringLiteral("label")).toString();
        item.separator = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        // The protocol leaves out properties that have their default value, so a missing "visible"
        // counts as true, just as a missing "type" means an ordinary item.
        if (properties.value(QStringLiteral("visible"), true).toBool())
            items << item;
    }
    root.endArray();
    root.endStructure();
    return items;
}

// Sends without waiting: the program answers a click only when the dialog
// the click opened has closed.
int SendAndLeave(const QDBusMessage& message)
{
    if (!QDBusConnection::sessionBus().send(message))
        return 1;
    // Keeps the event loop running for 300 ms so that the queued message gets out before the
    // process ends. quit makes exec return 0, which becomes the exit code.
    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

} // namespace

// Exit codes: 0 when done, 1 when the request failed, 2 for wrong usage or no session bus.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Empty when no argument was given, which matches no mode and ends at the usage text.
    const QString mode = args.value(0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus\n");
        return 2;
    }
    if (mode == QLatin1String("watch") && args.size() == 2) {
        Watcher watcher(args.at(1));
        // The object goes up before the name is claimed, so a program that sees the name appear
        // finds the watcher already there.
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllContents)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            std::fprintf(stderr, "cannot own the watcher\n");
            return 1;
        }
        // Written once the name is owned, so a test that waits for this line can start the tray
        // program. The process then serves until it is stopped from outside.
        watcher.Note(QStringLiteral("ready"));
        return QCoreApplication::exec();
    }
    if (mode == QLatin1String("tip") && args.size() == 2) {
        const QVariant tip = Property(args.at(1), kItemPath, kItemInterface, QStringLiteral("ToolTip"));
        // (sa(iiay)ss): icon name, pictures, title, text.
        const QDBusArgument a = tip.value<QDBusArgument>();
        QString iconName, title, text;
        a.beginStructure();
        a >> iconName;
        // The pictures are of no interest here, but they have to be read through to reach the
        // title behind them.
        a.beginArray();
        while (!a.atEnd()) {
            a.beginStructure();
            int w = 0, h = 0;
            QByteArray bytes;
            a >> w >> h >> bytes;
            a.endStructure();
        }
        a.endArray();
        a >> title >> text;
        a.endStructure();
        const QDBusArgument pixmaps =
            Property(args.at(1), kItemPath, kItemInterface, QStringLiteral("IconPixmap")).value<QDBusArgument>();
        int largest = 0;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            pixmaps.beginStructure();
            int w = 0, h = 0;
            QByteArray bytes;
            pixmaps >> w >> h >> bytes;
            pixmaps.endStructure();
            // Counts a picture only if its data fits its size at four bytes per pixel: 22 by 22
            // needs 1936 bytes. If none fits, the size printed is 0.
            if (bytes.size() == w * h * 4)
                largest = std::max(largest, w);
        }
        pixmaps.endArray();
        std::printf("%s\n%d\n", qPrintable(title), largest);
        return 0;
    }
    if (mode == QLatin1String("menu") && args.size() == 2) {
        const QList<Item> items = TopItems(args.at(1));
        for (const Item& i : items) {
            if (i.separator)
                std::printf("-\n");
            else
                std::printf("%d %s\n", i.id, qPrintable(i.label));
        }
        // An empty menu and one that could not be fetched both end in 1.
        return items.isEmpty() ? 1 : 0;
    }
    if (mode == QLatin1String("click") && args.size() == 3) {
        // The menu is read afresh so the id belongs to the present layout. The first item with the
        // label is the one clicked.
        for (const Item& i : TopItems(args.at(1)))
            if (!i.separator && i.label == args.at(2)) {
                QDBusMessage event =
                    QDBusMessage::createMethodCall(args.at(1), MenuPath(args.at(1)), kMenuInterface, "Event");
                // Id, event name, data and timestamp. The data must travel as a variant and the
                // timestamp as an unsigned number, hence the QDBusVariant and 0u; a plain 0 would
                // give another signature.
                event << i.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
                return SendAndLeave(event);
            }
        std::fprintf(stderr, "no item %s\n", qPrintable(args.at(2)));
        return 1;
    }
    if (mode == QLatin1String("activate") && args.size() == 2) {
        QDBusMessage activate = QDBusMessage::createMethodCall(args.at(1), kItemPath, kItemInterface, "Activate");
        // Screen coordinates of the click, which the method requires.
        activate << 10 << 10;
        return SendAndLeave(activate);
    }
    if (mode == QLatin1String("context") && args.size() == 2) {
        QDBusMessage context = QDBusMessage::createMethodCall(args.at(1), kItemPath, kItemInterface, "ContextMenu");
        context << 10 << 10;
        // Waits for the answer, unlike the left click, because an error reply is how a program
        // without this method shows itself.
        const QDBusMessage reply = bus.call(context, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "no context menu: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: sni_host watch LOG | tip SERVICE | menu SERVICE | click SERVICE LABEL | "
                         "activate SERVICE | context SERVICE\n");
    return 2;
}

#include "sni_host.moc"
