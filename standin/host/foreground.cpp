#include "host/foreground.h"

#include <QApplication>
#include <QEvent>
#include <QInputEvent>
#include <QWidget>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "host/screen_selection.h"

namespace standin {

namespace {

// A key's release can reach another window once ours has hidden on its
// press; the person has not worked elsewhere for that.
constexpr std::int32_t ReleaseAllowanceMs = 1000;
// A manager that has not taken the window by then will not be waited for.
constexpr auto ManageWait = std::chrono::seconds(2);
constexpr std::uint32_t NormalState = 1;
constexpr std::uint32_t UrgencyHint = 1u << 8;
constexpr std::uint32_t SourceApplication = 1;
constexpr std::uint32_t NetWmStateAdd = 1;

// A connection of our own: the toolkit reads every event of its own, and
// the server's present time comes only as an event.
class Desktop {
public:
    Desktop() {
        if (ToolkitXConnection() == nullptr) return;
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) return;
        root_ = screens.data->root;
        clock_ = xcb_generate_id(connection_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, 0, clock_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* saver = xcb_get_extension_data(connection_, &xcb_screensaver_id);
        // Xwayland sees only the input that goes to its own clients, not the
        // person's work in the compositor's other windows: there the
        // compositor decides, from the time of our last input.
        idleKnown_ = saver != nullptr && saver->present && !HasExtension("XWAYLAND");
        wmState_ = Atom("WM_STATE");
        userTime_ = Atom("_NET_WM_USER_TIME");
        userTimeWindow_ = Atom("_NET_WM_USER_TIME_WINDOW");
        activeWindow_ = Atom("_NET_ACTIVE_WINDOW");
        netWmState_ = Atom("_NET_WM_STATE");
        demandsAttention_ = Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        supportingWmCheck_ = Atom("_NET_SUPPORTING_WM_CHECK");
        xcb_flush(connection_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Connected() const { return connection_ != nullptr && root_ != XCB_WINDOW_NONE; }

    // The server's time now: a change to a window of ours, and its report.
    xcb_timestamp_t Now() {
        // A report left from before says nothing of now.
        while (xcb_generic_event_t* stale = xcb_poll_for_event(connection_)) std::free(stale);
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool ours = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(event)->window == clock_;
            const xcb_timestamp_t time = ours ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (ours) return time;
        }
        return XCB_CURRENT_TIME;
    }

    // The server's time of the last use of any input device, if it tells.
    bool LastDeviceInput(xcb_timestamp_t& at) {
        if (!idleKnown_) return false;
        const xcb_timestamp_t now = Now();
        xcb_screensaver_query_info_reply_t* info =
            xcb_screensaver_query_info_reply(connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
        if (info == nullptr) return false;
        at = now - info->ms_since_user_input;
        std::free(info);
        return true;
    }

    bool HasWindowManager() {
        xcb_window_t check = XCB_WINDOW_NONE;
        return WindowProperty(root_, supportingWmCheck_, check) && check != XCB_WINDOW_NONE;
    }

    // Until the window manager has taken the window, within a bound; false
    // without one.
    bool WaitUntilManaged(xcb_window_t window) {
        if (!HasWindowManager()) return false;
        const auto until = std::chrono::steady_clock::now() + ManageWait;
        do {
            std::uint32_t state = 0;
            if (Cardinal(window, wmState_, wmState_, state) && state == NormalState) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // The window's user time is the time of the last input we got. Where
    // the idle time is known, the request is made once no input has been
    // made anywhere since, and bears the moment it is made: the manager gave the focus to another
    // window when ours hid, and the X server ignores a focus change older
    // than the last one, so a request as old as our last input could never
    // be granted, though the person has worked nowhere else since.
    void Activate(xcb_window_t window, xcb_timestamp_t lastInput) {
        // The toolkit keeps the time on a window of its own where the
        // manager reads it there.
        xcb_window_t timeWindow = window;
        if (!WindowProperty(window, userTimeWindow_, timeWindow) || timeWindow == XCB_WINDOW_NONE) timeWindow = window;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, timeWindow, userTime_, XCB_ATOM_CARDINAL, 32, 1,
                            &lastInput);
        // No window of ours is active while it comes back.
        SendToRoot(window, activeWindow_, {SourceApplication, idleKnown_ ? Now() : lastInput, XCB_WINDOW_NONE});
    }

    void AskForAttention(xcb_window_t window) {
        SendToRoot(window, netWmState_, {NetWmStateAdd, demandsAttention_, 0, SourceApplication});
        // The urgency hint too, for managers that look only at that.
        xcb_get_property_reply_t* hints = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
        std::uint32_t values[9] = {};
        if (hints != nullptr && hints->format == 32) {
            const int length = std::min(xcb_get_property_value_length(hints) / 4, 9);
            const auto* read = static_cast<const std::uint32_t*>(xcb_get_property_value(hints));
            for (int i = 0; i < length; ++i) values[i] = read[i];
        }
        std::free(hints);
        values[0] |= UrgencyHint;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            values);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(std::string_view name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    bool HasExtension(std::string_view name) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection_, xcb_query_extension(connection_, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        const bool present = reply != nullptr && reply->present;
        std::free(reply);
        return present;
    }

    bool Cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t& value) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1), nullptr);
        const bool read = reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
        if (read) value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return read;
    }

