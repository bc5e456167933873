#include "host/announcer.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVariantMap>

#include <map>
#include <utility>

namespace standin {

namespace {

// An object on the accessibility bus: a connection and a path.
struct ObjectReference {
    QString Service;
    QDBusObjectPath Path;
};

QDBusArgument& operator<<(QDBusArgument& out, const ObjectReference& reference) {
    out.beginStructure();
    out << reference.Service << reference.Path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ObjectReference& reference) {
    in.beginStructure();
    in >> reference.Service >> reference.Path;
    in.endStructure();
    return in;
}

// A relation of one object to others; the notice has none.
struct Relation {
    unsigned Type = 0;
    QList<ObjectReference> Targets;
};

QDBusArgument& operator<<(QDBusArgument& out, const Relation& relation) {
    out.beginStructure();
    out << relation.Type << relation.Targets;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Relation& relation) {
    in.beginStructure();
    in >> relation.Type >> relation.Targets;
    in.endStructure();
    return in;
}

// What a reader may keep of an object ahead of asking: the application
// offers nothing, but in the form readers expect.
struct CacheItem {
    ObjectReference Self, Application, Parent;
    int Index = 0, Children = 0;
    QStringList Interfaces;
    QString Name;
    unsigned Role = 0;
    QString Description;
    QList<quint32> States;
};

QDBusArgument& operator<<(QDBusArgument& out, const CacheItem& item) {
    out.beginStructure();
    out << item.Self << item.Application << item.Parent << item.Index << item.Children << item.Interfaces << item.Name
        << item.Role << item.Description << item.States;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, CacheItem& item) {
    in.beginStructure();
    in >> item.Self >> item.Application >> item.Parent >> item.Index >> item.Children >> item.Interfaces >> item.Name >>
        item.Role >> item.Description >> item.States;
    in.endStructure();
    return in;
}

}  // namespace

}  // namespace standin

Q_DECLARE_METATYPE(standin::ObjectReference)
Q_DECLARE_METATYPE(standin::CacheItem)
Q_DECLARE_METATYPE(standin::Relation)

namespace standin {

namespace {

const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Each text is a notice of its own, at a path of its own: a reader that
// keeps what it learnt of a notice (Orca 48 keeps its name) meets a new one.
const QString NoticePrefix = QStringLiteral("/org/a11y/atspi/accessible/notice");
const QString CachePath = QStringLiteral("/org/a11y/atspi/cache");
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// The numbers the accessibility bus uses for roles and states.
constexpr unsigned RoleApplication = 75;
constexpr unsigned RoleNotification = 101;
constexpr unsigned StateActive = 1, StateEnabled = 8, StateSensitive = 24, StateShowing = 25, StateVisible = 30;

// A small application of its own on the accessibility bus, with one child,
// the notice. Its connection is served by a thread of its own, so that it
// answers while the program's thread is busy.
class NoticeBoard final : public QDBusVirtualObject {
public:
    explicit NoticeBoard(QDBusConnection bus) : Bus(std::move(bus)) {}

    // The path of the new notice; one for a window coming up is the
    // active window until the next notice or EndNoticeWindow.
    QString SetText(const QString& text, bool window) {
        QMutexLocker lock(&Guard);
        Texts[++Notices] = text;
        // A reader may still be asking about the last few.
        while (Texts.size() > KeptNotices) Texts.erase(Texts.begin());
        ActiveNotice = window ? Notices : 0;
        return PathOf(Notices);
    }

    // The path of the notice that was the active window, or none.
    QString EndActive() {
        QMutexLocker lock(&Guard);
        const unsigned ended = std::exchange(ActiveNotice, 0);
        return ended == 0 ? QString() : PathOf(ended);
    }

    QDBusConnection& Connection() { return Bus; }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.path() == CachePath) {
            // Nothing kept ahead: each reader asks for what it wants.
            connection.send(message.createReply(QVariant::fromValue(QList<CacheItem>())));
            return true;
        }
        const bool root = message.path() == RootPath;
        if (!root && !message.path().startsWith(NoticePrefix)) return false;
        QVariant answer;
        if (!Answer(message, root, answer)) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        connection.send(message.createReply(answer));
        return true;
    }

private:
    ObjectReference Self(const QString& path) const { return {Bus.baseService(), QDBusObjectPath(path)}; }

