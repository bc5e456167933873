// The X server's reports of a new owner of a screen's manager selection
// (a window manager's WM_Sn, an XEmbed tray's _NET_SYSTEM_TRAY_Sn), and
// the toolkit's own connection to it.
#pragma once

#include <functional>
#include <string_view>

#include <xcb/xcb.h>

namespace standin {

// The toolkit's X connection; null on other platforms.
xcb_connection_t* ToolkitXConnection();

// The atom of that name on the toolkit's connection; none without one.
xcb_atom_t InternAtom(std::string_view name);

// Calls changed on the loop's thread whenever the selection prefix + the
// screen's number gets an owner or loses it. False where the X server
// cannot report it.
bool WatchScreenSelection(std::string_view prefix, std::function<void()> changed);

// The window that owns the selection prefix + the screen's number now;
// none without an owner or an X connection.
xcb_window_t ScreenSelectionOwner(std::string_view prefix);

}  // namespace standin
