// The platform's predefined control classes: their window procedures and
// the Qt widgets they draw with.
#pragma once

#include "win32.h"

class QMenu;
class QWidget;

namespace standin {

LRESULT CALLBACK EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateEditWidget(HWND window, QWidget* parent);
// The field's context menu, as a right click opens it.
QMenu* CreateEditContextMenu(HWND edit);
struct EditRange {
    int Start = 0, End = 0;
};
EditRange EditSelectionOf(HWND edit);

LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateButtonWidget(HWND window, QWidget* parent);

LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* CreateStaticWidget(HWND window, QWidget* parent);

// WM_SETFONT and WM_GETFONT, alike for every control.
bool HandleFontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace standin
