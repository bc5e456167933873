// The clocks: the host's, or the test's, which stands still until moved.
#pragma once

#include <cstdint>

#include "win32.h"

namespace standin {

// Milliseconds on the clock timers run on; never jumps back when the
// clock in use changes.
std::int64_t MonotonicMs();
// The same clock in microseconds, for deadlines: counted in whole
// milliseconds they would come early by the part of one already gone.
std::int64_t MonotonicUs();
// Milliseconds on the clock that counts on while the machine sleeps and
// is never set: the tick count. Minus MonotonicMs, the time spent asleep.
std::int64_t BootMs();
std::int64_t SleptMs();
void ReadLocalTime(SYSTEMTIME& time);

void SetTestLocalTime(const SYSTEMTIME& time);
// Keeps the date the clock shows.
void SetTestTimeOfDay(WORD hour, WORD minute, WORD second, WORD milliseconds);
void AdvanceTestClock(std::uint32_t milliseconds);
// The machine asleep: the local clock and the tick count move on, the
// clock timers run on stands still, as the host's monotonic clock does
// through a suspend.
void SleepTestClock(std::uint32_t milliseconds);
void UseHostClock();
bool TestClockRunning();

}  // namespace standin
