// The StatusNotifierItem on a private session bus of the test's own, called
// as each kind of host calls it: which hosts it offers its menu to, and how
// the menu's showing and closing reach the owner as a right click.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/shell32/status_notifier_item.h"
#include "win32.h"

namespace {

const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
// Limits each call to the item, and also the waits for the daemon to start, to print its address
// and to finish.
constexpr int CallTimeoutMs = 10000;
// Generous: the item is back well within a second.
constexpr int StatusDeadlineMs = 10000;

}  // namespace

// Records the item's signals as a host hears them.
class SignalListener final : public QObject {
    Q_OBJECT
public:
    // In order of arrival, so that a test can check the sequence and not just the last status.
    QStringList Statuses;
    int Menus = 0;
public slots:
    // Connected by its signature as text, NewStatus(QString), so a renamed slot or a changed
    // parameter fails when the test runs, not when it compiles.
    void NewStatus(const QString& status) { Statuses.push_back(status); }
    void NewMenu() { ++Menus; }
};

namespace {

// Each test starts its own dbus-daemon in a temporary directory and puts one item on it. Hosts are
// further connections to that bus, and the item's reports land in reported_ as mouse messages.
class StatusNotifierItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        // Without forking the daemon stays this process's child, so TearDown can end it. It prints
        // its address on standard output, where it is read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:path=") + directory_.filePath(QStringLiteral("bus"))});
        ASSERT_TRUE(daemon_.waitForStarted(CallTimeoutMs)) << "dbus-daemon did not start";
        // Output may arrive in pieces, so the loop goes on until a whole line is there or the time
        // is up, in steps of at most 100 ms.
        QElapsedTimer waited;
        waited.start();
        while (!daemon_.canReadLine() && waited.elapsed() < CallTimeoutMs) daemon_.waitForReadyRead(100);
        address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
        // A daemon that ended early or printed nothing leaves the line empty; its error output
        // then says why.
        ASSERT_FALSE(address_.isEmpty()) << "no address: " << daemon_.readAllStandardError().toStdString();
        // The callback writes into this fixture, so the item must not outlive reported_.
        item_ = std::make_unique<standin::StatusNotifierItem>([this](unsigned m) { reported_.push_back(m); }, address_);
        item_->Show(QIcon(QPixmap(16, 16)), QStringLiteral("Tockmar l\u00e4uft"));
    }

    void TearDown() override {
        // The item goes first, while its bus is still running; then the hosts, then the daemon.
        item_.reset();
        // Qt keeps connections by name for the whole process. Left in place, host-0 would give the
        // next test the old connection to a bus that has ended.
        for (const QString& name : hosts_) QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        // A daemon that does not end when asked is killed, so that it does not outlast the test.
        if (!daemon_.waitForFinished(CallTimeoutMs)) daemon_.kill();
    }

    // A host: a connection of its own to the bus.
    QDBusConnection Host() {
        // The number of hosts so far makes the name unique within a test: host-0, host-1 and so
        // on. A repeated name would give back an existing connection, and the item could not tell
        // the two hosts apart.
        const QString name = QStringLiteral("host-%1").arg(hosts_.size());
        hosts_.push_back(name);
        QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
        EXPECT_TRUE(bus.isConnected());
        return bus;
    }

    // A call to the item; the item answers on this thread, so the call
    // keeps the event loop running while it waits.
    QDBusMessage Call(QDBusConnection& host, const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(item_->BusName(), path, interface, member);
        call.setArguments(arguments);
        // A plain blocking call would stop the event loop that the item needs for its answer, and
        // would run into the timeout.
        return host.call(call, QDBus::BlockWithGui, CallTimeoutMs);
    }

    // Asking is itself part of a host's behaviour: the item goes by what a connection has read, so
    // an extra call here can change what that host is offered later.
    QVariantMap GetAll(QDBusConnection& host, const QString& interface = ItemInterface) {
        const QDBusMessage reply = Call(host, ItemPath, PropertiesInterface, QStringLiteral("GetAll"), {interface});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // A reply without arguments gives an empty map here, after the failed expectation above
        // has been noted.
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    }

    // The reply to Get, or the error's name.
    QDBusMessage Get(QDBusConnection& host, const QString& name) {
        // The reply's type is not checked here, because an error is the right answer for some
        // hosts.
        return Call(host, ItemPath, PropertiesInterface, QStringLiteral("Get"), {ItemInterface, name});
    }

    std::string Status(QDBusConnection& host) {
        // Get wraps the value in a D-Bus variant, so it is unwrapped twice: first to the
        // QDBusVariant, then to the value inside it.
        return Get(host, QStringLiteral("Status"))
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .toString()
            .toStdString();
    }

    std::string MenuPath(QDBusConnection& host) {
        // Read through GetAll, not Get, so a host without a menu gives an empty path and not an
        // error.
        return qvariant_cast<QDBusObjectPath>(GetAll(host).value(QStringLiteral("Menu"))).path().toStdString();
    }

    void MenuEvent(QDBusConnection& host, const QString& path, int id, const QString& event) {
        // The arguments must have the types the menu protocol expects: the entry's id as int, the
        // event's name, a variant with data, and an unsigned timestamp, hence 0u.
        const QDBusMessage reply = Call(host, path, MenuInterface, QStringLiteral("Event"),
                                        {id, event, QVariant::fromValue(QDBusVariant(QString())), 0u});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Runs the event loop until the condition holds. The condition is tried before the time is
    // checked, so one that already holds succeeds at once.
    static bool WaitFor(const std::function<bool()>& condition) {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > StatusDeadlineMs) return false;
            // The item and the listeners live on this thread; without this their timers and
            // signals would not run while the test waits.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QTemporaryDir directory_;
    QProcess daemon_;
    QString address_;
    std::vector<QString> hosts_;
    std::vector<unsigned> reported_;
    // Declared last and so destroyed first, before the reported_ that its callback writes to, even
    // if TearDown has not reset it.
    std::unique_ptr<standin::StatusNotifierItem> item_;
};

