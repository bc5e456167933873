/*
 * Calls back shortly after the desktop's tray may have come or gone. Two sources report this:
 * D-Bus signals about the StatusNotifierWatcher service and its hosts, and, on the xcb platform,
 * XFixes events about the owner of the X11 tray selection. Both only start the shared timer
 * settle_, and its timeout runs the callback. WatchTrayHosts needs a QGuiApplication and keeps a
 * single watcher for the process.
 */
#include "tray_host_watcher.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace standin {

namespace {

// The toolkit notices the change in its own handling of the same report;
// looking a moment later sees what it sees.
constexpr int SettleMs = 250;

class TrayHostWatcher final : public QAbstractNativeEventFilter {
public:
    explicit TrayHostWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
        // Starting a running timer restarts it, so a burst of reports ends in one callback:
        // reports at 0, 100 and 200 ms give one at 450 ms.
        settle_.setSingleShot(true);
        settle_.setInterval(SettleMs);
        QObject::connect(&settle_, &QTimer::timeout, [this] { changed_(); });
        WatchSessionBus();
        WatchXEmbedSelection();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // selectionNotify_ stays 0 unless WatchXEmbedSelection got all the way through, and 0 here
        // means that no X11 event is of interest.
        if (selectionNotify_ == 0 || eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client, so it is masked off
        // before comparing. The selection itself is not compared, so the callback must cope with
        // being run when no tray has changed.
        if ((event->response_type & 0x7F) == selectionNotify_) settle_.start();
        // False lets the toolkit go on to handle the event itself.
        return false;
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
            // This form of connect needs a QObject with a named slot. The watcher is not a
            // QObject, so the timer is the receiver and its start() the slot.
            QDBusConnection::sessionBus().connect(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                  QStringLiteral("/StatusNotifierWatcher"),
                                                  QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                  QString::fromLatin1(signal), &settle_, SLOT(start()));
        }
    }

    void WatchXEmbedSelection() {
        // Other platforms (offscreen among them) may answer for X11
        // without a connection of their own.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        if (connection == nullptr) return;
        // This reply belongs to the connection's own cache and must not be freed, unlike the
        // version and atom replies below.
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (xfixes == nullptr || !xfixes->present) return;
        // The extension answers only clients that have said which version
        // they speak.
        std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));

        // The tray selection is named per screen. With DISPLAY ":0.1" the screen number is 1 and
        // the name becomes _NET_SYSTEM_TRAY_S1; without DISPLAY it stays 0.
        int screenNumber = 0;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr) {
            int ignored = 0;
            char* host = nullptr;
            if (xcb_parse_display(display, &host, &ignored, &screenNumber) != 0) std::free(host);
        }
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        // Stepping past the last screen leaves rem at 0, as when screen 1 is asked for and the
        // server has one screen; there is then no root window to listen on.
        if (screens.rem == 0) return;

        const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
        // The 0 asks the server to create the atom if it does not exist, so a tray that starts for
        // the first time later is noticed too.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        if (atom == nullptr) return;
        xcb_xfixes_select_selection_input(connection, screens.data->root, atom->atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // The selection request has no reply to wait for, so without a flush it could sit in the
        // output buffer.
        xcb_flush(connection);
        std::free(atom);
        // The server assigns first_event at run time, so the event number cannot be a constant.
        selectionNotify_ = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    std::function<void()> changed_;
    QTimer settle_;
    std::unique_ptr<QDBusServiceWatcher> services_;
    uint8_t selectionNotify_ = 0;
};

}  // namespace

// A call made before the application exists does nothing, and a later one can still create the
// watcher. Once it exists, further calls keep the first callback and drop their own.
void WatchTrayHosts(std::function<void()> changed) {
    if (qGuiApp == nullptr) return;
    // Lives as long as the toolkit does.
    static TrayHostWatcher* watcher = new TrayHostWatcher(std::move(changed));
    (void)watcher;
}

}  // namespace standin
