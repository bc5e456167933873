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
    explicit TrayHostWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
        settle_.setSingleShot(true);
        settle_.setInterval(SettleMs);
        QObject::connect(&settle_, &QTimer::timeout, [this] { changed_(); });
        WatchSessionBus();
        WatchScreenSelection("_NET_SYSTEM_TRAY_S", [this] { settle_.start(); });
    }

private:
    void WatchSessionBus() {
        services_ = std::make_unique<QDBusServiceWatcher>(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(services_.get(), &QDBusServiceWatcher::serviceRegistered, [this] { settle_.start(); });
        QObject::connect(services_.get(), &QDBusServiceWatcher::serviceUnregistered, [this] { settle_.start(); });
        // A watcher may come before the host that shows its items.
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            QDBusConnection::sessionBus().connect(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                  QStringLiteral("/StatusNotifierWatcher"),
                                                  QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                  QString::fromLatin1(signal), &settle_, SLOT(start()));
        }
    }

    std::function<void()> changed_;
    QTimer settle_;
    std::unique_ptr<QDBusServiceWatcher> services_;
};

}  // namespace

void WatchTrayHosts(std::function<void()> changed) {
    if (qGuiApp == nullptr) return;
    // Lives as long as the toolkit does.
    static TrayHostWatcher* watcher = new TrayHostWatcher(std::move(changed));
    (void)watcher;
}

}  // namespace standin
