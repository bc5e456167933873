#include "user32/window_activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <chrono>

#include "host/foreground.h"
#include "kernel32/call_hook.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

struct ActivationState {
    HWND Focus = nullptr;
    HWND Active = nullptr;
    HWND ActivatedByToolkit = nullptr;
    std::chrono::steady_clock::time_point ActivatedAt;
};

ActivationState& State() {
    static ActivationState state;
    return state;
}

bool IsWithin(HWND window, HWND ancestor) {
    for (HWND w = window; IsWindowHandle(w); w = w->Parent)
        if (w == ancestor) return true;
    return false;
}

}  // namespace

HWND ActiveTopLevel() { return IsWindowHandle(State().Active) ? State().Active : nullptr; }

void NoteActivation(HWND topLevel, bool active) {
    ActivationState& s = State();
    if (active) {
        if (s.Active != topLevel) {
            s.ActivatedByToolkit = topLevel;
            s.ActivatedAt = std::chrono::steady_clock::now();
        }
        s.Active = topLevel;
    } else if (s.Active == topLevel) {
        s.Active = nullptr;
    }
}

bool TakeToolkitActivation(HWND topLevel) {
    ActivationState& s = State();
    // Long enough for the click that caused the activation to arrive.
    constexpr auto clickDelay = std::chrono::milliseconds(500);
    const bool recent =
        s.ActivatedByToolkit == topLevel && std::chrono::steady_clock::now() - s.ActivatedAt < clickDelay;
    s.ActivatedByToolkit = nullptr;
    return recent;
}

namespace {

void TakeActivation(HWND topLevel) {
    ActivationState& s = State();
    s.Active = topLevel;
    if (!IsWithin(s.Focus, topLevel)) {
        // As the platform's default activation: the window itself, or the
        // child the toolkit will give the focus back to.
        QWidget* widget = topLevel->Widget ? topLevel->Widget->focusWidget() : nullptr;
        HWND child = WindowOfWidget(widget);
        s.Focus = IsWithin(child, topLevel) ? child : topLevel;
    }
}

void Raise(QWidget* widget) {
    // The headless platform has no stacking order and says so on each try.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
}

// A window the program shows by itself takes the keyboard only as the
// platform's foreground rule allows: when the program got the last input
// of the whole desktop. Otherwise it comes up above the others and asks for
// attention, and the keys stay where the person types.
void BringForward(HWND topLevel) {
    QWidget* widget = topLevel->Widget.data();
    Raise(widget);
    if (!ProgramHadTheLastInput()) {
        RequestAttention(widget);
        return;
    }
    TakeActivation(topLevel);
    RequestActivation(widget);
}

}  // namespace

void ActivateTopLevel(HWND topLevel) {
    if (!IsWindowHandle(topLevel)) return;
    TakeActivation(topLevel);
    if (topLevel->Widget) {
        Raise(topLevel->Widget.data());
        topLevel->Widget->activateWindow();
    }
}

void ForgetActivation() { State().Active = nullptr; }

void NoteToolkitFocus(HWND window) {
    if (IsWindowHandle(window)) State().Focus = window;
}

void ResetFocusAndActivation() { State() = ActivationState{}; }

}  // namespace standin

using namespace standin;

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    LogCall([&] { return "ShowWindow " + WindowLogName(hwnd) + " " + std::to_string(command); });
    if (!IsWindowHandle(hwnd) || !hwnd->Widget) return FALSE;
    const bool wasVisible = (hwnd->Style & WS_VISIBLE) != 0;
    const bool topLevel = (hwnd->Style & WS_CHILD) == 0;
    QWidget* widget = hwnd->Widget.data();
    ActivationState& s = State();
    switch (command) {
        case SW_HIDE:
            hwnd->Style &= ~static_cast<DWORD>(WS_VISIBLE);
            widget->hide();
            if (IsWithin(s.Focus, hwnd)) s.Focus = nullptr;
            if (s.Active == hwnd) s.Active = nullptr;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            hwnd->Style |= WS_VISIBLE;
            if (topLevel) {
                widget->showMinimized();
                if (s.Active == hwnd) s.Active = nullptr;
            } else {
                widget->show();
            }
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            hwnd->Style |= WS_VISIBLE;
            widget->show();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            hwnd->Style |= WS_VISIBLE;
            if (topLevel) {
                widget->showNormal();
                BringForward(hwnd);
            } else {
                widget->show();
            }
            break;
        default:  // SW_SHOW and the rest
            hwnd->Style |= WS_VISIBLE;
            widget->show();
            if (topLevel) BringForward(hwnd);
            break;
    }
    return wasVisible ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND hwnd) {
    LogCall([&] { return "SetFocus " + WindowLogName(hwnd); });
    ActivationState& s = State();
    HWND previous = GetFocus();
    if (hwnd == nullptr) {
        // Keys go nowhere until the focus is set again.
        s.Focus = nullptr;
        return previous;
    }
    if (!IsWindowHandle(hwnd)) return nullptr;
    s.Focus = hwnd;
    if (hwnd->Widget) hwnd->Widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND WINAPI GetFocus() { return IsWindowHandle(State().Focus) ? State().Focus : nullptr; }

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    if (!IsWindowHandle(hwnd)) return FALSE;
    for (HWND w = hwnd; IsWindowHandle(w); w = w->Parent)
        if ((w->Style & WS_VISIBLE) == 0) return FALSE;
    return TRUE;
}
