/*
 * Gives the program its monotonic time, its time asleep and its local wall time, from the host or
 * from a test clock that moves only when told to. Every reader asks the shared ClockState which
 * source is in use. The setters that move test time first go through EnterTestClock, which freezes
 * the current readings, and UseHostClock stores offsets so that the monotonic and slept counts
 * carry on from where the test left them. The state has no lock.
 */
#include "kernel32/clock.h"

#include <chrono>
#include <ctime>

#include "kernel32/call_hook.h"

namespace standin {

namespace {

using namespace std::chrono;
using LocalMs = time_point<system_clock, milliseconds>;  // local wall time, no zone

struct ClockState {
    bool Test = false;
    std::int64_t TestMonotonic = 0;
    std::int64_t TestSlept = 0;
    // Keep the host's clocks continuous with the test's after a switch back.
    std::int64_t HostOffset = 0;
    // Added to the host's slept time, as HostOffset is to its monotonic time; both stay 0 until a
    // test clock has been left.
    std::int64_t HostSleptOffset = 0;
    LocalMs TestLocal{};
};

ClockState& State() {
    static ClockState state;
    return state;
}

std::int64_t HostMonotonic() { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); }
std::int64_t HostMonotonicUs() { return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count(); }

std::int64_t ReadMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// Both clocks read close together, so that their difference is the time asleep.
std::int64_t HostSlept() {
    // The monotonic clock is read first: time passing between the two reads can then only add to
    // the difference, never make it negative.
    const std::int64_t monotonic = ReadMs(CLOCK_MONOTONIC);
    return ReadMs(CLOCK_BOOTTIME) - monotonic;
}

// Builds the local time from broken-down fields as if they were a date without a zone, so later
// arithmetic on it knows nothing of daylight saving. The fields stop at seconds; the milliseconds
// come from the original reading.
LocalMs HostLocalNow() {
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const std::time_t wallSeconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&wallSeconds, &local);
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    const sys_days date = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                          day{static_cast<unsigned>(local.tm_mday)};
    return LocalMs(date.time_since_epoch()) + hours{local.tm_hour} + minutes{local.tm_min} +
           seconds{local.tm_sec} + (now.time_since_epoch() % seconds{1});
}

// wDayOfWeek is not read; ToSystemTime works it out again from the date.
LocalMs FromSystemTime(const SYSTEMTIME& t) {
    const sys_days date = year{t.wYear} / month{t.wMonth} / day{t.wDay};
    return LocalMs(date.time_since_epoch()) + hours{t.wHour} + minutes{t.wMinute} + seconds{t.wSecond} +
           milliseconds{t.wMilliseconds};
}

// Splits off the days, then takes hours, minutes and seconds in turn from what is left: 47107250
// ms into the day gives 13 h, 5 min, 7 s and 250 ms.
SYSTEMTIME ToSystemTime(LocalMs t) {
    // floor rounds down before 1970 as well, where a plain cast would round towards zero and leave
    // a negative time of day.
    const sys_days date = floor<days>(t);
    const year_month_day ymd{date};
    const weekday wd{date};
    auto rest = t - date;
    const auto h = duration_cast<hours>(rest);
    rest -= h;
    const auto m = duration_cast<minutes>(rest);
    rest -= m;
    const auto s = duration_cast<seconds>(rest);
    rest -= s;
    SYSTEMTIME out{};
    out.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    out.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    out.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    out.wDayOfWeek = static_cast<WORD>(wd.c_encoding());
    out.wHour = static_cast<WORD>(h.count());
    out.wMinute = static_cast<WORD>(m.count());
    out.wSecond = static_cast<WORD>(s.count());
    out.wMilliseconds = static_cast<WORD>(rest.count());
    return out;
}

void EnterTestClock() {
    ClockState& s = State();
    if (s.Test) return;
    // Both readings must be taken before Test is set, since afterwards these functions return the
    // test fields themselves.
    s.TestMonotonic = MonotonicMs();
    s.TestSlept = SleptMs();
    s.Test = true;
}

}  // namespace

std::int64_t MonotonicMs() {
    const ClockState& s = State();
    return s.Test ? s.TestMonotonic : HostMonotonic() + s.HostOffset;
}

std::int64_t MonotonicUs() {
    const ClockState& s = State();
    // Test time has whole milliseconds only, so this moves in steps of 1000.
    return s.Test ? s.TestMonotonic * 1000 : HostMonotonicUs() + s.HostOffset * 1000;
}

std::int64_t SleptMs() {
    const ClockState& s = State();
    return s.Test ? s.TestSlept : HostSlept() + s.HostSleptOffset;
}

std::int64_t BootMs() { return MonotonicMs() + SleptMs(); }

void ReadLocalTime(SYSTEMTIME& time) { time = ToSystemTime(State().Test ? State().TestLocal : HostLocalNow()); }

void SetTestLocalTime(const SYSTEMTIME& time) {
    EnterTestClock();
    State().TestLocal = FromSystemTime(time);
}

// The date comes from whichever clock is in use at the call, so the first call in a test keeps the
// host's current date.
void SetTestTimeOfDay(WORD hour, WORD minute, WORD second, WORD milliseconds) {
    SYSTEMTIME t{};
    ReadLocalTime(t);
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = milliseconds;
    SetTestLocalTime(t);
}

void AdvanceTestClock(std::uint32_t milliseconds) {
    EnterTestClock();
    ClockState& s = State();
    s.TestMonotonic += milliseconds;
    s.TestLocal += std::chrono::milliseconds{milliseconds};
}

void SleepTestClock(std::uint32_t milliseconds) {
    EnterTestClock();
    ClockState& s = State();
    s.TestSlept += milliseconds;
    s.TestLocal += std::chrono::milliseconds{milliseconds};
}

void UseHostClock() {
    ClockState& s = State();
    // Without this return, a second call would compute the offsets from stale test values and set
    // the clock back.
    if (!s.Test) return;
    // With the test at 5000 and the host at 3000 the offset is 2000, so the next reading is again
    // 5000. Local time gets no offset and returns to the host's.
    s.HostOffset = s.TestMonotonic - HostMonotonic();
    s.HostSleptOffset = s.TestSlept - HostSlept();
    s.Test = false;
}

bool TestClockRunning() { return State().Test; }

}  // namespace standin

// Wraps after 49.7 days, as the platform's does.
DWORD WINAPI GetTickCount() {
    standin::LogCall("GetTickCount");
    return static_cast<DWORD>(standin::BootMs());
}

void WINAPI GetLocalTime(SYSTEMTIME* time) {
    standin::LogCall("GetLocalTime");
    if (time != nullptr) standin::ReadLocalTime(*time);
}
