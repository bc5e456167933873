/*
 * Resolves a screen's manager selection by name and reports its owner, both on request and as it
 * changes, over the toolkit's own X connection. A prefix and the screen number from DISPLAY make
 * the name, which is interned to an atom. Watching asks XFixes for that atom's events on the root
 * window, and a native event filter picks them out of the toolkit's event stream and runs the
 * callback. Without an xcb connection, lookups give none and watching gives false.
 */
#include "host/screen_selection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace standin {

namespace {

class SelectionWatch final : public QAbstractNativeEventFilter {
public:
    // The callback must not be empty: calling an empty std::function throws.
    SelectionWatch(xcb_atom_t selection, uint8_t notifyEvent, std::function<void()> changed)
        : selection_(selection), notifyEvent_(notifyEvent), changed_(std::move(changed)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by a client, so it is masked off: with notifyEvent_
        // 87, both 87 and 215 match.
        if ((event->response_type & 0x7F) != notifyEvent_) return false;
        // Events for other selections can arrive on this shared connection, hence the atom check.
        if (reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection == selection_) changed_();
        // False lets the toolkit handle the event as well.
        return false;
    }

private:
    xcb_atom_t selection_;
    uint8_t notifyEvent_;
    std::function<void()> changed_;
};

// DISPLAY ":0.1" gives 1; ":0" or an unset variable gives 0.
int ScreenNumber() {
    int screen = 0;
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr) {
        int ignored = 0;
        char* host = nullptr;
        if (xcb_parse_display(display, &host, &ignored, &screen) != 0) std::free(host);
    }
    return screen;
}

std::string ScreenSelectionName(std::string_view prefix) { return std::string(prefix) + std::to_string(ScreenNumber()); }

}  // namespace

xcb_atom_t InternAtom(std::string_view name) {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr) return XCB_ATOM_NONE;
    // The 0 has the server create a missing atom, so a selection can be watched before it has had
    // an owner.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_connection_t* ToolkitXConnection() {
    // Other platforms (offscreen among them) may answer for X11 without a
    // connection of their own.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

bool WatchScreenSelection(std::string_view prefix, std::function<void()> changed) {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr) return false;
    // This reply is cached by the connection and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes == nullptr || !xfixes->present) return false;
    // The extension answers only clients that have said which version
    // they speak.
    std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));

    const int screenNumber = ScreenNumber();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A number past the last screen runs rem down to 0, and the watch is refused.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;

    const xcb_atom_t atom = InternAtom(ScreenSelectionName(prefix));
    if (atom == XCB_ATOM_NONE) return false;
    // The last two masks cover an owner that vanishes with its window or its client.
    xcb_xfixes_select_selection_input(connection, screens.data->root, atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    // Lives as long as the toolkit does.
    auto* watch = new SelectionWatch(atom, static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY),
                                     std::move(changed));
    // Only later changes are reported; the present owner has to be asked for separately.
    QCoreApplication::instance()->installNativeEventFilter(watch);
    return true;
}

xcb_window_t ScreenSelectionOwner(std::string_view prefix) {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr) return XCB_WINDOW_NONE;
    const xcb_atom_t atom = InternAtom(ScreenSelectionName(prefix));
    if (atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

}  // namespace standin