TEST_F(StatusNotifierItemTest, OffersItsMenuOnlyToHostsThatShowNothingWithoutOne) {
    // What each kind of host asks first, and whether it then sees a menu.
    struct Case {
        const char* Host;
        // Runs before the properties are read for the check, so the item has the host's whole
        // behaviour to go by.
        std::function<void(QDBusConnection&)> Asks;
        bool GetsMenu;
    };
    const Case cases[] = {
        {"reads all the item's properties (Plasma, waybar)", [this](QDBusConnection& host) { GetAll(host); }, false},
        {"reads each property alone (LXQt)",
         [this](QDBusConnection& host) {
             // Asked for before the host has read all the properties, the menu is answered with an
             // error, and the host is still offered none afterwards.
             EXPECT_EQ(Get(host, QStringLiteral("Menu")).type(), QDBusMessage::ErrorMessage);
             Get(host, QStringLiteral("Status"));
         },
         false},
        {"reads the property interface's own properties (Xfce)",
         [this](QDBusConnection& host) {
             GetAll(host);
             // That interface has no properties to give, so the map is empty, but the question
             // itself marks the host as one that needs a menu.
             EXPECT_TRUE(GetAll(host, PropertiesInterface).isEmpty());
         },
         true},
        {"asks for the menu after reading all the rest (AppIndicator)",
         [this](QDBusConnection& host) {
             GetAll(host);
             // The same question that fails for the host reading properties singly succeeds here,
             // because this host has read all of them first.
             const QDBusMessage menu = Get(host, QStringLiteral("Menu"));
             EXPECT_EQ(menu.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
                       QStringLiteral("/Menu/0"));
         },
         true},
        {"owns GNOME Shell's name, and reads all at once (AppIndicator in the shell)",
         [](QDBusConnection& host) { EXPECT_TRUE(host.registerService(QStringLiteral("org.gnome.Shell"))); }, true},
    };
    // One after another on the same item, each host with its own answer.
    QDBusConnection plain = Host();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host);
        // A new connection for each case, since the item remembers what each one has asked.
        QDBusConnection host = Host();
        c.Asks(host);
        const QVariantMap properties = GetAll(host);
        EXPECT_EQ(properties.value(QStringLiteral("Status")).toString().toStdString(), "Active");
        // The item does not call itself a menu even to hosts that are given one, so a left click
        // is still theirs to send.
        EXPECT_EQ(properties.value(QStringLiteral("ItemIsMenu")).toBool(), false);
        EXPECT_EQ(properties.contains(QStringLiteral("Menu")), c.GetsMenu);
        EXPECT_FALSE(GetAll(plain).contains(QStringLiteral("Menu"))) << "a host that asked nothing special";
    }
    // Reading properties in whatever order is no click.
    EXPECT_TRUE(reported_.empty());
}

