#include "shell32/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QVariantMap>

#include <atomic>

#include "win32.h"

namespace standin {

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString IntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
// Xfce's panel keeps a menu it was asked to show open until the item's
// menu moves: it follows the move. Other hosts keep asking the path they
// were first given, and get one for good.
const QString MenuPaths[2] = {QStringLiteral("/Menu/0"), QStringLiteral("/Menu/1")};
// A host that hides a passive item takes its menu down at once; one that
// never says it did still gets the item back.
constexpr int MenuClosingMs = 1000;
// The watcher answers at once or not at all.
constexpr int WatcherTimeoutMs = 2000;
constexpr int IconSizes[] = {16, 22, 32};

}  // namespace

// The bus finds the types of a method's arguments by the names they are
// written with: these are written in full.

// A menu entry and, for the menu itself, its entries.
struct MenuLayout {
    int Id = 0;
    QVariantMap Properties;
    QList<MenuLayout> Children;
};

struct MenuItemProperties {
    int Id = 0;
    QVariantMap Properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

struct MenuEvent {
    int Id = 0;
    QString EventId;
    QDBusVariant Data;
    uint Timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

}  // namespace standin

Q_DECLARE_METATYPE(standin::MenuLayout)
Q_DECLARE_METATYPE(standin::MenuItemProperties)
Q_DECLARE_METATYPE(standin::MenuEvent)

namespace standin {

QDBusArgument& operator<<(QDBusArgument& out, const MenuLayout& item) {
    out.beginStructure();
    out << item.Id << item.Properties;
    out.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayout& child : item.Children) out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayout& item) {
    in.beginStructure();
    in >> item.Id >> item.Properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        item.Children.push_back(qdbus_cast<MenuLayout>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuItemProperties& item) {
    out.beginStructure();
    out << item.Id << item.Properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemProperties& item) {
    in.beginStructure();
    in >> item.Id >> item.Properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuEvent& event) {
    out.beginStructure();
    out << event.Id << event.EventId << event.Data << event.Timestamp;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuEvent& event) {
    in.beginStructure();
    in >> event.Id >> event.EventId >> event.Data >> event.Timestamp;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.Width << pixmap.Height << pixmap.Pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.Width >> pixmap.Height >> pixmap.Pixels;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip) {
    out.beginStructure();
    out << tip.IconName << tip.Pixmaps << tip.Title << tip.Text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip) {
    in.beginStructure();
    in >> tip.IconName >> tip.Pixmaps >> tip.Title >> tip.Text;
    in.endStructure();
    return in;
}

namespace {

void RegisterTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
        return true;
    }();
    (void)registered;
}

SniPixmaps PixmapsOf(const QIcon& icon) {
    SniPixmaps pixmaps;
    for (int size : IconSizes) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        SniPixmap pixmap{image.width(), image.height(), {}};
        pixmap.Pixels.reserve(image.width() * image.height() * 4);
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb argb = line[x];
                for (int shift : {24, 16, 8, 0}) pixmap.Pixels.push_back(static_cast<char>((argb >> shift) & 0xFF));
            }
        }
        pixmaps.push_back(pixmap);
    }
    return pixmaps;
}

}  // namespace

// The one-entry menu a host that shows nothing without one opens for a
// right click. Only its showing counts as the click: a host may ask the
// menu's root alone to get ready (AboutToShow) without showing it.
class StatusNotifierMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    explicit StatusNotifierMenu(StatusNotifierItem& item) : Item(item) {}

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int, const QStringList&, standin::MenuLayout& layout) {
        layout = parentId == EntryId ? Entry() : Root();
        return Revision;
    }

    MenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList&) {
        MenuItemPropertiesList list;
        for (int id : ids) list.push_back({id, id == EntryId ? Entry().Properties : Root().Properties});
        return list;
    }

    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant((id == EntryId ? Entry() : Root()).Properties.value(name));
    }

    void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
        if (id != 0 || !calledFromDBus()) return;
        if (eventId == QLatin1String("opened"))
            Item.MenuOpened(message().service(), message().path());
        else if (eventId == QLatin1String("closed"))
            Item.MenuClosed();
    }

    QList<int> EventGroup(const QList<standin::MenuEvent>& events) {
        for (const MenuEvent& event : events) Event(event.Id, event.EventId, event.Data, event.Timestamp);
        return {};
    }

    bool AboutToShow(int) { return false; }

    // Xfce's panel asks for the whole menu this way as it shows it, and
    // says no more.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        idErrors.clear();
        if (ids.contains(0) && calledFromDBus()) Item.MenuAskedForWhole(message().service(), message().path());
        return {};
    }

signals:
    void LayoutUpdated(uint revision, int parent);

