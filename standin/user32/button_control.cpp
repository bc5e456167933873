/*
 * Provides the push button control as a Qt button paired with a window procedure that reports
 * BN_CLICKED to the parent. A click on the widget is posted as BM_CLICK and reported when the
 * procedure receives it, while the space bar is reported directly from its key message. The
 * window's stored text supplies the label, both at creation and after WM_SETTEXT.
 */
#include <QPushButton>
#include <QStyleOption>
#include <QStylePainter>

#include "host/classic_look.h"
#include "user32/controls.h"
#include "user32/message_queue.h"
#include "kernel32/text.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// WS_EX_CLIENTEDGE: the platform draws a sunken edge around the button,
// and the button itself in what is left inside it.
constexpr int ClientEdge = 2;

class ButtonWidget final : public QPushButton {
public:
    ButtonWidget(HWND window, QWidget* parent)
        : QPushButton(QString::fromStdString(Cp1252ToUtf8(window->Text)), parent),
          Edge((window->ExStyle & WS_EX_CLIENTEDGE) != 0 ? ClientEdge : 0) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        if (Edge == 0) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionFrame edge;
        edge.initFrom(this);
        edge.lineWidth = Edge;
        edge.midLineWidth = 0;
        edge.state |= QStyle::State_Sunken;
        painter.drawPrimitive(QStyle::PE_Frame, edge);
        QStyleOptionButton face;
        initStyleOption(&face);
        // The face loses Edge on all four sides: a button of 75 by 23 gets a face of 71 by 19 at
        // (2, 2).
        face.rect = rect().adjusted(Edge, Edge, -Edge, -Edge);
        painter.drawControl(QStyle::CE_PushButton, face);
    }

    // Takes the same rectangle as the painted face, so a press on the sunken edge does not click.
    bool hitButton(const QPoint& position) const override {
        return rect().adjusted(Edge, Edge, -Edge, -Edge).contains(position);
    }

private:
    int Edge;
};

}  // namespace

QWidget* CreateButtonWidget(HWND window, QWidget* parent) {
    auto* button = new ButtonWidget(window, parent);
    UseClassicLook(button);
    // Otherwise Qt could make the button a dialog's default and let Enter click it.
    button->setAutoDefault(false);
    // A click is mouse input: the loop hands it to the button, which tells its parent.
    QObject::connect(button, &QPushButton::clicked, [window] {
        if (IsWindowHandle(window)) PostInput(window, BM_CLICK, 0, 0);
    });
    return button;
}

LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleFontMessage(window, message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETTEXT:
            // The label is read from window->Text afterwards, so the default handling has to run
            // first.
            DefWindowProcA(window, message, wParam, lParam);
            if (auto* button = qobject_cast<QPushButton*>(WidgetOf(window)))
                button->setText(QString::fromStdString(Cp1252ToUtf8(window->Text)));
            return TRUE;
        case BM_CLICK:
            NotifyParent(window, BN_CLICKED);
            return 0;
        // Reported on release: a held key repeats WM_KEYDOWN, but gives one click.
        case WM_KEYUP:
            // The space bar clicks the button that has the focus.
            if (wParam == VK_SPACE) NotifyParent(window, BN_CLICKED);
            return 0;
        case WM_KEYDOWN:
        case WM_CHAR:
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin
