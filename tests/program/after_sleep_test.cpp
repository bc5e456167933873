// A countdown the machine sleeps through: the timer stands still while the
// local clock goes on, and the resume puts the alarm back on the clock.
#include <functional>

#include "support/clock_reading.h"
#include "support/program_fixture.h"

namespace {

constexpr std::uint32_t Minute = 60000;
constexpr std::uint32_t Hour = 60 * Minute;

bool Rung() { return seam::WindowText(Program.StatusLabel) == "Fertig"; }

struct SleepScene {
    const char* Name;
    SYSTEMTIME Start;
    const char* FieldText;
    // Typed after the start, as a user opens the countdown for re-arming.
    std::function<void()> Before;
    std::uint32_t AwakeMs;
    std::uint32_t AsleepMs;
    // By the clock: what the timer must still run once awake again.
    std::uint32_t LeftMs;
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
};

TEST_F(SleepTest, TheResumeSetsTheTimerForWhatTheClockSaysIsLeft) {
    const SleepScene scenes[] = {
        {"counting, hidden", ClockReading(18, 14, 30, 20), "30", [] {}, 10 * Minute, 12 * Minute, 8 * Minute},
        {"counting, shown", ClockReading(18, 14, 30, 20), "30", [] { ClickIcon(); }, 10 * Minute, 1000,
         20 * Minute - 1000},
        {"re-arming, shown", ClockReading(18, 14, 30, 20), "30", [] { ClickIcon(); Type("9"); }, 10 * Minute,
         12 * Minute, 8 * Minute},
        {"re-arming, hidden", ClockReading(18, 14, 30, 20), "30",
         [] { ClickIcon(); Type("9"); ClickIcon(); }, 10 * Minute, 12 * Minute, 8 * Minute},
        {"a clock time, asleep over midnight", ClockReading(18, 23, 50, 0), "0:30", [] {}, 5 * Minute,
         20 * Minute, 15 * Minute},
        {"two days of minutes, asleep for a day and more", ClockReading(18, 14, 30, 20), "2880", [] {}, Hour,
         30 * Hour, 17 * Hour},
    };
    for (const SleepScene& scene : scenes) {
        StartAt(scene.Start, scene.FieldText);
        scene.Before();
        Wait(scene.AwakeMs);
        const bool runningBefore = Program.CountdownRunning;
        SleepAndWake(scene.AsleepMs);
        ASSERT_EQ(seam::Timers().size(), 1u) << scene.Name;
        EXPECT_EQ(seam::Timers()[0].MsUntilDue, scene.LeftMs) << scene.Name;
        EXPECT_EQ(Program.CountdownRunning, runningBefore) << scene.Name;
        Wait(scene.LeftMs - 1);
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
        Wait(10);
        EXPECT_TRUE(chimePlayed) << asleepMs;
        ExpectReadyAfterAlarm();
    }
}

TEST_F(SleepTest, WithoutACountdownWakingChangesNothing) {
    const std::function<void()> arrange[] = {
        [] {},                                   // just started
        [] { PressEnter(); Wait(5 * Minute); },  // after an alarm
        [] { Type("25:00"); PressEnter(); },     // after wrong input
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
    // Two minutes asleep by the clock.
    seam::SetLocalTime(14, 33, 20);
    constexpr WPARAM Suspend = 4;
    EXPECT_EQ(SendMessageA(Program.MainWindow, WM_POWERBROADCAST, Suspend, 0), TRUE);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 4 * Minute);
    EXPECT_EQ(SendMessageA(Program.MainWindow, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), TRUE);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 2 * Minute);
}

TEST_F(SleepTest, AClockSetBackWhileAsleepGivesNoMoreThanTheWholeCountdown) {
    PressEnter();
    Wait(Minute);
    seam::SetLocalTime(13, 0, 0);
    SendMessageA(Program.MainWindow, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_EQ(seam::Timers().at(0).MsUntilDue, 5 * Minute);
}

}  // namespace
