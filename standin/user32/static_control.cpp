/*
 * Shows a static control as a toolkit label: creation turns the style bits into label settings,
 * and the window procedure copies later text changes from the window's Windows-1252 Text to the
 * label.
 */
#include <QLabel>

#include "host/accessibility.h"
#include "host/classic_look.h"
#include "user32/controls.h"
#include "kernel32/text.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// Does nothing when the window has no widget or its widget is not a label.
void ShowText(HWND window) {
    if (auto* label = qobject_cast<QLabel*>(WidgetOf(window))) {
        label->setText(QString::fromStdString(Cp1252ToUtf8(window->Text)));
        AnnounceText(label);
    }
}

}  // namespace

QWidget* CreateStaticWidget(HWND window, QWidget* parent) {
    auto* label = new QLabel(parent);
    UseClassicLook(label);
    // The platform's static control paints its own background.
    label->setAutoFillBackground(true);
    // Left to detect the format, the label would take text such as "<b>" for markup.
    label->setTextFormat(Qt::PlainText);
    // The low two bits hold one value, not flags: 1 centres, 2 aligns right, 0 and 3 fall to the
    // left.
    const DWORD align = window->Style & 0x3;
    const Qt::Alignment horizontal = align == SS_CENTER ? Qt::AlignHCenter
                                     : align == SS_RIGHT ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    if ((window->ExStyle & WS_EX_CLIENTEDGE) != 0) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setText(QString::fromStdString(Cp1252ToUtf8(window->Text)));
    return label;
}

LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleFontMessage(window, message, wParam, lParam, result)) return result;
    if (message == WM_SETTEXT) {
        // Must come first: ShowText reads window->Text, not lParam.
        DefWindowProcA(window, message, wParam, lParam);
        ShowText(window);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace standin
