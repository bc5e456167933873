#include "shell32/tray_fallback_window.h"

#include <utility>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

#include "host/classic_look.h"
#include "host/window_manager_watch.h"

namespace standin {

namespace {

constexpr int IconSize = 32;
constexpr int Padding = 4;
constexpr int Edge = 2;
// Away from the screen's corner, where panels and hot corners live.
constexpr int ScreenMargin = 8;

UINT ButtonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle) {
    switch (button) {
        case Qt::LeftButton: return left;
        case Qt::RightButton: return right;
        case Qt::MiddleButton: return middle;
        default: return 0;
    }
}

}  // namespace

TrayFallbackWindow::TrayFallbackWindow(std::function<void(UINT mouseMessage)> report)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      ReportMouse(std::move(report)) {
    UseClassicLook(this);
    // It stands for the icon: the program's own window keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_QuitOnClose, false);
    KeepMappedWhenShown(this);
}

void TrayFallbackWindow::Show(const QIcon& icon, const QString& tip) {
    Icon = icon;
    Tip = tip;
    setWindowTitle(tip);
    setToolTip(tip);
    setWindowIcon(icon);
    const int textWidth = tip.isEmpty() ? 0 : fontMetrics().horizontalAdvance(tip) + Padding;
    setFixedSize(2 * (Edge + Padding) + IconSize + textWidth, 2 * (Edge + Padding) + IconSize);
    PlaceOnScreen();
    show();
    update();
}

void TrayFallbackWindow::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    move(area.right() - width() - ScreenMargin + 1, area.bottom() - height() - ScreenMargin + 1);
}

void TrayFallbackWindow::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = Edge;
    frame.state |= QStyle::State_Raised;
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPrimitive(QStyle::PE_Frame, frame);
    const QRect iconArea(Edge + Padding, Edge + Padding, IconSize, IconSize);
    Icon.paint(&painter, iconArea);
    if (!Tip.isEmpty()) {
        const QRect textArea(iconArea.right() + 1 + Padding, iconArea.top(), width() - iconArea.right() - 1 - Padding,
                             IconSize);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, Tip);
    }
}

// The owner hears of each button as the shell reports it over an icon.
void TrayFallbackWindow::mousePressEvent(QMouseEvent* event) {
    Report(ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN));
}

void TrayFallbackWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint()))
        Report(ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP));
}

void TrayFallbackWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    Report(ButtonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK));
}

void TrayFallbackWindow::Report(UINT mouseMessage) {
    if (mouseMessage != 0) ReportMouse(mouseMessage);
}

}  // namespace standin
