// Watches the program's widgets: key events become the platform's key
// messages, and a press into an inactive window asks WM_MOUSEACTIVATE.
#pragma once

class QWidget;

namespace standin {

void RouteInputOf(QWidget* widget);

}  // namespace standin
