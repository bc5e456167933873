#include <QPushButton>

#include "controls.h"
#include "message_queue.h"
#include "text.h"
#include "window_registry.h"

namespace standin {

QWidget* CreateButtonWidget(HWND window, QWidget* parent) {
    auto* button = new QPushButton(QString::fromStdString(Cp1252ToUtf8(window->Text)), parent);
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
            DefWindowProcA(window, message, wParam, lParam);
            if (auto* button = qobject_cast<QPushButton*>(WidgetOf(window)))
                button->setText(QString::fromStdString(Cp1252ToUtf8(window->Text)));
            return TRUE;
        case BM_CLICK:
            NotifyParent(window, BN_CLICKED);
            return 0;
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
