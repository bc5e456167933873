#include "countdown/countdown.h"

void CatchUpAfterSleep() {
    // Asking the platform covers every state with a timer, a countdown
    // opened for re-arming by an edit as much as one still counting.
    if (!KillTimer(Program.MainWindow, CountdownTimerId)) return;
    // The tick count ran on through the sleep and no clock change moved
    // it. Overdue rings at once, through the timer's shortest interval.
    const std::int64_t elapsedMs = TickElapsedMs();
    const std::int64_t leftMs = elapsedMs < Program.DurationMs ? Program.DurationMs - elapsedMs : 0;
    SetTimer(Program.MainWindow, CountdownTimerId, static_cast<UINT>(leftMs), nullptr);
}