TEST_F(StatusNotifierItemTest, EachButtonCallReportsItsRelease) {
    QDBusConnection host = Host();
    const struct {
        const char* Method;
        unsigned Reported;
    } cases[] = {{"Activate", WM_LBUTTONUP}, {"ContextMenu", WM_RBUTTONUP}, {"SecondaryActivate", WM_MBUTTONUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method);
        reported_.clear();
        // The two numbers are the click's position on the screen; only the button shows in the
        // report.
        const QDBusMessage reply = Call(host, ItemPath, ItemInterface, QString::fromLatin1(c.Method), {3, 4});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Compared right after the reply without waiting: the report is in by the time the call
        // returns. Equality also rules out a second report.
        EXPECT_EQ(reported_, std::vector<unsigned>{c.Reported});
    }
    reported_.clear();
    // Scroll takes a distance and a direction, not a position.
    Call(host, ItemPath, ItemInterface, QStringLiteral("Scroll"), {1, QStringLiteral("vertical")});
    EXPECT_TRUE(reported_.empty()) << "a scroll is no button";
}

TEST_F(StatusNotifierItemTest, AMenuReportedOpenedIsOneRightClickAndTheItemStepsBackUntilItCloses) {
    QDBusConnection host = Host();
    SignalListener listener;
    // Connected before anything changes the status, so that no signal is missed.
    ASSERT_TRUE(host.connect(item_->BusName(), ItemPath, ItemInterface, QStringLiteral("NewStatus"), &listener,
                             SLOT(NewStatus(QString))));
    // Reading all and then asking for the menu makes this a host that is offered one, at /Menu/0.
    GetAll(host);
    Get(host, QStringLiteral("Menu"));

    // Getting ready is no click, nor is an event on the entry.
    Call(host, QStringLiteral("/Menu/0"), MenuInterface, QStringLiteral("AboutToShow"), {0});
    // Entry 1 is the one inside the menu; 0 is the menu itself, whose opened and closed events are
    // the ones that count.
    MenuEvent(host, QStringLiteral("/Menu/0"), 1, QStringLiteral("hovered"));
    // Closed without having been opened changes nothing.
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("closed"));
    EXPECT_TRUE(reported_.empty());
    EXPECT_EQ(Status(host), "Active");

    // Shown: one right click, and the item passive so that the host takes
    // the menu down; shown again meanwhile, it is the same menu.
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("opened"));
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("opened"));
    // Two opened events, one report: while the item is passive, a further opened event belongs to
    // the showing already reported.
    EXPECT_EQ(reported_, std::vector<unsigned>{WM_RBUTTONUP});
    EXPECT_EQ(Status(host), "Passive");
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("closed"));
    EXPECT_EQ(Status(host), "Active");
    // Signals come in through the event loop, so both must have arrived before the list is
    // compared.
    ASSERT_TRUE(WaitFor([&] { return listener.Statuses.size() >= 2; })) << listener.Statuses.join(',').toStdString();
    EXPECT_EQ(listener.Statuses, (QStringList{QStringLiteral("Passive"), QStringLiteral("Active")}));
    EXPECT_EQ(MenuPath(host), "/Menu/0") << "this host keeps its path";

    // The next showing is the next click; a host that never says the menu
    // closed gets the item back all the same.
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("opened"));
    EXPECT_EQ(reported_, (std::vector<unsigned>{WM_RBUTTONUP, WM_RBUTTONUP}));
    EXPECT_EQ(Status(host), "Passive");
    // No closed event is sent here; the item becomes active again by itself. Each try asks the
    // item anew over the bus.
    EXPECT_TRUE(WaitFor([&] { return Status(host) == "Active"; }));
    // With the item active again this counts as a new showing and gives the third report. Had it
    // stayed passive, the event would have been taken for the same menu.
    MenuEvent(host, QStringLiteral("/Menu/0"), 0, QStringLiteral("opened"));
    EXPECT_EQ(reported_, (std::vector<unsigned>{WM_RBUTTONUP, WM_RBUTTONUP, WM_RBUTTONUP}));
}

