/*
 * Shared base of the windows that stand in for a notification icon. Show stores the icon and tip,
 * lets the subclass prepare, and shows the window only if the subclass agrees. Mouse events are
 * turned into Win32 button messages and handed to the callback given at construction.
 */
#include "shell32/icon_window.h"

#include <QMouseEvent>

#include <utility>

namespace standin {

namespace {

// 0 stands for a button with no message here, and Report drops it.
UINT ButtonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle) {
    switch (button) {
        case Qt::LeftButton: return left;
        case Qt::RightButton: return right;
        case Qt::MiddleButton: return middle;
        default: return 0;
    }
}

}  // namespace

IconWindow::IconWindow(std::function<void(UINT mouseMessage)> report, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), ReportMouse(std::move(report)) {
    // It stands for the icon: the program's own window keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Otherwise this window would count when Qt decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void IconWindow::Show(const QIcon& icon, const QString& tip) {
    Icon = icon;
    Tip = tip;
    setToolTip(tip);
    setWindowIcon(icon);
    Prepare();
    if (ReadyToShow()) show();
    update();
}

void IconWindow::mousePressEvent(QMouseEvent* event) {
    Report(ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN));
}

void IconWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the window that got the press, even with the pointer elsewhere; a
    // release outside is not reported.
    if (rect().contains(event->position().toPoint()))
        Report(ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP));
}

void IconWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    Report(ButtonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK));
}

void IconWindow::Report(UINT mouseMessage) {
    if (mouseMessage != 0) ReportMouse(mouseMessage);
}

}  // namespace standin
