// Tells when a notification area may have come or gone, without looking
// for one on a timer: the X server reports a new owner of the tray's
// selection (XEmbed trays), the session bus the coming and going of the
// StatusNotifierItem watcher and of its hosts.
#pragma once

#include <functional>

namespace standin {

// Starts watching, once; changed runs on the loop's thread after each
// report. Without a toolkit it does nothing.
void WatchTrayHosts(std::function<void()> changed);

// Whether the session bus has a StatusNotifierItem watcher and the watcher
// has not said that no host shows its items. Asked at every change the
// watch reports; the watcher's answer comes later and, when it changes
// this, runs changed. A watcher that answers slowly or not at all counts
// as one with a host: a busy desktop shell answers late.
bool SessionBusHostPresent();

}  // namespace standin
