// Top-level windows: the Qt widget that stands for a frame, and how the
// Win32 rectangle maps onto it.
#pragma once

#include <QRect>

#include "win32.h"

class QWidget;

namespace standin {

QWidget* CreateFrameWidget(HWND window);
// Places and sizes the widget after the window's rectangle and style.
void ApplyWindowGeometry(HWND window);
// The client area's origin on the screen.
QPoint ClientOrigin(HWND window);
RECT ScreenRectOf(HWND window);

}  // namespace standin
