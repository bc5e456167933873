// Starting a countdown from the field's text: accepted, rejected, and while
// one runs.
#include <random>
#include <string>

#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

TEST_F(ProgramTest, AcceptedStartArmsAddsIconHidesAndSaysSo) {
    PressEnter();
    // The order counts: the window is hidden only after the timer is set and the icon added, the
    // icon being the way back to it. The text is read into 10 bytes, nine characters and the zero.
    EXPECT_THAT(CallsSinceClear(), ElementsAre("GetLocalTime", "GetTickCount", "GetText EDIT#1 10",
                                               "SetTimer WndClass 2 300000", "Shell_NotifyIconA 0 WndClass 1",
                                               "ShowWindow WndClass 0", "SetText STATIC#1 Tockmar l\xE4uft"));
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_FALSE(Program.WindowShown);
    EXPECT_FALSE(Shown(Program.MainWindow));
    EXPECT_EQ(Program.StartTimeMs, 52220000);
    EXPECT_EQ(Program.DurationMs, 300000);
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].Window, Program.MainWindow);
    EXPECT_EQ(seam::Timers()[0].Id, CountdownTimerId);
    EXPECT_EQ(seam::Timers()[0].IntervalMs, 300000u);
    ExpectCountdownIcon();
    EXPECT_EQ(Text(Program.StatusLabel), "Tockmar l\xE4uft");
}

TEST_F(ProgramTest, WhileCountingEnterAndButtonOnlyHide) {
    PressEnter();
    // The unary plus turns each lambda into a plain function pointer; without it the two have
    // different types and the braces make no list to loop over.
    for (auto hideAgain : {+[] { PressEnter(); }, +[] { seam::ClickButton(Program.StartButton); }}) {
        ClickIcon();
        ASSERT_TRUE(Shown(Program.MainWindow));
        seam::ClearCallLog();
        hideAgain();
        // The add finds the icon there; the window hides behind it.
        EXPECT_THAT(CallsSinceClear(), ElementsAre("Shell_NotifyIconA 0 WndClass 1", "Shell_NotifyIconA 1 WndClass 1",
                                                   "ShowWindow WndClass 0"));
        EXPECT_FALSE(Program.WindowShown);
        EXPECT_TRUE(Program.CountdownRunning);
        // Neither GetText nor SetTimer is among the calls above, so the field is not judged again
        // and the countdown keeps its end.
        EXPECT_EQ(seam::Timers().size(), 1u);
    }
}

TEST_F(ProgramTest, WrongInputIsReportedUntilTheNextEdit) {
    Type("25:00");
    PressEnter();
    EXPECT_EQ(Text(Program.StatusLabel), "falsche Eingabe");
    EXPECT_EQ(seam::BeepCount(), 1);
    EXPECT_TRUE(Program.ErrorShown);
    EXPECT_FALSE(Program.CountdownRunning);
    EXPECT_TRUE(Shown(Program.MainWindow));
    EXPECT_TRUE(seam::Timers().empty());
    EXPECT_TRUE(seam::TrayIcons().empty());
    EXPECT_EQ(Text(Program.InputField), "25:00");

    // A standing error does not block another try: the same text is judged again and beeps again.
    PressEnter();
    EXPECT_EQ(seam::BeepCount(), 2);

    // The key takes the last character off, and this edit is what clears the message and the flag.
    seam::PressKey(VK_BACK);
    EXPECT_EQ(Text(Program.StatusLabel), "");
    EXPECT_FALSE(Program.ErrorShown);
    EXPECT_EQ(Text(Program.InputField), "25:0");
    EXPECT_EQ(Text(Program.StartButton), "&Start");
}

TEST_F(ProgramTest, TextThatIsNeitherNumberNorClockTimeIsWrongInput) {
    // The last text begins with a number, but what follows the digits makes the whole of it wrong.
    for (const char* text : {"", "abc", "5 min"}) {
        PutIntoField(text);
        PressEnter();
        EXPECT_EQ(Text(Program.StatusLabel), "falsche Eingabe") << '"' << text << '"';
        EXPECT_FALSE(Program.CountdownRunning);
        EXPECT_TRUE(seam::Timers().empty());
    }
}

TEST_F(ProgramTest, RejectedRestartLeavesTheRunningCountdownAlone) {
    PressEnter();
    ClickIcon();
    seam::AdvanceTime(60000);
    PutIntoField("");
    Type("99:00");
    PressEnter();
    EXPECT_EQ(Text(Program.StatusLabel), "falsche Eingabe");
    EXPECT_EQ(Program.StartTimeMs, 52220000);
    EXPECT_EQ(Program.DurationMs, 300000);
    ASSERT_EQ(seam::Timers().size(), 1u);
    // 300000 less the 60000 gone by: the rejected start has not set the timer anew.
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 240000);
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    // The icon still tells the old countdown's time.
    ClickIcon();
    // The rejected start left the window open, so the click before this one hid it; this one shows
    // it with a fresh remaining time.
    ClickIcon();
    // The 240000 milliseconds left are four whole minutes, and the label gives one more.
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 5");
}

// Whatever lands in the field, a start is either refused or arms a
// countdown of a length the program can stand behind.
TEST_F(ProgramTest, RandomFieldTextsAreRejectedOrGiveSoundLengths) {
    // A fixed seed, so that a failing text comes up again on the next run with the same standard
    // library.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> length(0, 9);
    // Zero is left out, since it would end the text before its drawn length.
    std::uniform_int_distribution<int> code(1, 255);
    std::uniform_int_distribution<int> likely(0, 15);
    const char favourites[] = "0123456789:.$-+ ";
    for (int round = 0; round < 3000; ++round) {
        char text[10] = {};
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            const int pick = likely(random);
            // Twelve picks of the sixteen give a digit, ':' or '.', so that many texts come near a
            // number or a clock time; the other four give any code from 1 to 255.
            text[i] = pick < 12 ? favourites[pick] : static_cast<char>(code(random));
        }
        PutIntoField(text);
        seam::ClearCallLog();
        PressEnter();
        if (!Program.CountdownRunning) {
            EXPECT_TRUE(Program.ErrorShown) << text;
            seam::PressKey(VK_BACK);
            continue;
        }
        ASSERT_EQ(seam::Timers().size(), 1u) << text;
        const std::int64_t duration = Program.DurationMs;
        // The limit is 35791 minutes, the most whole minutes whose milliseconds fit a signed
        // 32-bit number, 2147483647.
        const bool minutes = duration % 60000 == 0 && duration >= 0 && duration <= 2147460000;
        // The limit is 25 hours, as 24:60 gives at midnight. Whole seconds are enough, since a
        // start may lie within a minute: from 14:30:20 to 14:31 is 40000.
        const bool clockTime = duration % 1000 == 0 && duration >= 0 && duration <= 90000000;
        EXPECT_TRUE(minutes || clockTime) << text << " gave " << duration;
        EXPECT_THAT(CallsSinceClear(), ::testing::Contains("SetTimer WndClass 2 " + std::to_string(duration))) << text;
        // An edit re-arms, so the next text is judged afresh.
        ClickIcon();
        seam::PressKey(VK_BACK);
    }
}

}  // namespace