    static QString PathOf(unsigned notice) { return NoticePrefix + QString::number(notice); }
    static unsigned NoticeAt(const QString& path) { return path.mid(NoticePrefix.size()).toUInt(); }

    QString CurrentNotice() const {
        QMutexLocker lock(&Guard);
        return PathOf(Notices);
    }

    // Each notice keeps its own text: a reader that comes to an earlier
    // notice late hears that one's.
    QString Name(const QString& path, bool root) const {
        if (root) return QStringLiteral("tockmar-notices");
        QMutexLocker lock(&Guard);
        const auto text = Texts.find(NoticeAt(path));
        return text == Texts.end() ? QString() : text->second;
    }

    // Only a notice for a window coming up is active, and only while that
    // window stands: Orca 48 takes any active object it finds for the
    // active window when a key is pressed, and would speak an old notice.
    // It stays active while the program's own window takes the keyboard,
    // as Orca comes to the notice's activation only after that.
    bool IsActive(const QString& path, bool root) const {
        if (root) return false;
        QMutexLocker lock(&Guard);
        return ActiveNotice != 0 && NoticeAt(path) == ActiveNotice;
    }

    QVariant Property(const QString& name, const QString& path, bool root) const {
        if (name == QLatin1String("Name")) return Name(path, root);
        if (name == QLatin1String("Description") || name == QLatin1String("HelpText") ||
            name == QLatin1String("AccessibleId"))
            return QString();
        if (name == QLatin1String("Locale")) return QStringLiteral("de_DE");
        if (name == QLatin1String("ChildCount")) return root ? 1 : 0;
        if (name == QLatin1String("Parent"))
            return QVariant::fromValue(root ? ObjectReference{QStringLiteral("org.a11y.atspi.Registry"),
                                                              QDBusObjectPath(RootPath)}
                                            : Self(RootPath));
        if (name == QLatin1String("ToolkitName")) return QStringLiteral("Tockmar");
        if (name == QLatin1String("Version") || name == QLatin1String("AtspiVersion")) return QStringLiteral("2.1");
        if (name == QLatin1String("Id")) return 0;
        return {};
    }

    bool Answer(const QDBusMessage& message, bool root, QVariant& answer) const {
        const QString& member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (member == QLatin1String("Get") && arguments.size() == 2) {
                const QVariant value = Property(arguments[1].toString(), message.path(), root);
                if (!value.isValid()) return false;
                answer = QVariant::fromValue(QDBusVariant(value));
                return true;
            }
            if (member == QLatin1String("GetAll")) {
                QVariantMap all;
                for (const char* name : {"Name", "Description", "Parent", "ChildCount", "Locale"})
                    all.insert(QLatin1String(name), Property(QLatin1String(name), message.path(), root));
                answer = all;
                return true;
            }
            return false;
        }
        if (member == QLatin1String("GetRole")) {
            answer = root ? RoleApplication : RoleNotification;
        } else if (member == QLatin1String("GetRoleName") || member == QLatin1String("GetLocalizedRoleName")) {
            answer = root ? QStringLiteral("application") : QStringLiteral("notification");
        } else if (member == QLatin1String("GetState")) {
            quint32 low = 0, high = 0;
            for (unsigned state : {StateEnabled, StateSensitive, StateShowing, StateVisible})
                (state < 32 ? low : high) |= 1u << (state % 32);
            if (IsActive(message.path(), root)) low |= 1u << StateActive;
            answer = QVariant::fromValue(QList<quint32>{low, high});
        } else if (member == QLatin1String("GetAttributes")) {
            answer = QVariant::fromValue(QMap<QString, QString>());
        } else if (member == QLatin1String("GetRelationSet")) {
            answer = QVariant::fromValue(QList<Relation>());
        } else if (member == QLatin1String("GetChildAtIndex")) {
            if (!root) return false;
            answer = QVariant::fromValue(Self(CurrentNotice()));
        } else if (member == QLatin1String("GetChildren")) {
            QList<ObjectReference> children;
            if (root) children.append(Self(CurrentNotice()));
            answer = QVariant::fromValue(children);
        } else if (member == QLatin1String("GetIndexInParent")) {
            answer = 0;
        } else if (member == QLatin1String("GetApplication")) {
            answer = QVariant::fromValue(Self(RootPath));
        } else if (member == QLatin1String("GetInterfaces")) {
            answer = QStringList{AccessibleInterface};
        } else if (member == QLatin1String("GetLocale")) {
            answer = QStringLiteral("de_DE");
        } else {
            return false;
        }
        return true;
    }

    static constexpr std::size_t KeptNotices = 8;

    QDBusConnection Bus;
    mutable QMutex Guard;
    std::map<unsigned, QString> Texts;
    unsigned Notices = 0;
    unsigned ActiveNotice = 0;
};

