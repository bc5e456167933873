// The local time: the test clock and the host's, and timers across a
// change of the clock.
#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>

#include <time.h>
#include <unistd.h>
#include <vector>

#include "standin/gdi32/gdi_objects.h"
#include "standin/gdi32/icon_image.h"
#include "standin/host/platform_start.h"
#include "standin/kernel32/clock.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using ShellTest = StandInTest;

// Reads wall time, tick count and timers under two clocks: the test clock, which moves only when
// told to, and the host's, after UseRealClock. Setting the clock changes the wall time but must
// leave the tick count and a timer's remaining time alone. The cases rely on the fixture to start
// them on the test clock at a known date and time.
SYSTEMTIME Now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

TEST_F(ShellTest, TheTestClockStandsStillAndCarriesTheDate) {
    SYSTEMTIME t = Now();
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 18);
    EXPECT_EQ(t.wDayOfWeek, 5) << "a Friday";
    EXPECT_EQ(t.wHour, 14);
    EXPECT_EQ(t.wMinute, 30);
    EXPECT_EQ(t.wSecond, 20);
    EXPECT_EQ(t.wMilliseconds, 0);

    struct Case {
        SYSTEMTIME From;
        std::uint32_t Advance;
        WORD Year, Month, Day, DayOfWeek, Hour, Minute, Second, Milliseconds;
    };
    // The third field, the day of the week, is 0 in every From although none of these dates is a
    // Sunday, so the expected weekday has to come from the date. The last row adds two days and
    // 3723004 ms, which is 1 h 2 min 3 s 4 ms: 14:30:20 becomes 15:32:23.004 on the 20th.
    const Case cases[] = {
        {{2026, 12, 0, 18, 23, 59, 59, 900}, 200, 2026, 12, 19, 6, 0, 0, 0, 100},
        {{2026, 12, 0, 31, 23, 59, 59, 999}, 1, 2027, 1, 1, 5, 0, 0, 0, 0},
        {{2028, 2, 0, 28, 12, 0, 0, 0}, 86400000, 2028, 2, 29, 2, 12, 0, 0, 0},
        {{2026, 12, 0, 18, 14, 30, 20, 0}, 2 * 86400000u + 3723004, 2026, 12, 20, 0, 15, 32, 23, 4},
    };
    for (const Case& c : cases) {
        seam::SetLocalTime(c.From);
        EXPECT_EQ(Now().wSecond, c.From.wSecond) << "still";
        seam::AdvanceTime(c.Advance);
        t = Now();
        EXPECT_EQ(t.wYear, c.Year);
        EXPECT_EQ(t.wMonth, c.Month);
        EXPECT_EQ(t.wDay, c.Day);
        EXPECT_EQ(t.wDayOfWeek, c.DayOfWeek);
        EXPECT_EQ(t.wHour, c.Hour);
        EXPECT_EQ(t.wMinute, c.Minute);
        EXPECT_EQ(t.wSecond, c.Second);
        EXPECT_EQ(t.wMilliseconds, c.Milliseconds);
    }
    // The time of day alone keeps the date.
    seam::SetLocalTime(8, 15, 0);
    t = Now();
    // The 20th is the day the last row ended on.
    EXPECT_EQ(t.wDay, 20);
    EXPECT_EQ(t.wHour, 8);
    EXPECT_EQ(t.wMinute, 15);
    EXPECT_EQ(seam::CallLog().back(), "GetLocalTime");
}

TEST_F(ShellTest, TheRealClockIsTheHostsLocalTime) {
    seam::UseRealClock();
    // A reading taken across midnight would compare two days: read again.
    SYSTEMTIME t{};
    std::tm local{};
    std::tm after{};
    do {
        const std::time_t before = std::time(nullptr);
        t = Now();
        const std::time_t end = std::time(nullptr);
        localtime_r(&before, &local);
        localtime_r(&end, &after);
    } while (local.tm_yday != after.tm_yday);
    EXPECT_EQ(t.wDay, local.tm_mday);
    EXPECT_EQ(t.wYear, local.tm_year + 1900);
    EXPECT_EQ(t.wMonth, local.tm_mon + 1);
    EXPECT_EQ(t.wDayOfWeek, local.tm_wday);
    const int seconds = t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // The expected time was taken before the reading, so a second may turn over in between.
    EXPECT_LE(std::abs(seconds - expected), 2);
}

TEST_F(ShellTest, TheTickCountRunsOnThroughSleepAndNoClockSetMovesIt) {
    // Only differences from this start are compared; being unsigned, they stay right even if the
    // count wraps.
    const DWORD start = GetTickCount();
    seam::AdvanceTime(1500);
    EXPECT_EQ(GetTickCount() - start, 1500u);
    seam::SetLocalTime(3, 0, 0);
    EXPECT_EQ(GetTickCount() - start, 1500u) << "a clock set";
    standin::SleepTestClock(60000);
    // 1500 ms advanced and 60000 ms asleep make 61500; the clock set in between adds nothing.
    EXPECT_EQ(GetTickCount() - start, 61500u) << "asleep";
    EXPECT_EQ(seam::CallLog().back(), "GetTickCount");

    // The host's goes on from the test's, at the boot clock's pace.
    seam::UseRealClock();
    EXPECT_NEAR(static_cast<double>(GetTickCount() - start), 61500.0, 200.0);
    const auto bootMs = [] {
        timespec t{};
        // CLOCK_BOOTTIME goes on counting while the system is suspended, which CLOCK_MONOTONIC
        // does not.
        clock_gettime(CLOCK_BOOTTIME, &t);
        return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
    };
    const DWORD ticksBefore = GetTickCount();
    const std::int64_t bootBefore = bootMs();
    usleep(200000);
    const std::int64_t bootPassed = bootMs() - bootBefore;
    const DWORD ticksPassed = GetTickCount() - ticksBefore;
    // Compared with the boot time measured, not with 200 ms, because usleep may sleep longer than
    // asked.
    EXPECT_NEAR(static_cast<double>(ticksPassed), static_cast<double>(bootPassed), 5.0);
}

TEST_F(ShellTest, TimersKeepTheirTimeLeftWhenTheClockChanges) {
    HWND frame = CreateFrame();
    SetTimer(frame, 2, 10000, nullptr);
    seam::AdvanceTime(4000);
    seam::UseRealClock();
    ASSERT_EQ(seam::Timers().size(), 1u);
    // 10000 - 4000 leaves 6000 ms. What carries over is the time left, not the moment due, which
    // would mean nothing on another clock. The margin allows for real time passing during the
    // test.
    EXPECT_NEAR(static_cast<double>(seam::Timers()[0].MsUntilDue), 6000.0, 200.0);
    seam::SetLocalTime(10, 0, 0);
    EXPECT_NEAR(static_cast<double>(seam::Timers()[0].MsUntilDue), 6000.0, 200.0);
}

}  // namespace
