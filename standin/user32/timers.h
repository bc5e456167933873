// The thread's timers, which the message queue hands out as WM_TIMER.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win32.h"

namespace standin {

// The nearest due moment, in microseconds on MonotonicUs.
std::optional<std::int64_t> NextTimerDue();
bool FetchDueTimer(MSG& msg);
bool IsTimerCallback(HWND window, UINT_PTR id, LPARAM callback);
// A timer as it stands: whose, which, how often, and how long until due.
struct TimerSnapshot {
    HWND Window = nullptr;
    UINT_PTR Id = 0;
    UINT IntervalMs = 0;
    std::int64_t MsUntilDue = 0;
};
std::vector<TimerSnapshot> TimerList();
void ResetTimers();

// Ends the toolkit's next wait when the nearest timer is due. The wait is
// counted on the clock that runs on through a suspend: a machine that
// slept past that moment ends it on waking, one woken earlier ends it
// when the moment has really come. Nothing wakes without a timer, or
// while the test clock stands still.
void WakeToolkitWhenTimerDue();
void CancelTimerWake();

}  // namespace standin