QString AccessibilityBusAddress() {
    const QByteArray given = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!given.isEmpty()) return QString::fromLocal8Bit(given);
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, 2000);
    return address.isValid() ? address.value() : QString();
}

// Made with the first text; none where the bus cannot be reached.
NoticeBoard* Made = nullptr;

NoticeBoard* Board() {
    static NoticeBoard* board = [] () -> NoticeBoard* {
        qDBusRegisterMetaType<ObjectReference>();
        qDBusRegisterMetaType<QList<ObjectReference>>();
        qDBusRegisterMetaType<Relation>();
        qDBusRegisterMetaType<QList<Relation>>();
        qDBusRegisterMetaType<QList<quint32>>();
        qDBusRegisterMetaType<CacheItem>();
        qDBusRegisterMetaType<QList<CacheItem>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        const QString address = AccessibilityBusAddress();
        if (address.isEmpty()) return nullptr;
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("tockmar-notices"));
        if (!bus.isConnected()) return nullptr;
        auto* created = new NoticeBoard(bus);
        // Registered before it moves, so that what the connection keeps of
        // it moves with it.
        if (!bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), created,
                                       QDBusConnection::SubPath) ||
            !bus.registerVirtualObject(CachePath, created)) {
            delete created;
            return nullptr;
        }
        // Among the desktop's applications, where a reader looks for the
        // one whose window became active.
        QDBusMessage embed = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), RootPath, QStringLiteral("org.a11y.atspi.Socket"),
            QStringLiteral("Embed"));
        embed << QVariant::fromValue(ObjectReference{bus.baseService(), QDBusObjectPath(RootPath)});
        bus.call(embed, QDBus::Block, 2000);
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("notices"));
        created->moveToThread(thread);
        thread->start();
        return created;
    }();
    Made = board;
    return board;
}

// An event of a notice, in the form the bus gives every event: its kind,
// two details and its data.
void SendEvent(NoticeBoard& board, const QString& path, const char* interface, const char* member,
               const QString& kind, int detail, const QVariant& data) {
    QDBusMessage event = QDBusMessage::createSignal(path, QLatin1String(interface), QLatin1String(member));
    event << kind << detail << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
    board.Connection().send(event);
}

}  // namespace

void Announce(const QString& text, NoticeWindow window) {
    if (text.isEmpty() || !QAccessible::isActive()) return;
    NoticeBoard* board = Board();
    if (board == nullptr) return;
    const QString path = board->SetText(text, window == NoticeWindow::ComingUp);
    // A notification shown, which Orca speaks whatever has the focus.
    SendEvent(*board, path, "org.a11y.atspi.Event.Object", "StateChanged", QStringLiteral("showing"), 1, 0);
    // For a window coming up (the alarm's, whose program is busy next),
    // also a notice window that becomes active: Orca 48 takes the events of
    // a window coming up before any notification, and this one as early as
    // those. Orca 43 may say the text a second time.
    if (window == NoticeWindow::ComingUp)
        SendEvent(*board, path, "org.a11y.atspi.Event.Window", "Activate", QString(), 0, text);
}

void EndNoticeWindow() {
    NoticeBoard* board = Made;
    if (board == nullptr) return;
    const QString path = board->EndActive();
    if (path.isEmpty()) return;
    SendEvent(*board, path, "org.a11y.atspi.Event.Object", "StateChanged", QStringLiteral("active"), 0, 0);
}

}  // namespace standin
