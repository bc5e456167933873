// Painting on request. The platform paints a window that asks for it now
// before the call returns, so a program that then blocks its message loop
// (a chime played to its end) still shows it. The toolkit paints only from
// its event loop, once the X server and the window manager have mapped
// and exposed the window: that is waited for here.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "kernel32/call_hook.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// A window shown a moment ago is mapped and exposed within milliseconds;
// one that never is (minimised, or a manager that holds it back) is not
// waited for longer than this.
constexpr int ExposeTimeoutMs = 3000;

xcb_connection_t* XConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the X server shows the window now: it and every ancestor, the
// window manager's frame among them, mapped. The toolkit's own exposed
// state can still be that of before a hide and show it has not yet heard
// back about, and pixels drawn then are lost when the manager maps it.
bool ViewableOnServer(QWindow* window) {
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr) return true;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window->winId())), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

// Runs the toolkit's events until the window can be seen. Input is not
// among them: it stays queued and reaches the program after this call,
// in its order, as the platform's own queue keeps it.
bool WaitUntilExposed(QWindow* window) {
    const QDeadlineTimer deadline(ExposeTimeoutMs);
    // The map comes as an event of the toolkit's; the look at the server
    // is repeated now and then in case it came before the question.
    constexpr int recheckMs = 20;
    QTimer wake;
    wake.setSingleShot(true);
    while (!window->isExposed() || !ViewableOnServer(window)) {
        if (deadline.hasExpired() || !window->isVisible()) return false;
        wake.start(static_cast<int>(std::min<qint64>(deadline.remainingTime(), recheckMs)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    // What the mapping brought (its exposure, the frame's place) is taken in
    // before painting, so nothing after the paint undoes it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

// Returns once the X server has carried out every request sent so far,
// the flushed pixels among them.
void WaitForDisplayServer() {
    xcb_connection_t* connection = XConnection();
    if (connection != nullptr) std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

}  // namespace standin

using namespace standin;

// The rectangle and region are not looked at: the whole window is redrawn,
// and its children with it, as the toolkit paints them together.
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT*, HRGN, UINT flags) {
    LogCall([&] { return "RedrawWindow " + WindowLogName(hwnd) + " " + std::to_string(flags); });
    if (!IsWindowHandle(hwnd)) return FALSE;
    QWidget* widget = WidgetOf(hwnd);
    if (widget == nullptr) return TRUE;
    if ((flags & RDW_INVALIDATE) != 0) widget->update();
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) == 0 || !widget->isVisible()) return TRUE;
    QWindow* surface = widget->window()->windowHandle();
    if (surface == nullptr || !WaitUntilExposed(surface)) return TRUE;
    widget->repaint();
    WaitForDisplayServer();
    return TRUE;
}
