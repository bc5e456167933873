#include "shell32/tray_host_watcher.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

#include "host/screen_selection.h"

namespace standin {

namespace {

// The toolkit notices the change in its own handling of the same report;
// looking a moment later sees what it sees.
constexpr int SettleMs = 250;

class TrayHostWatcher final {
public:
    explicit TrayHostWatcher(std::function<void()> changed) : Changed(std::move(changed)) {
        Settle.setSingleShot(true);
        Settle.setInterval(SettleMs);
        QObject::connect(&Settle, &QTimer::timeout, [this] { Changed(); });
        WatchSessionBus();
        WatchScreenSelection("_NET_SYSTEM_TRAY_S", [this] { Settle.start(); });
    }

private:
    void WatchSessionBus() {
        Services = std::make_unique<QDBusServiceWatcher>(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(Services.get(), &QDBusServiceWatcher::serviceRegistered, [this] { Settle.start(); });
        QObject::connect(Services.get(), &QDBusServiceWatcher::serviceUnregistered, [this] { Settle.start(); });
        // A watcher may come before the host that shows its items.
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            QDBusConnection::sessionBus().connect(
                QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.kde.StatusNotifierWatcher"), QString::fromLatin1(signal), &Settle, SLOT(start()));
        }
    }

    std::function<void()> Changed;
    QTimer Settle;
    std::unique_ptr<QDBusServiceWatcher> Services;
};

}  // namespace

void WatchTrayHosts(std::function<void()> changed) {
    if (qGuiApp == nullptr) return;
    // Lives as long as the toolkit does.
    static TrayHostWatcher* watcher = new TrayHostWatcher(std::move(changed));
    (void)watcher;
}

}  // namespace standin
