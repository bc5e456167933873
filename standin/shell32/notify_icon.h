// Notification-area icons, keyed as the shell keys them: window and id.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

namespace standin {

// What the shell does for a mouse message over an icon: the owner gets
// the icon's callback message. Nothing when no such icon is there.
void ReportNotifyIconMouse(HWND owner, UINT id, UINT mouseMessage);
// An icon as the shell holds it.
struct NotifyIconRecord {
    HWND Window = nullptr;
    UINT Id = 0;
    UINT CallbackMessage = 0;
    HICON Icon = nullptr;
    std::string Tip;  // Windows-1252
};
std::vector<NotifyIconRecord> NotifyIconList();
void RemoveAllNotifyIcons();
// A shell that is not running fails every icon operation; one that ends
// loses every icon it held.
void SetNotifyShellRunning(bool running);

}  // namespace standin
