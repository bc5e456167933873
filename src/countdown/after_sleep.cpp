#include "countdown/countdown.h"

void CatchUpAfterSleep() {
    // Asking the platform covers every state with a timer, a countdown
    // opened for re-arming by an edit as much as one still counting.
    if (!KillTimer(Program.MainWindow, CountdownTimerId)) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::int64_t leftMs = Program.DurationMs - ElapsedMs(now);
    // Overdue rings at once, through the timer's shortest interval; a clock
    // set back while asleep gives no more than the whole countdown.
    if (leftMs < 0) leftMs = 0;
    if (leftMs > Program.DurationMs) leftMs = Program.DurationMs;
    SetTimer(Program.MainWindow, CountdownTimerId, static_cast<UINT>(leftMs), nullptr);
}
