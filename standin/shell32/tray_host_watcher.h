// Tells when a notification area may have come or gone, without looking
// for one on a timer: the X server reports a new owner of the tray's
// selection (XEmbed trays), the session bus the coming and going of the
// StatusNotifierItem watcher.
#pragma once

#include <functional>

namespace standin {

// Starts watching, once; changed runs on the loop's thread after each
// report. Without a toolkit it does nothing.
void WatchTrayHosts(std::function<void()> changed);

}  // namespace standin
