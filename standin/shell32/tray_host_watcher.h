// Tells when a notification area may have come or gone, without looking
// for one on a timer: the X server reports a new owner of the tray's
// selection (XEmbed trays), the session bus the coming and going of the
// StatusNotifierItem watcher and of its hosts.
#pragma once

#include <functional>

#include <xcb/xcb.h>

namespace standin {

// Starts watching, once; changed runs on the loop's thread after each
// report. Without a toolkit it does nothing.
void WatchTrayHosts(std::function<void()> changed);

// Where a notification icon is shown: the first of these the desktop has.
enum class IconPlace {
    StatusNotifierHost,  // an item the session bus's host shows
    XEmbedArea,          // the X screen's XEmbed notification area
    OwnWindow,           // a window of its own
};

struct TrayHosts {
    // A StatusNotifierItem watcher is on the session bus...
    bool Watcher = false;
    // ...and has said that no host shows its items. A watcher that answers
    // slowly or not at all counts as one with a host: a busy desktop shell
    // answers late.
    bool WatcherSaidNoHost = false;
    // The window of the screen's XEmbed area, the owner of its selection;
    // none without one.
    xcb_window_t XEmbedArea = XCB_WINDOW_NONE;
};

IconPlace IconPlaceFor(const TrayHosts& hosts);

// What the desktop has now. The watcher is asked at every change the
// watch reports; its answer comes later and, when it changes this, runs
// changed.
TrayHosts CurrentTrayHosts();

}  // namespace standin
