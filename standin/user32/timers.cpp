#include <algorithm>
#include <limits>

#include "kernel32/call_hook.h"
#include "kernel32/clock.h"
#include "user32/timers.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

struct TimerRecord {
    HWND Window = nullptr;
    UINT_PTR Id = 0;
    UINT Interval = 0;
    std::int64_t DueUs = 0;  // on MonotonicUs
    TIMERPROC Callback = nullptr;
};

struct TimerState {
    std::vector<TimerRecord> Timers;  // in the order they were set
    UINT_PTR NextThreadTimerId = 1;
};

TimerState& State() {
    static TimerState state;
    return state;
}

TimerRecord* Find(HWND window, UINT_PTR id) {
    for (auto& t : State().Timers)
        if (t.Window == window && t.Id == id) return &t;
    return nullptr;
}

UINT_PTR NewThreadTimerId() {
    TimerState& s = State();
    while (s.NextThreadTimerId == 0 || Find(nullptr, s.NextThreadTimerId) != nullptr) ++s.NextThreadTimerId;
    return s.NextThreadTimerId++;
}

}  // namespace

std::optional<std::int64_t> NextTimerDue() {
    std::optional<std::int64_t> due;
    for (const auto& t : State().Timers)
        if (!due || t.DueUs < *due) due = t.DueUs;
    return due;
}

bool FetchDueTimer(MSG& msg) {
    const std::int64_t now = MonotonicUs();
    TimerRecord* next = nullptr;
    for (auto& t : State().Timers)
        if (t.DueUs <= now && (next == nullptr || t.DueUs < next->DueUs)) next = &t;
    if (next == nullptr) return false;
    // One message however late, then counted anew from now.
    next->DueUs = now + std::int64_t{next->Interval} * 1000;
    msg = MSG{next->Window, WM_TIMER, next->Id, reinterpret_cast<LPARAM>(next->Callback),
              static_cast<DWORD>(MonotonicMs()), {0, 0}, 0};
    return true;
}

bool IsTimerCallback(HWND window, UINT_PTR id, LPARAM callback) {
    const TimerRecord* t = Find(window, id);
    return t != nullptr && t->Callback != nullptr && reinterpret_cast<LPARAM>(t->Callback) == callback;
}

std::vector<TimerSnapshot> TimerList() {
    std::vector<TimerSnapshot> out;
    const std::int64_t now = MonotonicUs();
    for (const auto& t : State().Timers) out.push_back({t.Window, t.Id, t.Interval, (t.DueUs - now) / 1000});
    return out;
}

void ResetTimers() { State() = TimerState{}; }

}  // namespace standin

using namespace standin;

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    LogCall(
        [&] { return "SetTimer " + WindowLogName(hwnd) + " " + std::to_string(id) + " " + std::to_string(elapseMs); });
    if (hwnd != nullptr && !IsWindowHandle(hwnd)) return 0;
    constexpr UINT shortest = 10;
    constexpr UINT longest = std::numeric_limits<std::int32_t>::max();
    const UINT interval = std::clamp(elapseMs, shortest, longest);
    // A timer without a window gets an id of its own unless it names one it has.
    if (hwnd == nullptr && (id == 0 || Find(nullptr, id) == nullptr)) id = NewThreadTimerId();
    TimerRecord* t = Find(hwnd, id);
    if (t == nullptr) {
        State().Timers.push_back({hwnd, id, 0, 0, nullptr});
        t = &State().Timers.back();
    }
    t->Interval = interval;
    t->DueUs = MonotonicUs() + std::int64_t{interval} * 1000;
    t->Callback = timerProc;
    return id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    LogCall([&] { return "KillTimer " + WindowLogName(hwnd) + " " + std::to_string(id); });
    auto& timers = State().Timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [&](const TimerRecord& t) { return t.Window == hwnd && t.Id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}
