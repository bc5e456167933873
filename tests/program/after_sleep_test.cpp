// A countdown the machine sleeps through: the timer stands still while the
// tick count and the local clock go on, and the resume puts the alarm back
// on the tick count. Clock changes, set clocks and new time zones move the
// local clock alone; neither the alarm nor the time left follows them.
#include <algorithm>
#include <functional>
#include <optional>

#include "support/clock_reading.h"
#include "support/program_fixture.h"

namespace {

constexpr std::uint32_t Second = 1000;
constexpr std::uint32_t Minute = 60 * Second;
constexpr std::uint32_t Hour = 60 * Minute;
// The timer's shortest interval, which an overdue countdown is set for.
constexpr std::uint32_t AtOnce = 10;

bool Rung() { return seam::WindowText(Program.StatusLabel) == "Fertig"; }

SYSTEMTIME Reading(WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time = ClockReading(day, hour, minute, second);
    time.wMonth = month;
    return time;
}

// Europe/Berlin's nights in 2026, as the local clock reads them.
SYSTEMTIME Spring(WORD hour, WORD minute, WORD second) { return Reading(3, 29, hour, minute, second); }
SYSTEMTIME Autumn(WORD hour, WORD minute, WORD second) { return Reading(10, 25, hour, minute, second); }

struct SleepScene {
    const char* Name;
    SYSTEMTIME Start;
    const char* FieldText;
    // Done after the start, as a user opens the countdown for re-arming.
    std::function<void()> Before;
    std::uint32_t AwakeMs;
    // What the local clock is set to once the awake part is over: a clock
    // change of the night, a new time zone, a clock set by hand.
    std::optional<SYSTEMTIME> ClockSetTo;
    // None: the machine stays awake and nothing resumes.
    std::uint32_t AsleepMs;
    // By the tick count: what the timer must still run once awake again.
    std::uint32_t LeftMs;
    // What a click on the icon shows right then.
    const char* Remaining;
};

class SleepTest : public ProgramTest {
protected:
    void StartAt(const SYSTEMTIME& start, const char* fieldText) {
        StartProgram(1920, 1080);
        seam::SetLocalTime(start);
        PutIntoField(fieldText);
        PressEnter();
        ASSERT_TRUE(Program.CountdownRunning) << fieldText;
    }

    static void SleepAndWake(std::uint32_t asleepMs) {
        seam::SleepAndResume(asleepMs);
        seam::ProcessPendingMessages();
    }