private:
    static constexpr int EntryId = 1;
    static constexpr uint Revision = 1;

    MenuLayout Entry() const { return {EntryId, {{QStringLiteral("label"), Item.Tip()}}, {}}; }
    MenuLayout Root() const {
        return {0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {Entry()}};
    }

    StatusNotifierItem& Item;
};

// The item's object on the bus. It answers the property calls itself, to
// answer each host for itself: a host that shows nothing for an item
// without a menu is known by what it asks, and only it is offered one.
// The others call ContextMenu for a right click, which needs no menu.
class StatusNotifierObject final : public QDBusVirtualObject {
public:
    explicit StatusNotifierObject(StatusNotifierItem& item) : Item(item) {}

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        const QString& interface = call.interface();
        const QString& member = call.member();
        if (interface == PropertiesInterface) return AnswerProperties(call, bus);
        if (interface == IntrospectableInterface && member == QLatin1String("Introspect")) {
            bus.send(call.createReply(IntrospectionXml()));
            return true;
        }
        if (!interface.isEmpty() && interface != ItemInterface) return false;
        const QList<QVariant> args = call.arguments();
        if (member == QLatin1String("Activate") && args.size() == 2)
            Item.Report(WM_LBUTTONUP);
        else if (member == QLatin1String("SecondaryActivate") && args.size() == 2)
            Item.Report(WM_MBUTTONUP);
        else if (member == QLatin1String("ContextMenu") && args.size() == 2)
            Item.Report(WM_RBUTTONUP);
        // Plasma hands over a token before each click, for the window
        // the click brings to the front; X needs none.
        else if ((member != QLatin1String("Scroll") || args.size() != 2) &&
                 (member != QLatin1String("ProvideXdgActivationToken") || args.size() != 1))
            return false;
        bus.send(call.createReply());
        return true;
    }

    QString introspect(const QString&) const override { return ItemInterfaceXml(); }

private:
    using Host = StatusNotifierItem::Host;

    bool AnswerProperties(const QDBusMessage& call, const QDBusConnection& bus) {
        const QList<QVariant> args = call.arguments();
        Host& host = Item.Hosts[call.service()];
        const QString interface = args.value(0).toString();
        if (call.member() == QLatin1String("GetAll") && args.size() == 1) {
            if (interface == PropertiesInterface) {
                // Xfce's panel reads the property interface's own
                // properties, as no other host does, and shows nothing
                // for an item without a menu.
                host.WantsMenu = true;
                bus.send(call.createReply(QVariant::fromValue(QVariantMap())));
                return true;
            }
            if (interface != ItemInterface) return Refuse(call, bus, UnknownInterface);
            // GNOME Shell's AppIndicator shows nothing for an item without
            // a menu and takes the menu only from its first read of all
            // the properties; the shell is the one owner of its name.
            if (!host.ReadAll && OwnsName(bus, call.service(), QStringLiteral("org.gnome.Shell")))
                host.WantsMenu = true;
            host.ReadAll = true;
            bus.send(call.createReply(QVariant::fromValue(Properties(host))));
            return true;
        }
        if (call.member() == QLatin1String("Get") && args.size() == 2) {
            if (interface != ItemInterface) return Refuse(call, bus, UnknownInterface);
            const QString name = args.value(1).toString();
            // GNOME's AppIndicator asks for the menu alone after reading
            // all the rest, and needs it; a host that reads each property
            // by itself calls ContextMenu when it has none.
            if (name == QLatin1String("Menu") && host.ReadAll) host.WantsMenu = true;
            const QVariantMap properties = Properties(host);
            if (!properties.contains(name)) return Refuse(call, bus, UnknownProperty);
            bus.send(call.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
            return true;
        }
        if (call.member() == QLatin1String("Set")) return Refuse(call, bus, ReadOnly);
        return false;
    }

    static bool OwnsName(const QDBusConnection& bus, const QString& caller, const QString& name) {
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(name);
        return owner.isValid() && owner.value() == caller;
    }

    static bool Refuse(const QDBusMessage& call, const QDBusConnection& bus, const char* error) {
        bus.send(call.createErrorReply(QString::fromLatin1(error), call.member() + QLatin1String(" refused")));
        return true;
    }

    QVariantMap Properties(const Host& host) const {
        const QString name = QCoreApplication::applicationName();
        QVariantMap properties{
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), name},
            {QStringLiteral("Title"), name},
            {QStringLiteral("Status"), Item.Status()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(Item.Pixmaps)},
            {QStringLiteral("ToolTip"), QVariant::fromValue(SniToolTip{QString(), {}, Item.Tip(), QString()})},
            {QStringLiteral("ItemIsMenu"), false},
        };
        if (host.WantsMenu)
            properties.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(Item.MenuPathFor(host))));
        return properties;
    }

    static QString ItemInterfaceXml() {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierItem\">"
            "<property name=\"Category\" type=\"s\" access=\"read\"/>"
            "<property name=\"Id\" type=\"s\" access=\"read\"/>"
            "<property name=\"Title\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
            "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
            "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
            "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"ProvideXdgActivationToken\"><arg name=\"token\" type=\"s\" direction=\"in\"/></method>"
            "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewToolTip\"/>"
            "<signal name=\"NewMenu\"/><signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
            "</interface>");
    }

    static QString IntrospectionXml() {
        return QStringLiteral(
                   "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                   "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">"
                   "<node><interface name=\"org.freedesktop.DBus.Introspectable\">"
                   "<method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>"
                   "</interface><interface name=\"org.freedesktop.DBus.Properties\">"
                   "<method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>"
                   "<method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>"
                   "</interface>") +
               ItemInterfaceXml() + QStringLiteral("</node>");
    }

    static constexpr const char* UnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
    static constexpr const char* UnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
    static constexpr const char* ReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";

    StatusNotifierItem& Item;
};

