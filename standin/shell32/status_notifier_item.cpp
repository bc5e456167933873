#include "shell32/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QImage>
#include <QVariantMap>

#include <atomic>

#include "win32.h"

namespace standin {

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
// A host notices a new menu only by a new path: the item offers its one
// menu under two, in turn.
const QString MenuPaths[2] = {QStringLiteral("/Menu/0"), QStringLiteral("/Menu/1")};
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

// The one-entry menu a host shows for a right click: asked for, it tells
// the item, which then offers it anew so that the host takes it down.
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
        if (id == 0 && eventId == QLatin1String("opened")) Opened();
    }

    QList<int> EventGroup(const QList<standin::MenuEvent>& events) {
        for (const MenuEvent& event : events) Event(event.Id, event.EventId, event.Data, event.Timestamp);
        return {};
    }

    bool AboutToShow(int id) {
        if (id == 0) Opened();
        return false;
    }

    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        idErrors.clear();
        if (ids.contains(0)) Opened();
        return {};
    }

signals:
    void LayoutUpdated(uint revision, int parent);

private:
    static constexpr int EntryId = 1;
    static constexpr uint Revision = 1;

    MenuLayout Entry() const {
        return {EntryId, {{QStringLiteral("label"), Item.Tip()}}, {}};
    }
    MenuLayout Root() const {
        return {0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {Entry()}};
    }

    void Opened() {
        if (calledFromDBus()) Item.MenuOpened(message().path());
    }

    StatusNotifierItem& Item;
};

bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(WatcherService)) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, WatcherTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

namespace {

// Each item has a connection of its own: the watcher knows an item by its
// connection, and forgets it when the connection ends.
QString NewConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tockmar-status-notifier-%1").arg(++count);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::function<void(unsigned)> report)
    : Report(std::move(report)),
      ConnectionName(NewConnectionName()),
      Bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName)),
      Menu_(std::make_unique<StatusNotifierMenu>(*this)) {
    RegisterTypes();
    Bus.registerObject(ItemPath, this, QDBusConnection::ExportAllContents);
    for (const QString& path : MenuPaths) Bus.registerObject(path, Menu_.get(), QDBusConnection::ExportAllContents);
}

StatusNotifierItem::~StatusNotifierItem() {
    Bus.unregisterObject(ItemPath);
    for (const QString& path : MenuPaths) Bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void StatusNotifierItem::Show(const QIcon& icon, const QString& tip) {
    Pixmaps = PixmapsOf(icon);
    Tip_ = tip;
    emit NewIcon();
    emit NewToolTip();
}

void StatusNotifierItem::Register() {
    QDBusMessage call = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << Bus.baseService();
    Bus.asyncCall(call, WatcherTimeoutMs);
}

QString StatusNotifierItem::id() const { return QCoreApplication::applicationName(); }

QString StatusNotifierItem::title() const { return QCoreApplication::applicationName(); }

QDBusObjectPath StatusNotifierItem::menu() const { return QDBusObjectPath(MenuPaths[MenuPathIndex]); }

void StatusNotifierItem::MenuOpened(const QString& path) {
    // The host asks for the menu as it shows it, maybe more than once:
    // only the path on offer counts, and once.
    if (path != MenuPaths[MenuPathIndex]) return;
    MenuPathIndex = 1 - MenuPathIndex;
    emit NewMenu();
    // Some hosts read the item's properties again only for a new title.
    emit NewTitle();
    Report(WM_RBUTTONUP);
}

void StatusNotifierItem::Activate(int, int) { Report(WM_LBUTTONUP); }

void StatusNotifierItem::SecondaryActivate(int, int) { Report(WM_MBUTTONUP); }

void StatusNotifierItem::ContextMenu(int, int) { Report(WM_RBUTTONUP); }

void StatusNotifierItem::Scroll(int, const QString&) {}

}  // namespace standin

#include "status_notifier_item.moc"
