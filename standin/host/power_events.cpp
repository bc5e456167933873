#include "host/power_events.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

namespace standin {

namespace {

void (*OnResume)() = nullptr;

// Receives logind's word on the system bus. Any sender is heard: naming
// logind would make the bus look up its owner, a round trip to wait for,
// and a logind that starts later would go unheard.
class SleepListener final : public QObject {
    Q_OBJECT

public:
    void Listen() {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return;
        bus.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(OnPrepareForSleep(bool)));
    }

public slots:
    // true before the system sleeps, false once it has woken.
    void OnPrepareForSleep(bool goingToSleep) {
        if (!goingToSleep && OnResume != nullptr) OnResume();
    }
};

}  // namespace

void WatchPowerEvents(void (*onResume)()) {
    OnResume = onResume;
    static SleepListener* listener = nullptr;
    if (listener != nullptr || QCoreApplication::instance() == nullptr) return;
    // Lives as long as the toolkit does.
    listener = new SleepListener;
    QTimer::singleShot(0, listener, &SleepListener::Listen);
}

}  // namespace standin

#include "power_events.moc"
