#include "user32/frame_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>

#include "host/accessibility.h"
#include "kernel32/call_hook.h"
#include "host/classic_look.h"
#include "host/foreground.h"
#include "gdi32/gdi_objects.h"
#include "user32/window_activation.h"
#include "host/window_manager_watch.h"
#include "user32/window_handles.h"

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

// The headless platforms make up a frame of their own; no one sees it.
bool HasWindowManager() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The window manager's frame as the toolkit knows it; none until the
// window is managed, and none where nothing frames it.
bool ManagerFrame(const QWidget* widget, FrameMargins& margins) {
    if (!HasWindowManager()) return false;
    const QWindow* handle = widget != nullptr ? widget->windowHandle() : nullptr;
    if (handle == nullptr || !widget->isVisible()) return false;
    const QMargins m = handle->frameMargins();
    if (m.isNull()) return false;
    margins = {m.left(), m.top(), m.right(), m.bottom()};
    return true;
}

FrameMargins ClassicMarginsOf(DWORD style) {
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

// The outer size is the program's; the frame that takes its share is the
// window manager's where it has told us, else the platform's own.
FrameMargins MarginsOf(HWND window) {
    FrameMargins margins;
    if ((window->Style & WS_CHILD) == 0 && ManagerFrame(window->Widget.data(), margins)) return margins;
    return ClassicMarginsOf(window->Style);
}

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle) {
    Qt::WindowFlags flags = Qt::Window;
    if ((style & WS_CAPTION) == WS_CAPTION) {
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

QSize ClientSizeFor(HWND window, const FrameMargins& m) {
    return {std::max(window->Width - m.Left - m.Right, 0), std::max(window->Height - m.Top - m.Bottom, 0)};
}

void PaintClassBackground(QWidget* widget, const WindowClass* cls) {
    UseClassicLook(widget);
    QColor colour;
    if (cls == nullptr || !ClassBrushColour(cls->Record.hbrBackground, colour)) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

class FrameWidget final : public QWidget {
public:
    explicit FrameWidget(HWND window) : QWidget(nullptr, FlagsFor(window->Style, window->ExStyle)), Window(window) {
        PaintClassBackground(this, window->Class);
        // Mapped without a claim on the keyboard: whether the window takes
        // it is decided when it is shown (host/foreground.h).
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (window->Class != nullptr) {
            // The class's icon, for the caption and the task bar.
            const HICON icon = window->Class->Record.hIconSm ? window->Class->Record.hIconSm : window->Class->Record.hIcon;
            if (icon != nullptr) setWindowIcon(IconOf(icon));
        }
    }

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        switch (event->type()) {
            case QEvent::Show:
                TellVisibility(this, true);
                // The manager's frame is known only a moment after mapping.
                QTimer::singleShot(0, this, [this] { FitToFrame(); });
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::Resize:
                FitToFrame();
                break;
            case QEvent::Hide:
                TellVisibility(this, false);
                break;
            default:
                break;
        }
        return handled;
    }

    // The manager's frame can become known after the last move or resize
    // the toolkit reports (the manager framing the window late, one that
    // takes over): look again after each report on the window's place in
    // the tree or on its properties, once the toolkit has read it.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
        if (eventType == "xcb_generic_event_t") {
            const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
            if (type == XCB_PROPERTY_NOTIFY || type == XCB_REPARENT_NOTIFY || type == XCB_CONFIGURE_NOTIFY)
                QTimer::singleShot(0, this, [this] { FitToFrame(); });
        }
        return QWidget::nativeEvent(eventType, message, result);
    }

    // The close box and the window manager's close request: the program
    // decides, the window is never destroyed by it.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (IsWindowHandle(Window)) PostMessageA(Window, WM_CLOSE, 0, 0);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && IsWindowHandle(Window))
            NoteActivation(Window, isActiveWindow());
        QWidget::changeEvent(event);
    }

private:
    void FitToFrame() {
        FrameMargins margins;
        if (!IsWindowHandle(Window) || !ManagerFrame(this, margins)) return;
        const QSize client = ClientSizeFor(Window, margins);
        if (size() != client && (Window->Style & WS_THICKFRAME) == 0) setFixedSize(client);
    }

    HWND Window;
};

}  // namespace

QWidget* CreateFrameWidget(HWND window) {
    InstallAccessibleFrames();
    WatchProgramInput();
    auto* widget = new FrameWidget(window);
    KeepMappedWhenShown(widget);
    return widget;
}

void ApplyWindowGeometry(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    if ((window->Style & WS_CHILD) != 0) {
        widget->setGeometry(window->X, window->Y, std::max(window->Width, 0), std::max(window->Height, 0));
        return;
    }
    const QSize client = ClientSizeFor(window, MarginsOf(window));
    if ((window->Style & WS_THICKFRAME) != 0) {
        widget->resize(client);
    } else {
        widget->setFixedSize(client);
    }
    widget->move(window->X, window->Y);
}

QPoint ClientOrigin(HWND window) {
    if (!IsWindowHandle(window)) return {};
    if ((window->Style & WS_CHILD) == 0) {
        const FrameMargins m = MarginsOf(window);
        return {window->X + m.Left, window->Y + m.Top};
    }
    return ClientOrigin(window->Parent) + QPoint(window->X, window->Y);
}

RECT ScreenRectOf(HWND window) {
    QPoint origin(window->X, window->Y);
    if ((window->Style & WS_CHILD) != 0) origin = ClientOrigin(window->Parent) + origin;
    return {origin.x(), origin.y(), origin.x() + window->Width, origin.y() + window->Height};
}

}  // namespace standin

using namespace standin;

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    LogCall([&] {
        return "MoveWindow " + WindowLogName(hwnd) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(width) + " " + std::to_string(height);
    });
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
