#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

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

// A timer on the boot clock that the toolkit's wait watches; never
// deleted, it lives as long as the toolkit.
class TimerWake {
public:
    TimerWake() : Fd(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
        if (Fd < 0) {
            // A kernel without it: the toolkit's own timer, on the
            // monotonic clock, which a suspend holds up.
            Fallback.setSingleShot(true);
            Fallback.setTimerType(Qt::PreciseTimer);
            return;
        }
        Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read);
        QObject::connect(Notifier, &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            while (read(Fd, &expirations, sizeof expirations) > 0) {
            }
        });
    }

    void Arm(std::int64_t inUs) {
        if (Fd < 0) {
            // Whole milliseconds, rounded up: a wake before the due moment
            // would only come back here. The kernel lets a poll run late
            // by a thousandth of its timeout (at most 100 ms): a long wait
            // ends that much early, and the short rest is waited anew.
            const std::int64_t ms = std::clamp<std::int64_t>((inUs + 999) / 1000, 0, 0x7FFFFFFF);
            Fallback.start(static_cast<int>(ms - std::min<std::int64_t>(ms / 1000, 100)));
            return;
        }
        // Zero would disarm it: a moment gone comes due at once.
        inUs = std::max<std::int64_t>(inUs, 1);
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(inUs / 1000000);
        due.it_value.tv_nsec = static_cast<long>(inUs % 1000000 * 1000);
        timerfd_settime(Fd, 0, &due, nullptr);
    }

    void Disarm() {
        if (Fd < 0) {
            Fallback.stop();
            return;
        }
        const itimerspec none{};
        timerfd_settime(Fd, 0, &none, nullptr);
    }

private:
    int Fd;
    QSocketNotifier* Notifier = nullptr;
    QTimer Fallback;
};

TimerWake& Wake() {
    static auto* wake = new TimerWake;
    return *wake;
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
    msg = MSG{
        next->Window, WM_TIMER, next->Id, reinterpret_cast<LPARAM>(next->Callback), static_cast<DWORD>(MonotonicMs()),
        {0, 0},       0};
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

void WakeToolkitWhenTimerDue() {
    const auto due = TestClockRunning() ? std::nullopt : NextTimerDue();
    if (due) Wake().Arm(*due - MonotonicUs());
}

void CancelTimerWake() { Wake().Disarm(); }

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