TEST_F(StatusNotifierItemTest, AMenuAskedForWholeIsOneRightClickAndMovesForThatHostAlone) {
    // A second host with a menu of its own, there to show that its path does not move with the
    // other's.
    QDBusConnection other = Host();
    GetAll(other);
    Get(other, QStringLiteral("Menu"));
    QDBusConnection host = Host();
    SignalListener listener;
    ASSERT_TRUE(
        host.connect(item_->BusName(), ItemPath, ItemInterface, QStringLiteral("NewMenu"), &listener, SLOT(NewMenu())));
    GetAll(host);
    // This question is what gets this host its menu.
    GetAll(host, PropertiesInterface);
    ASSERT_EQ(MenuPath(host), "/Menu/0");

    // Asks for the group holding just entry 0, the whole menu. The reply is not looked at; the
    // tests go by the reports and the path.
    const auto askForWhole = [&](const char* path) {
        Call(host, QString::fromLatin1(path), MenuInterface, QStringLiteral("AboutToShowGroup"),
             {QVariant::fromValue(QList<int>{0})});
    };
    // Xfce's panel: shown, the menu moves, and the panel, following, drops
    // the one it showed; asking on the old path meanwhile counts no more.
    askForWhole("/Menu/0");
    // The request alone is the click; no opened event follows it.
    EXPECT_EQ(reported_, std::vector<unsigned>{WM_RBUTTONUP});
    EXPECT_EQ(MenuPath(host), "/Menu/1");
    EXPECT_EQ(MenuPath(other), "/Menu/0") << "another host's menu stays where it was";
    // The item stays active here, unlike after an opened event: the changed path takes the menu
    // down, not the status.
    EXPECT_EQ(Status(host), "Active");
    askForWhole("/Menu/0");
    EXPECT_EQ(reported_, std::vector<unsigned>{WM_RBUTTONUP});
    askForWhole("/Menu/1");
    EXPECT_EQ(reported_, (std::vector<unsigned>{WM_RBUTTONUP, WM_RBUTTONUP}));
    // The path goes back and forth between two values, 0 to 1 and then 1 to 0, so the one dropped
    // first is valid again.
    EXPECT_EQ(MenuPath(host), "/Menu/0");
    // Two moves give two signals; the request on the outdated path adds none.
    EXPECT_TRUE(WaitFor([&] { return listener.Menus == 2; })) << listener.Menus;

    // A host that was offered no menu asks nothing of it.
    QDBusConnection plain = Host();
    GetAll(plain);
    // The path is valid for other hosts, but this one was not offered it, so the count stays at
    // two.
    Call(plain, QStringLiteral("/Menu/0"), MenuInterface, QStringLiteral("AboutToShowGroup"),
         {QVariant::fromValue(QList<int>{0})});
    EXPECT_EQ(reported_.size(), 2u);
}

}  // namespace

#include "status_notifier_item_test.moc"
