// Tells the program's windows when the system wakes from sleep: logind
// says so on the system bus, and every top-level window is then sent
// WM_POWERBROADCAST, as the platform does after a suspend.
#pragma once

namespace standin {

// Starts listening, once, when the loop next runs, so that no window
// waits for a bus; without a system bus or without a toolkit nothing is
// ever reported.
void WatchPowerEvents();

// What a resume brings every top-level window, hidden ones too: the
// automatic resume, then the resume the user caused. Posted, so that
// they come out of the loop like any other message.
void ReportResume();

}  // namespace standin
