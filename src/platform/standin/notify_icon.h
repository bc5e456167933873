// Notification-area icons, keyed as the shell keys them: window and id.
#pragma once

#include <vector>

#include "testing.h"
#include "win32.h"

namespace standin {

// What the shell does for a mouse message over an icon: the owner gets
// the icon's callback message. Nothing when no such icon is there.
void ReportNotifyIconMouse(HWND owner, UINT id, UINT mouseMessage);
std::vector<testing::TrayIconInfo> NotifyIconList();
void RemoveAllNotifyIcons();
// A shell that is not running fails every icon operation; one that ends
// loses every icon it held.
void SetNotifyShellRunning(bool running);

}  // namespace standin
