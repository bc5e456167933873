#include "host/window_manager_watch.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "host/screen_selection.h"

namespace standin {

namespace {

// A manager that is busy may take a while over a request; asking again
// does no harm, as a manager ignores a map request for a window it shows.
constexpr int FirstLookMs = 100;
constexpr int LongestWaitMs = 1000;
// A manager that has not taken a window by then has its own reasons.
constexpr auto GiveUpAfter = std::chrono::seconds(30);

constexpr uint32_t WithdrawnState = 0;

class WindowManagerWatch final : public QObject {
public:
    explicit WindowManagerWatch(xcb_connection_t* connection) : connection_(connection) {
        look_.setSingleShot(true);
        connect(&look_, &QTimer::timeout, this, [this] { Look(); });
        WatchScreenSelection("WM_S", [this] { Expect(); });
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom != nullptr) wmState_ = atom->atom;
        std::free(atom);
    }

    void Keep(QWidget* window) {
        windows_.emplace_back(window);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) Expect();
        return false;
    }

private:
    void Expect() {
        wait_ = FirstLookMs;
        until_ = std::chrono::steady_clock::now() + GiveUpAfter;
        look_.start(wait_);
    }

    void Look() {
        windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
        bool waiting = false;
        for (const QPointer<QWidget>& window : windows_) {
            // Minimised on purpose: the manager keeps it off the screen.
            if (!window->isVisible() || window->isMinimized() || window->internalWinId() == 0) continue;
            if (MapIfDropped(static_cast<xcb_window_t>(window->internalWinId()))) waiting = true;
        }
        if (waiting && std::chrono::steady_clock::now() < until_) {
            wait_ = std::min(2 * wait_, LongestWaitMs);
            look_.start(wait_);
        }
    }

    // Whether the window is unmapped with no manager having taken it; if
    // so, asks for it to be mapped again.
    bool MapIfDropped(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool unmapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
        std::free(attributes);
        if (!unmapped || TakenByManager(window)) return false;
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        return true;
    }

    // A manager that has taken a window says so in its WM_STATE, and may
    // unmap it itself (an iconic window, one on another desktop).
    bool TakenByManager(xcb_window_t window) {
        if (wmState_ == XCB_ATOM_NONE) return false;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, wmState_, wmState_, 0, 1), nullptr);
        bool taken = false;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            taken = *static_cast<const uint32_t*>(xcb_get_property_value(reply)) != WithdrawnState;
        std::free(reply);
        return taken;
    }

    xcb_connection_t* connection_;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    std::vector<QPointer<QWidget>> windows_;
    QTimer look_;
    int wait_ = FirstLookMs;
    std::chrono::steady_clock::time_point until_;
};

}  // namespace

void KeepMappedWhenShown(QWidget* window) {
    xcb_connection_t* connection = ToolkitXConnection();
    if (window == nullptr || connection == nullptr) return;
    // Lives as long as the toolkit does.
    static WindowManagerWatch* watch = new WindowManagerWatch(connection);
    watch->Keep(window);
}

}  // namespace standin
