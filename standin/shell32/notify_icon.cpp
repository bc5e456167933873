#include "shell32/notify_icon.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/foreground.h"
#include "host/platform_start.h"
#include "kernel32/call_hook.h"
#include "gdi32/gdi_objects.h"
#include "shell32/status_notifier_item.h"
#include "kernel32/text.h"
#include "shell32/tray_fallback_window.h"
#include "shell32/tray_host_watcher.h"
#include "shell32/xembed_tray_icon.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// An icon is shown one way at a time: as an item of the session bus's
// notification host, in the desktop's XEmbed notification area, else in a
// window of its own.
struct NotifyIcon {
    NotifyIconRecord Record;
    std::unique_ptr<StatusNotifierItem> Item;
    std::unique_ptr<XEmbedTrayIcon> Embedded;
    std::unique_ptr<TrayFallbackWindow> Fallback;
};

std::vector<std::unique_ptr<NotifyIcon>>& Icons() {
    static auto* icons = new std::vector<std::unique_ptr<NotifyIcon>>;
    return *icons;
}

bool ShellRunning = true;

NotifyIcon* Find(HWND window, UINT id) {
    for (auto& icon : Icons())
        if (icon->Record.Window == window && icon->Record.Id == id) return icon.get();
    return nullptr;
}

void TakeFields(NotifyIcon& icon, const NOTIFYICONDATAA& data) {
    NotifyIconRecord& r = icon.Record;
    if (data.uFlags & NIF_MESSAGE) r.CallbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) r.Icon = data.hIcon;
    if (data.uFlags & NIF_TIP) r.Tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip));
}

QString TipText(const NotifyIcon& icon) { return QString::fromStdString(Cp1252ToUtf8(icon.Record.Tip)); }

void ShowInToolkit(NotifyIcon& icon) {
    if (icon.Item) icon.Item->Show(IconOf(icon.Record.Icon), TipText(icon));
    if (icon.Embedded) icon.Embedded->Show(IconOf(icon.Record.Icon), TipText(icon));
    if (icon.Fallback) icon.Fallback->Show(IconOf(icon.Record.Icon), TipText(icon));
}

std::function<void(UINT)> ReportTo(const NotifyIcon& icon) {
    return [window = icon.Record.Window, id = icon.Record.Id](UINT mouseMessage) {
        ReportNotifyIconMouse(window, id, mouseMessage);
    };
}

void ShowOnSessionBus(NotifyIcon& icon) {
    icon.Embedded.reset();
    icon.Fallback.reset();
    icon.Item = std::make_unique<StatusNotifierItem>(ReportTo(icon));
    ShowInToolkit(icon);
    icon.Item->Register();
}

void ShowInXEmbedArea(NotifyIcon& icon, xcb_window_t area) {
    icon.Item.reset();
    icon.Fallback.reset();
    icon.Embedded = std::make_unique<XEmbedTrayIcon>(ReportTo(icon), area);
    ShowInToolkit(icon);
}

void ShowInOwnWindow(NotifyIcon& icon) {
    icon.Item.reset();
    icon.Embedded.reset();
    icon.Fallback = std::make_unique<TrayFallbackWindow>(ReportTo(icon));
    ShowInToolkit(icon);
}

// Decided here, not by the toolkit's icon, which each of its versions
// puts on the bus or in the XEmbed area by signs of its own, once for the
// process: an item nobody draws, or none when the area comes later.
void ShowTheWayTheDesktopCan(NotifyIcon& icon) {
    const TrayHosts hosts = CurrentTrayHosts();
    switch (IconPlaceFor(hosts)) {
        case IconPlace::StatusNotifierHost:
            // A watcher that is new since the item registered knows nothing of it.
            if (icon.Item) icon.Item->Register();
            else ShowOnSessionBus(icon);
            return;
        case IconPlace::XEmbedArea:
            // An area that has restarted has forgotten the icon.
            if (!icon.Embedded || icon.Embedded->Area() != hosts.XEmbedArea)
                ShowInXEmbedArea(icon, hosts.XEmbedArea);
            return;
        case IconPlace::OwnWindow:
            if (!icon.Fallback) ShowInOwnWindow(icon);
            return;
    }
}

// A notification area that comes or goes while icons exist takes them in
// or gives them back to windows of their own.
void ShowAllTheWayTheDesktopCan() {
    for (auto& icon : Icons()) ShowTheWayTheDesktopCan(*icon);
}

void Add(NotifyIcon& icon) {
    if (!ToolkitRunning()) return;
    WatchTrayHosts(ShowAllTheWayTheDesktopCan);
    ShowTheWayTheDesktopCan(icon);
}

}  // namespace

void ReportNotifyIconMouse(HWND owner, UINT id, UINT mouseMessage) {
    const NotifyIcon* icon = Find(owner, id);
    if (icon == nullptr || icon->Record.CallbackMessage == 0) return;
    // A click on the icon is the person's work with us, also where a panel
    // drew the icon and told us of it over the bus: the window it brings
    // up may take the keyboard, as the shell lets an icon's owner do.
    NoteProgramInputNow();
    PostMessageA(owner, icon->Record.CallbackMessage, id, static_cast<LPARAM>(mouseMessage));
}

std::vector<NotifyIconRecord> NotifyIconList() {
    std::vector<NotifyIconRecord> out;
    for (const auto& icon : Icons()) out.push_back(icon->Record);
    return out;
}

void RemoveAllNotifyIcons() {
    Icons().clear();
}

void SetNotifyShellRunning(bool running) {
    ShellRunning = running;
    if (!running) RemoveAllNotifyIcons();
}

}  // namespace standin

using namespace standin;

BOOL WINAPI Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
    LogCall([&] {
        return "Shell_NotifyIconA " + std::to_string(message) + " " + WindowLogName(data ? data->hWnd : nullptr) + " " +
               std::to_string(data ? data->uID : 0);
    });
    if (data == nullptr || !ShellRunning) return FALSE;
    NotifyIcon* icon = Find(data->hWnd, data->uID);
    switch (message) {
        case NIM_ADD: {
            if (icon != nullptr || !IsWindowHandle(data->hWnd)) return FALSE;
            auto added = std::make_unique<NotifyIcon>();
            added->Record.Window = data->hWnd;
            added->Record.Id = data->uID;
            TakeFields(*added, *data);
            Add(*added);
            Icons().push_back(std::move(added));
            return TRUE;
        }
        case NIM_MODIFY:
            if (icon == nullptr) return FALSE;
            TakeFields(*icon, *data);
            ShowInToolkit(*icon);
            return TRUE;
        case NIM_DELETE: {
            if (icon == nullptr) return FALSE;
            auto& icons = Icons();
            icons.erase(std::remove_if(icons.begin(), icons.end(), [icon](const auto& i) { return i.get() == icon; }),
                        icons.end());
            return TRUE;
        }
        default:
            return FALSE;
    }
}
