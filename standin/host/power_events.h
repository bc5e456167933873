// Hears when the system wakes from sleep: logind says so on the system bus.
#pragma once

namespace standin {

// Starts listening, once, when the loop next runs, so that no window
// waits for a bus; without a system bus or without a toolkit nothing is
// ever reported. onResume runs on the loop's thread after each wake.
void WatchPowerEvents(void (*onResume)());

}  // namespace standin
