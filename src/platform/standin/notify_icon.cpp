/*
 * Keeps the icons registered through Shell_NotifyIconA and mirrors them in Qt's tray. The shared
 * state is the list behind Icons(), in which a window and id pair names at most one entry. An
 * entry holds a record and, if a tray was available when it was added, a QSystemTrayIcon. Adding
 * and modifying write the record first and then copy it to the toolkit. Clicks travel the other
 * way: Qt's activated signal leads to a fresh lookup by window and id, and the owner is posted its
 * callback message.
 */
#include "notify_icon.h"

#include <QSystemTrayIcon>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "call_log.h"
#include "gdi_objects.h"
#include "text.h"
#include "window_registry.h"

namespace standin {

namespace {

struct NotifyIcon {
    testing::TrayIconInfo Record;
    // Null when the icon was added without a running toolkit or an available tray; ShowInToolkit
    // then does nothing and the record stands alone.
    std::unique_ptr<QSystemTrayIcon> Shown;
};

std::vector<std::unique_ptr<NotifyIcon>>& Icons() {
    // Allocated once and not freed, so static clean-up at exit destroys no QSystemTrayIcon after
    // the toolkit has gone.
    static auto* icons = new std::vector<std::unique_ptr<NotifyIcon>>;
    return *icons;
}

NotifyIcon* Find(HWND window, UINT id) {
    for (auto& icon : Icons())
        if (icon->Record.Window == window && icon->Record.Id == id) return icon.get();
    return nullptr;
}

// A field whose flag is clear keeps its earlier value, so a modify that carries only NIF_TIP
// leaves the icon and the callback message alone.
void TakeFields(NotifyIcon& icon, const NOTIFYICONDATAA& data) {
    testing::TrayIconInfo& r = icon.Record;
    if (data.uFlags & NIF_MESSAGE) r.CallbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) r.Icon = data.hIcon;
    // The strnlen bound matters when the tip fills szTip and leaves no room for a terminating
    // zero.
    if (data.uFlags & NIF_TIP) r.Tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip));
}

void ShowInToolkit(NotifyIcon& icon) {
    if (!icon.Shown) return;
    icon.Shown->setIcon(IconOf(icon.Record.Icon));
    icon.Shown->setToolTip(QString::fromStdString(Cp1252ToUtf8(icon.Record.Tip)));
}

void Add(NotifyIcon& icon) {
    if (!ToolkitRunning()) return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // No tray host on this desktop: the icon is kept as a record only,
        // and mouse messages reach the owner only through the test seam.
        // A stand-in window for such desktops belongs here.
        return;
    }
    icon.Shown = std::make_unique<QSystemTrayIcon>();
    const HWND window = icon.Record.Window;
    const UINT id = icon.Record.Id;
    // The handler captures window and id rather than the entry, so a click that finds the entry
    // gone is dropped by the lookup.
    QObject::connect(icon.Shown.get(), &QSystemTrayIcon::activated,
                     [window, id](QSystemTrayIcon::ActivationReason reason) {
                         // A click is reported once, as its button's release.
                         if (reason == QSystemTrayIcon::Trigger) ReportNotifyIconMouse(window, id, WM_LBUTTONUP);
                         if (reason == QSystemTrayIcon::Context) ReportNotifyIconMouse(window, id, WM_RBUTTONUP);
                     });
    ShowInToolkit(icon);
    icon.Shown->show();
}

}  // namespace

void ReportNotifyIconMouse(HWND owner, UINT id, UINT mouseMessage) {
    const NotifyIcon* icon = Find(owner, id);
    if (icon == nullptr || icon->Record.CallbackMessage == 0) return;
    // Posted, not sent: an owner that deletes its icon in answer does so from its message loop,
    // not while the QSystemTrayIcon is still emitting its signal.
    PostMessageA(owner, icon->Record.CallbackMessage, id, static_cast<LPARAM>(mouseMessage));
}

std::vector<testing::TrayIconInfo> NotifyIconList() {
    std::vector<testing::TrayIconInfo> out;
    for (const auto& icon : Icons()) out.push_back(icon->Record);
    return out;
}

void RemoveAllNotifyIcons() { Icons().clear(); }

}  // namespace standin

using namespace standin;

BOOL WINAPI Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
    LogCall("Shell_NotifyIconA " + std::to_string(message) + " " + WindowLogName(data ? data->hWnd : nullptr) + " " +
            std::to_string(data ? data->uID : 0));
    if (data == nullptr) return FALSE;
    NotifyIcon* icon = Find(data->hWnd, data->uID);
    switch (message) {
        case NIM_ADD: {
            // A second add for the same window and id fails and leaves the first icon unchanged.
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
            // Erasing the entry destroys its QSystemTrayIcon, which takes the icon off the tray;
            // the pointer from Find is dangling afterwards.
            icons.erase(std::remove_if(icons.begin(), icons.end(), [icon](const auto& i) { return i.get() == icon; }),
                        icons.end());
            return TRUE;
        }
        default:
            return FALSE;
    }
}
