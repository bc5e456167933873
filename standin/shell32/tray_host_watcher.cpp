#include "shell32/tray_host_watcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

#include "host/screen_selection.h"

namespace standin {

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Its owner, with the screen's number, is the XEmbed area.
constexpr const char* XEmbedAreaSelection = "_NET_SYSTEM_TRAY_S";

// Changes come in bursts (an area that restarts loses its owner and gets a
// new one, a watcher comes and then its host): the icons move once, after.
constexpr int SettleMs = 250;
// Only a "no" changes anything, so a late answer is still waited for.
constexpr int HostAnswerTimeoutMs = 30000;

class TrayHostWatcher final {
public:
    explicit TrayHostWatcher(std::function<void()> changed) : Changed(std::move(changed)) {
        Settle.setSingleShot(true);
        Settle.setInterval(SettleMs);
        QObject::connect(&Settle, &QTimer::timeout, [this] {
            AskWatcherForHost();
            Changed();
        });
        WatchSessionBus();
        WatchScreenSelection(XEmbedAreaSelection, [this] { Settle.start(); });
        AskWatcherForHost();
    }

    TrayHosts Hosts() const {
        QDBusConnection bus = QDBusConnection::sessionBus();
        TrayHosts hosts;
        hosts.Watcher = bus.isConnected() && bus.interface()->isServiceRegistered(WatcherService);
        hosts.WatcherSaidNoHost = WatcherSaidNoHost;
        hosts.XEmbedArea = ScreenSelectionOwner(XEmbedAreaSelection);
        return hosts;
    }

private:
    void WatchSessionBus() {
        Services = std::make_unique<QDBusServiceWatcher>(
            WatcherService, QDBusConnection::sessionBus(),
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(Services.get(), &QDBusServiceWatcher::serviceRegistered, [this] { Settle.start(); });
        QObject::connect(Services.get(), &QDBusServiceWatcher::serviceUnregistered, [this] { Settle.start(); });
        // A watcher may come before the host that shows its items.
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            QDBusConnection::sessionBus().connect(WatcherService, WatcherPath, WatcherService,
                                                  QString::fromLatin1(signal), &Settle, SLOT(start()));
        }
    }

    // Each question supersedes the one before: only the newest answer counts.
    void AskWatcherForHost() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
        const unsigned question = ++Questions;
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, HostAnswerTimeoutMs));
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this, question](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            if (question != Questions) return;
            const QDBusPendingReply<QDBusVariant> reply = *call;
            // No watcher, or one that did not answer: nothing it said.
            const bool saidNoHost = reply.isValid() && !reply.value().variant().toBool();
            if (saidNoHost == WatcherSaidNoHost) return;
            WatcherSaidNoHost = saidNoHost;
            Changed();
        });
    }

    std::function<void()> Changed;
    QTimer Settle;
    std::unique_ptr<QDBusServiceWatcher> Services;
    unsigned Questions = 0;
    bool WatcherSaidNoHost = false;
};

TrayHostWatcher* Watcher = nullptr;

}  // namespace

void WatchTrayHosts(std::function<void()> changed) {
    if (qGuiApp == nullptr || Watcher != nullptr) return;
    // Lives as long as the toolkit does.
    Watcher = new TrayHostWatcher(std::move(changed));
}

IconPlace IconPlaceFor(const TrayHosts& hosts) {
    if (hosts.Watcher && !hosts.WatcherSaidNoHost) return IconPlace::StatusNotifierHost;
    if (hosts.XEmbedArea != XCB_WINDOW_NONE) return IconPlace::XEmbedArea;
    return IconPlace::OwnWindow;
}

TrayHosts CurrentTrayHosts() { return Watcher != nullptr ? Watcher->Hosts() : TrayHosts{}; }

}  // namespace standin
