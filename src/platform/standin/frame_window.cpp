/*
 * Turns a window record's Win32 style and outer rectangle into a Qt top-level widget, and answers
 * position queries from that same record. MoveWindow stores the new numbers first, then
 * ApplyWindowGeometry carries them over to the widget. Sizes in the record include the frame while
 * Qt sizes the client area alone, so MarginsOf converts between them. Close and activation events
 * travel the other way, from Qt to the program.
 */
#include "frame_window.h"

#include <QCloseEvent>
#include <QWidget>

#include <algorithm>

#include "call_log.h"
#include "window_activation.h"
#include "window_registry.h"

namespace standin {

namespace {

// Fixed metrics of a classic Win32 frame, so that the client area the
// program lays its controls out in is the one it would get there.
constexpr int CaptionHeight = 19;
constexpr int FixedBorder = 3;
constexpr int SizingBorder = 4;

struct FrameMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// WS_CAPTION includes the WS_BORDER and WS_DLGFRAME bits, hence the test for the whole mask and
// the thickest border first. With WS_CAPTION but no WS_THICKFRAME the margins are 3, 22, 3, 3, so
// a 180 by 120 window has a 174 by 95 client area.
FrameMargins MarginsOf(DWORD style) {
    if ((style & WS_CHILD) != 0) return {};
    int border = 0;
    if ((style & WS_THICKFRAME) != 0)
        border = SizingBorder;
    else if ((style & WS_DLGFRAME) != 0)
        border = FixedBorder;
    else if ((style & WS_BORDER) != 0)
        border = 1;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? CaptionHeight : 0;
    return {border, border + caption, border, border};
}

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle) {
    Qt::WindowFlags flags = Qt::Window;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // CustomizeWindowHint drops Qt's default title bar buttons, so the style bits below decide
        // which ones are requested.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowCloseButtonHint;
        if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

class FrameWidget final : public QWidget {
public:
    explicit FrameWidget(HWND window) : QWidget(nullptr, FlagsFor(window->Style, window->ExStyle)), Window(window) {}

protected:
    // The close box and the window manager's close request: the program
    // decides, the window is never destroyed by it.
    void closeEvent(QCloseEvent* event) override {
        // An accepted close would make Qt hide the widget before the program has handled WM_CLOSE.
        event->ignore();
        if (IsWindowHandle(Window)) PostMessageA(Window, WM_CLOSE, 0, 0);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && IsWindowHandle(Window))
            NoteActivation(Window, isActiveWindow());
        QWidget::changeEvent(event);
    }

private:
    HWND Window;
};

}  // namespace

QWidget* CreateFrameWidget(HWND window) { return new FrameWidget(window); }

void ApplyWindowGeometry(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    if ((window->Style & WS_CHILD) != 0) {
        widget->setGeometry(window->X, window->Y, std::max(window->Width, 0), std::max(window->Height, 0));
        return;
    }
    const FrameMargins m = MarginsOf(window->Style);
    const QSize client(std::max(window->Width - m.Left - m.Right, 0), std::max(window->Height - m.Top - m.Bottom, 0));
    if ((window->Style & WS_THICKFRAME) != 0) {
        widget->resize(client);
    } else {
        widget->setFixedSize(client);
    }
    // For a top-level widget, move places the outer frame's corner, so X and Y need no margins,
    // unlike the size.
    widget->move(window->X, window->Y);
}

QPoint ClientOrigin(HWND window) {
    if (!IsWindowHandle(window)) return {};
    if ((window->Style & WS_CHILD) == 0) {
        const FrameMargins m = MarginsOf(window->Style);
        return {window->X + m.Left, window->Y + m.Top};
    }
    // Climbs through the parents, adding each child's offset, until a top-level window or an
    // invalid handle ends it.
    return ClientOrigin(window->Parent) + QPoint(window->X, window->Y);
}

// Reads the record unchecked: callers must pass a valid handle, as GetWindowRect does.
RECT ScreenRectOf(HWND window) {
    QPoint origin(window->X, window->Y);
    if ((window->Style & WS_CHILD) != 0) origin = ClientOrigin(window->Parent) + origin;
    return {origin.x(), origin.y(), origin.x() + window->Width, origin.y() + window->Height};
}

}  // namespace standin

using namespace standin;

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // Logged before the handle check, so a failed call is recorded too.
    LogCall("MoveWindow " + WindowLogName(hwnd) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
            std::to_string(width) + " " + std::to_string(height));
    if (!IsWindowHandle(hwnd)) return FALSE;
    hwnd->X = x;
    hwnd->Y = y;
    hwnd->Width = width;
    hwnd->Height = height;
    ApplyWindowGeometry(hwnd);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, RECT* rect) {
    if (!IsWindowHandle(hwnd) || rect == nullptr) return FALSE;
    *rect = ScreenRectOf(hwnd);
    return TRUE;
}
