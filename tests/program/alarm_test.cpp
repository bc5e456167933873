// The end of a countdown.
#include <functional>

#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

// Shown twice and the timer killed twice, on purpose (see alarm.cpp).
const std::vector<std::string> AlarmSequence = {
    "ShowWindow WndClass 1",          "KillTimer WndClass 2",    "ShowWindow WndClass 9",
    "KillTimer WndClass 2",           "SetText BUTTON#3 &Start", "SetText STATIC#2 ",
    "SetFocus EDIT#1",                "SetText STATIC#1 Fertig", "Shell_NotifyIconA 2 WndClass 1",
    "RedrawWindow WndClass 389",      "FindResourceA klang SOUND", "LoadResource KLANG SOUND",
    "LockResource KLANG SOUND",       "PlaySoundA memory 4",
};

TEST_F(ProgramTest, AlarmEndsEveryKindOfCountdownTheSameWay) {
    struct Before {
        const char* Name;
        std::function<void()> Arrange;
    };
    const Before states[] = {
        {"counting, hidden", [] {}},
        {"counting, shown", [] { ClickIcon(); }},
        {"re-arming, shown", [] { ClickIcon(); Type("3"); }},
        {"re-arming, hidden", [] { ClickIcon(); Type("3"); ClickIcon(WM_RBUTTONUP); }},
    };
    for (const Before& state : states) {
        StartProgram(1920, 1080);
        PressEnter();
        state.Arrange();
        // Cleared after the arranging, so that the calls of the start and the icon clicks stay out
        // of the comparison.
        seam::ClearCallLog();
        bool chimePlayed = false;
        seam::OnSoundStart([&] { chimePlayed = true; });
        Wait(300000);
        EXPECT_EQ(CallsSinceClear(), AlarmSequence) << state.Name;
        ExpectReadyAfterAlarm();
        EXPECT_TRUE(chimePlayed) << state.Name;
        // The start is 14:30:20 in milliseconds since midnight, 52200000 + 20000. Both values
        // outlive the alarm, and the typed 3 does not turn 300000 into 180000, since no start has
        // read it.
        EXPECT_EQ(Program.StartTimeMs, 52220000) << state.Name;
        EXPECT_EQ(Program.DurationMs, 300000) << state.Name;
    }
}

TEST_F(ProgramTest, ChimePlaysWhileTheCountdownIsStillRunning) {
    PressEnter();
    int sounds = 0;
    bool runningDuringChime = false;
    // Sampled inside the callback, because by the time Wait returns the alarm is over and the flag
    // is false again.
    seam::OnSoundStart([&] {
        ++sounds;
        runningDuringChime = Program.CountdownRunning;
    });
    Wait(300000);
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(runningDuringChime);
    EXPECT_FALSE(Program.CountdownRunning);
}

TEST_F(ProgramTest, AnyTimerMessageRingsTheAlarm) {
    Type("25:00");
    PressEnter();
    ASSERT_TRUE(Program.ErrorShown);
    seam::ClearCallLog();
    // No timer is armed after the rejected text, and 77 is not the countdown's id; the message
    // alone is enough to ring.
    PostMessageA(Program.MainWindow, WM_TIMER, 77, 0);
    seam::ProcessPendingMessages();
    // No countdown ever named the window in the icon record.
    std::vector<std::string> sequence = AlarmSequence;
    // Index 8 is the icon's removal; a call added to or taken from AlarmSequence before it moves
    // this index.
    sequence[8] = "Shell_NotifyIconA 2 0 1";
    EXPECT_EQ(CallsSinceClear(), sequence);
    ExpectReadyAfterAlarm();
    // The alarm leaves the wrong-input flag and the field as they were.
    EXPECT_TRUE(Program.ErrorShown);
    EXPECT_EQ(Text(Program.InputField), "25:00");
}

TEST_F(ProgramTest, AfterTheAlarmEnterStartsAgainFromTheSameText) {
    Type("2");
    PressEnter();
    Wait(120000);
    ExpectReadyAfterAlarm();
    seam::ClearCallLog();
    PressEnter();
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_THAT(CallsSinceClear(), ::testing::Contains("SetTimer WndClass 2 120000"));
    EXPECT_EQ(Text(Program.StatusLabel), "Tockmar l\xE4uft");
}

TEST_F(ProgramTest, TheOldCountdownStillRingsAfterAnEdit) {
    PressEnter();
    Wait(100000);
    ClickIcon();
    Type("9");
    ASSERT_FALSE(Program.CountdownRunning);
    // 100000 + 199999 is one millisecond short of the old countdown's 300000, although
    // CountdownRunning is already false.
    Wait(199999);
    EXPECT_NE(Text(Program.StatusLabel), "Fertig");
    Wait(1);
    ExpectReadyAfterAlarm();
    EXPECT_EQ(Text(Program.InputField), "9");
}

TEST_F(ProgramTest, ANewStartWhileReArmingReplacesTheTimer) {
    PressEnter();
    Wait(100000);
    ClickIcon();
    Type("9");
    PressEnter();
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    // This passes the first countdown's end at 300000 without a ring. The new one began at 100000
    // and runs 9 minutes, 540000, which is 200000 + 340000.
    Wait(200000);
    EXPECT_EQ(Text(Program.StatusLabel), "Tockmar l\xE4uft");
    Wait(340000);
    EXPECT_EQ(Text(Program.StatusLabel), "Fertig");
}

TEST_F(ProgramTest, ZeroMinutesRingAtOnceAndTheProgramGoesOn) {
    Type("0");
    PressEnter();
    // A length of 0 still goes through the timer, whose shortest interval is 10 milliseconds.
    Wait(10);
    ExpectReadyAfterAlarm();
    PressEnter();
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_FALSE(Shown(Program.MainWindow));
}

}  // namespace
