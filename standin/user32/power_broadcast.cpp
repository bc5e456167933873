#include "user32/power_broadcast.h"

#include <cstdint>

#include "kernel32/clock.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// The time asleep at the last report or look. The two clocks are read one
// after the other, so their difference wobbles by a little; a suspend
// takes far longer than this.
std::int64_t SleptWhenLastSeen = SleptMs();
constexpr std::int64_t ShortestSleepMs = 100;

}  // namespace

void ReportResume() {
    SleptWhenLastSeen = SleptMs();
    for (const WPARAM event : {WPARAM{PBT_APMRESUMEAUTOMATIC}, WPARAM{PBT_APMRESUMESUSPEND}}) {
        for (HWND window : WindowsInCreationOrder())
            if ((window->Style & WS_CHILD) == 0) PostMessageA(window, WM_POWERBROADCAST, event, 0);
    }
}

void ReportResumeIfSlept() {
    const std::int64_t slept = SleptMs();
    if (slept - SleptWhenLastSeen > ShortestSleepMs) {
        ReportResume();
        return;
    }
    // A test clock put back to the host's can make it smaller.
    SleptWhenLastSeen = slept;
}

}  // namespace standin
