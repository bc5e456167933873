// Window classes and the making of windows: what CreateWindowExA builds on.
#pragma once

#include <string_view>

#include "user32/window_handles.h"

namespace standin {

const WindowClass* FindWindowClass(std::string_view name);

// Every window and every class the program registered go; the
// predefined control classes stay.
void DestroyAllWindows();

}  // namespace standin
