#include "shell32/notify_icon.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "host/platform_start.h"
#include "kernel32/call_hook.h"
#include "gdi32/gdi_objects.h"
#include "shell32/status_notifier_item.h"
#include "kernel32/text.h"
#include "shell32/tray_fallback_window.h"
#include "shell32/tray_host_watcher.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// An icon is shown one way at a time: as an item of the session bus's
// notification host, in the desktop's XEmbed notification area, else in a
// window of its own.
struct NotifyIcon {
    NotifyIconRecord Record;
    std::unique_ptr<StatusNotifierItem> Item;
    std::unique_ptr<QSystemTrayIcon> Shown;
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
    if (icon.Shown) {
        icon.Shown->setIcon(IconOf(icon.Record.Icon));
        icon.Shown->setToolTip(TipText(icon));
    }
    if (icon.Fallback) icon.Fallback->Show(IconOf(icon.Record.Icon), TipText(icon));
}

void ShowOnSessionBus(NotifyIcon& icon) {
    icon.Shown.reset();
    icon.Fallback.reset();
    const HWND window = icon.Record.Window;
    const UINT id = icon.Record.Id;
    icon.Item = std::make_unique<StatusNotifierItem>(
        [window, id](unsigned mouseMessage) { ReportNotifyIconMouse(window, id, mouseMessage); });
    ShowInToolkit(icon);
    icon.Item->Register();
}

// The toolkit's XEmbed icon takes a second press of the right or middle
// button within the double-click time for a double click and reports
// nothing for it, where the platform sends a double click and a release, as
// for the left button: a quick second click would be lost.
class SecondClickWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick || !object->inherits("QSystemTrayIconSys")) return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        UINT doubleClick = 0, release = 0;
        if (mouse->button() == Qt::RightButton) {
            doubleClick = WM_RBUTTONDBLCLK;
            release = WM_RBUTTONUP;
        } else if (mouse->button() == Qt::MiddleButton) {
            doubleClick = WM_MBUTTONDBLCLK;
            release = WM_MBUTTONUP;
        } else {
            return false;
        }
        if (NotifyIcon* icon = ShownAt(mouse->globalPosition().toPoint())) {
            const HWND window = icon->Record.Window;
            const UINT id = icon->Record.Id;
            ReportNotifyIconMouse(window, id, doubleClick);
            ReportNotifyIconMouse(window, id, release);
        }
        return false;
    }

private:
    // The icon under the pointer; the only one shown where the area does
    // not say where it put it.
    static NotifyIcon* ShownAt(QPoint at) {
        NotifyIcon* only = nullptr;
        int shown = 0;
        for (auto& icon : Icons()) {
            if (!icon->Shown) continue;
            if (icon->Shown->geometry().contains(at)) return icon.get();
            only = icon.get();
            ++shown;
        }
        return shown == 1 ? only : nullptr;
    }
};

void WatchSecondClicks() {
    static SecondClickWatch* watch = [] {
        auto* w = new SecondClickWatch;
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    (void)watch;
}

void ShowInNotificationArea(NotifyIcon& icon) {
    WatchSecondClicks();
    icon.Item.reset();
    icon.Fallback.reset();
    icon.Shown = std::make_unique<QSystemTrayIcon>();
    const HWND window = icon.Record.Window;
    const UINT id = icon.Record.Id;
    QObject::connect(icon.Shown.get(), &QSystemTrayIcon::activated,
                     [window, id](QSystemTrayIcon::ActivationReason reason) {
                         // The toolkit reports a click once, at the press: it
                         // is passed on as the button's release, which is
                         // what the owner acts on.
                         switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 ReportNotifyIconMouse(window, id, WM_LBUTTONUP);
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 ReportNotifyIconMouse(window, id, WM_LBUTTONDBLCLK);
                                 ReportNotifyIconMouse(window, id, WM_LBUTTONUP);
                                 break;
                             case QSystemTrayIcon::Context:
                                 ReportNotifyIconMouse(window, id, WM_RBUTTONUP);
                                 break;
                             case QSystemTrayIcon::MiddleClick:
                                 ReportNotifyIconMouse(window, id, WM_MBUTTONUP);
                                 break;
                             default:
                                 break;
                         }
                     });
    ShowInToolkit(icon);
    icon.Shown->show();
}

void ShowInOwnWindow(NotifyIcon& icon) {
    icon.Item.reset();
    icon.Shown.reset();
    icon.Fallback = std::make_unique<TrayFallbackWindow>(
        [owner = icon.Record.Window, id = icon.Record.Id](UINT message) { ReportNotifyIconMouse(owner, id, message); });
    ShowInToolkit(icon);
}

// The toolkit's own check comes only after the bus's: it settles once for
// the process whether to use the bus itself.
void ShowTheWayTheDesktopCan(NotifyIcon& icon) {
    if (SessionBusHostPresent()) {
        // A watcher that is new since the item registered knows nothing of it.
        if (icon.Item) icon.Item->Register();
        else ShowOnSessionBus(icon);
        return;
    }
    const bool hosted = QSystemTrayIcon::isSystemTrayAvailable();
    if (hosted && !icon.Shown)
        ShowInNotificationArea(icon);
    else if (!hosted && !icon.Fallback)
        ShowInOwnWindow(icon);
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