    bool WindowProperty(xcb_window_t window, xcb_atom_t property, xcb_window_t& value) {
        return Cardinal(window, property, XCB_ATOM_WINDOW, value);
    }

    void SendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        int i = 0;
        for (const std::uint32_t value : data) message.data.data32[i++] = value;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t clock_ = XCB_WINDOW_NONE;
    bool idleKnown_ = false;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t userTime_ = XCB_ATOM_NONE;
    xcb_atom_t userTimeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t demandsAttention_ = XCB_ATOM_NONE;
    xcb_atom_t supportingWmCheck_ = XCB_ATOM_NONE;
};

Desktop& TheDesktop() {
    // Lives as long as the program does.
    static Desktop* desktop = new Desktop;
    return *desktop;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

class InputWatch final : public QObject {
public:
    explicit InputWatch(xcb_timestamp_t start) : last_(start) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->spontaneous() && IsUserInput(event->type())) {
            NoteAt(static_cast<xcb_timestamp_t>(static_cast<QInputEvent*>(event)->timestamp()));
        }
        return false;
    }

    xcb_timestamp_t Last() const { return last_; }
    void NoteAt(xcb_timestamp_t at) {
        if (at != XCB_CURRENT_TIME && static_cast<std::int32_t>(at - last_) > 0) last_ = at;
    }

private:
    xcb_timestamp_t last_;
};

InputWatch* Watch = nullptr;

xcb_window_t WindowOf(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

void FlushToolkit() {
    if (xcb_connection_t* toolkit = ToolkitXConnection()) xcb_flush(toolkit);
}

}  // namespace

void WatchProgramInput() {
    if (Watch != nullptr || qApp == nullptr || !TheDesktop().Connected()) return;
    // Started by the person: as good as their input at this moment.
    Watch = new InputWatch(TheDesktop().Now());
    qApp->installEventFilter(Watch);
}

void NoteProgramInputNow() {
    if (Watch != nullptr) Watch->NoteAt(TheDesktop().Now());
}

bool ProgramHadTheLastInput() {
    xcb_timestamp_t lastDeviceInput = 0;
    if (Watch == nullptr || !TheDesktop().LastDeviceInput(lastDeviceInput)) return true;
    return !UsedElsewhereSince(lastDeviceInput, Watch->Last());
}

bool UsedElsewhereSince(std::uint32_t lastDeviceInput, std::uint32_t lastProgramInput) {
    return static_cast<std::int32_t>(lastDeviceInput - lastProgramInput) > ReleaseAllowanceMs;
}

void RequestActivation(QWidget* window) {
    FlushToolkit();
    if (Watch == nullptr || !TheDesktop().WaitUntilManaged(WindowOf(window))) {
        // Nothing to ask: the toolkit gives the window the focus itself.
        window->activateWindow();
        return;
    }
    TheDesktop().Activate(WindowOf(window), Watch->Last());
}

void RequestAttention(QWidget* window) {
    FlushToolkit();
    if (!TheDesktop().Connected() || !TheDesktop().WaitUntilManaged(WindowOf(window))) return;
    TheDesktop().AskForAttention(WindowOf(window));
}

}  // namespace standin
