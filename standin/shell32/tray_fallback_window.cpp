/*
 * Shows an icon and its tip in a small raised window that stays on top at the bottom right of the
 * primary screen. Prepare sizes the window from the tip, then places it; paintEvent lays out the
 * same constants again, so the two must change together.
 */
#include "shell32/tray_fallback_window.h"

#include <utility>

#include <QGuiApplication>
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

}  // namespace

TrayFallbackWindow::TrayFallbackWindow(std::function<void(UINT mouseMessage)> report)
    : IconWindow(std::move(report),
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    UseClassicLook(this);
    KeepMappedWhenShown(this);
}

void TrayFallbackWindow::Prepare() {
    setWindowTitle(Tip);
    const int textWidth = Tip.isEmpty() ? 0 : fontMetrics().horizontalAdvance(Tip) + Padding;
    // Without a tip this is 44 by 44; a tip 100 pixels wide makes it 148 by 44.
    setFixedSize(2 * (Edge + Padding) + IconSize + textWidth, 2 * (Edge + Padding) + IconSize);
    // Placement reads the window's size, so it comes after setFixedSize.
    PlaceOnScreen();
}

void TrayFallbackWindow::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // QRect's right() is the last pixel inside, hence the + 1: with right() 1919 and width 44, x
    // is 1868 and 8 pixels stay free.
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
        // Text starts at x 42, Padding past the icon's last pixel, 37.
        const QRect textArea(iconArea.right() + 1 + Padding, iconArea.top(), width() - iconArea.right() - 1 - Padding,
                             IconSize);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, Tip);
    }
}

}  // namespace standin
