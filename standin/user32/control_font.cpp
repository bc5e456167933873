/*
 * Keeps a control's font handle for WM_GETFONT and applies its font to the widget; a control's
 * procedure calls this first and returns result when the answer is true.
 */
#include "user32/controls.h"
#include "gdi32/gdi_objects.h"
#include "user32/window_handles.h"

namespace standin {

bool HandleFontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_SETFONT && message != WM_GETFONT) return false;
    if (!IsWindowHandle(window)) return false;
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(window->Font);
        return true;
    }
    auto* font = reinterpret_cast<HFONT>(wParam);
    window->Font = font;
    if (QWidget* widget = WidgetOf(window)) {
        // A null handle gives the widget Qt's default font.
        widget->setFont(font != nullptr ? font->Font : QFont());
        if (lParam != 0) widget->update();
    }
    result = 0;
    return true;
}

}  // namespace standin