    // A fresh remaining time, whether the window is open or not.
    static std::string RemainingNow() {
        if (Program.WindowShown) ClickIcon();
        ClickIcon();
        return Text(Program.RemainingLabel);
    }
};

TEST_F(SleepTest, TheAlarmAndTheTimeLeftKeepToTheTickCount) {
    const auto nothing = [] {};
    const SleepScene scenes[] = {
        {"counting, hidden",
         ClockReading(18, 14, 30, 20),
         "30",
         nothing,
         10 * Minute,
         {},
         12 * Minute,
         8 * Minute,
         "noch: 9"},
        {"counting, shown",
         ClockReading(18, 14, 30, 20),
         "30",
         [] { ClickIcon(); },
         10 * Minute,
         {},
         Second,
         20 * Minute - Second,
         "noch: 20"},
        {"re-arming, shown",
         ClockReading(18, 14, 30, 20),
         "30",
         [] {
             ClickIcon();
             Type("9");
         },
         10 * Minute,
         {},
         12 * Minute,
         8 * Minute,
         "noch: 9"},
        {"re-arming, hidden",
         ClockReading(18, 14, 30, 20),
         "30",
         [] {
             ClickIcon();
             Type("9");
             ClickIcon();
         },
         10 * Minute,
         {},
         12 * Minute,
         8 * Minute,
         "noch: 9"},
        {"a clock time, asleep over midnight",
         ClockReading(18, 23, 50, 0),
         "0:30",
         nothing,
         5 * Minute,
         {},
         20 * Minute,
         15 * Minute,
         "noch: 16"},
        {"two days of minutes, asleep for 30 hours",
         ClockReading(18, 14, 30, 20),
         "2880",
         nothing,
         Hour,
         {},
         30 * Hour,
         17 * Hour,
         "noch: 17:01"},
        // Two minutes and four seconds asleep over the night's change.
        {"spring, 01:58 CET to 03:00 CEST", Spring(1, 58, 0), "5", nothing, 0, Spring(2, 58, 0), 124 * Second,
         176 * Second, "noch: 3"},
        {"autumn, 02:58 CEST to 02:00 CET", Autumn(2, 58, 0), "5", nothing, 0, Autumn(1, 58, 0), 124 * Second,
         176 * Second, "noch: 3"},
        {"autumn, ten minutes", Autumn(2, 58, 0), "10", nothing, 0, Autumn(1, 58, 0), 124 * Second, 476 * Second,
         "noch: 8"},
        {"a night without a change",
         Reading(6, 14, 2, 58, 0),
         "5",
         nothing,
         0,
         {},
         124 * Second,
         176 * Second,
         "noch: 3"},
        {"a time zone nine hours on, set while asleep", ClockReading(18, 14, 30, 20), "30", nothing, 10 * Minute,
         ClockReading(18, 23, 40, 20), 10 * Minute + 30 * Second, 9 * Minute + 30 * Second, "noch: 10"},
        {"the clock set an hour forward, awake", ClockReading(18, 14, 30, 20), "30", nothing, 10 * Minute,
         ClockReading(18, 15, 40, 20), 0, 20 * Minute, "noch: 21"},
        {"the clock set an hour back, awake", ClockReading(18, 14, 30, 20), "30", nothing, 10 * Minute,
         ClockReading(18, 13, 40, 20), 0, 20 * Minute, "noch: 21"},
        {"the clock set back past midnight, awake", ClockReading(18, 0, 10, 0), "30", nothing, 10 * Minute,
         ClockReading(17, 23, 50, 0), 0, 20 * Minute, "noch: 21"},
        // The clock's reckoning, overdue by two hours: nothing is left.
        {"asleep longer than the countdown",
         ClockReading(18, 14, 30, 20),
         "5",
         nothing,
         3 * Minute,
         {},
         2 * Hour,
         0,
         "noch: 0"},
    };
    for (const SleepScene& scene : scenes) {
        StartAt(scene.Start, scene.FieldText);
        scene.Before();
        Wait(scene.AwakeMs);
        if (scene.ClockSetTo) seam::SetLocalTime(*scene.ClockSetTo);
        const bool runningBefore = Program.CountdownRunning;
        if (scene.AsleepMs > 0) SleepAndWake(scene.AsleepMs);
        const std::uint32_t dueMs = std::max(scene.LeftMs, AtOnce);
        ASSERT_EQ(seam::Timers().size(), 1u) << scene.Name;
        EXPECT_EQ(seam::Timers()[0].MsUntilDue, dueMs) << scene.Name;
        EXPECT_EQ(Program.CountdownRunning, runningBefore) << scene.Name;
        EXPECT_EQ(RemainingNow(), scene.Remaining) << scene.Name;
        Wait(dueMs - 1);
        EXPECT_FALSE(Rung()) << scene.Name;
        Wait(1);
        EXPECT_TRUE(Rung()) << scene.Name;
        ExpectReadyAfterAlarm();
    }
}

TEST_F(SleepTest, ACountdownThatEndedInSleepRingsAtOnceOnWaking) {
    for (const std::uint32_t asleepMs : {2 * Minute, 2 * Minute + 1000, 3 * Hour}) {
        StartAt(ClockReading(18, 14, 30, 20), "5");
        Wait(3 * Minute);
        seam::ClearCallLog();
        bool chimePlayed = false;
        seam::OnSoundStart([&] { chimePlayed = true; });
        SleepAndWake(asleepMs);
        // Through the timer's shortest interval, so the alarm runs as always.
        EXPECT_THAT(CallsSinceClear(), ::testing::Contains("SetTimer WndClass 2 0")) << asleepMs;
        Wait(AtOnce);
        EXPECT_TRUE(chimePlayed) << asleepMs;
        ExpectReadyAfterAlarm();
    }
}

TEST_F(SleepTest, TheTickCountWrappingDuringTheCountdownLosesNothing) {
    // The count a minute short of its wrap, where the difference of the
    // two readings is right only taken unsigned.
    seam::SleepAndResume(static_cast<std::uint32_t>(0u - GetTickCount() - Minute));
    seam::ProcessPendingMessages();
    StartAt(ClockReading(18, 14, 30, 20), "5");
    SleepAndWake(2 * Minute);
    ASSERT_LT(GetTickCount(), 2 * Minute) << "wrapped";
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 3 * Minute);
    EXPECT_EQ(RemainingNow(), "noch: 4");
}

TEST_F(SleepTest, WithoutACountdownWakingChangesNothing) {
    const std::function<void()> arrange[] = {
        [] {},  // just started
        [] {
            PressEnter();
            Wait(5 * Minute);
        },  // after an alarm
        [] {
            Type("25:00");
            PressEnter();
        },  // after wrong input
    };
    for (const auto& before : arrange) {
        StartProgram(1920, 1080);
        before();
        const std::string status = Text(Program.StatusLabel);
        bool chimePlayed = false;
        seam::OnSoundStart([&] { chimePlayed = true; });
        SleepAndWake(Hour);
        Wait(Hour);
        EXPECT_FALSE(chimePlayed) << status;
        EXPECT_TRUE(seam::Timers().empty()) << status;
        EXPECT_EQ(Text(Program.StatusLabel), status);
        EXPECT_TRUE(Shown(Program.MainWindow)) << status;
        EXPECT_FALSE(Program.CountdownRunning) << status;
    }
}

TEST_F(SleepTest, EveryPowerEventIsAnsweredTrueAndOnlyAResumeResetsTheTimer) {
    PressEnter();
    Wait(Minute);
    constexpr WPARAM Suspend = 4;
    EXPECT_EQ(SendMessageA(Program.MainWindow, WM_POWERBROADCAST, Suspend, 0), TRUE);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 4 * Minute);
    // Two minutes asleep; the resume the platform posts waits in the queue.
    seam::SleepAndResume(2 * Minute);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 4 * Minute);
    EXPECT_EQ(SendMessageA(Program.MainWindow, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), TRUE);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 2 * Minute);
    seam::ProcessPendingMessages();
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 2 * Minute);
}

}  // namespace