namespace {

// Each item has a connection of its own: the watcher knows an item by its
// connection, and forgets it when the connection ends.
QString NewConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tockmar-status-notifier-%1").arg(++count);
}

QDBusConnection ConnectTo(const QString& address, const QString& name) {
    if (address.isEmpty()) return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    return QDBusConnection::connectToBus(address, name);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::function<void(unsigned)> report, const QString& busAddress)
    : Report_(std::move(report)),
      ConnectionName(NewConnectionName()),
      Bus(ConnectTo(busAddress, ConnectionName)),
      Object(std::make_unique<StatusNotifierObject>(*this)),
      Menu_(std::make_unique<StatusNotifierMenu>(*this)) {
    RegisterTypes();
    Bus.registerVirtualObject(ItemPath, Object.get());
    for (const QString& path : MenuPaths) Bus.registerObject(path, Menu_.get(), QDBusConnection::ExportAllContents);
    MenuClosingEnd.setSingleShot(true);
    MenuClosingEnd.setInterval(MenuClosingMs);
    connect(&MenuClosingEnd, &QTimer::timeout, this, &StatusNotifierItem::MenuClosed);
}

StatusNotifierItem::~StatusNotifierItem() {
    Bus.unregisterObject(ItemPath);
    for (const QString& path : MenuPaths) Bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void StatusNotifierItem::Show(const QIcon& icon, const QString& tip) {
    Pixmaps = PixmapsOf(icon);
    Tip_ = tip;
    EmitSignal("NewIcon");
    EmitSignal("NewToolTip");
}

void StatusNotifierItem::Register() {
    QDBusMessage call = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << Bus.baseService();
    Bus.asyncCall(call, WatcherTimeoutMs);
}

QString StatusNotifierItem::BusName() const { return Bus.baseService(); }

QString StatusNotifierItem::Status() const {
    return MenuClosing ? QStringLiteral("Passive") : QStringLiteral("Active");
}

QString StatusNotifierItem::MenuPathFor(const Host& host) const { return MenuPaths[host.MenuPathIndex]; }

void StatusNotifierItem::MenuAskedForWhole(const QString& name, const QString& path) {
    auto host = Hosts.find(name);
    // Only the path on offer counts: the host asks again as it follows.
    if (host == Hosts.end() || !host->WantsMenu || path != MenuPathFor(*host)) return;
    Report(WM_RBUTTONUP);
    host->MenuPathIndex = 1 - host->MenuPathIndex;
    EmitSignal("NewMenu");
    // Xfce's panel reads the item again only for a new title.
    EmitSignal("NewTitle");
}

void StatusNotifierItem::MenuOpened(const QString& name, const QString& path) {
    auto host = Hosts.find(name);
    // The menu this item is taking down may be reported shown again.
    if (host == Hosts.end() || !host->WantsMenu || path != MenuPathFor(*host) || MenuClosing) return;
    Report(WM_RBUTTONUP);
    // The menu has nothing to choose: a passive item is hidden, and its
    // menu with it, until the host reports the menu closed.
    MenuClosing = true;
    MenuClosingEnd.start();
    EmitSignal("NewStatus", {Status()});
}

void StatusNotifierItem::MenuClosed() {
    if (!MenuClosing) return;
    MenuClosing = false;
    MenuClosingEnd.stop();
    EmitSignal("NewStatus", {Status()});
}

void StatusNotifierItem::EmitSignal(const char* name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(ItemPath, ItemInterface, QString::fromLatin1(name));
    signal.setArguments(arguments);
    Bus.send(signal);
}

}  // namespace standin

#include "status_notifier_item.moc"
