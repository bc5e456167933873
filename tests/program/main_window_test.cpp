// The main window's messages: commands, clicks, closing, and the
// notification icon against a shell that ends and starts again, or is not
// there at all (a hidden countdown can always be brought back).
#include <functional>

#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

// What a shell that has started again tells every top-level window.
void ShellRestarts() {
    seam::SetShellRunning(false);
    seam::SetShellRunning(true);
    // The message number comes from registering the name, so the program and this test share it
    // without a constant. It is posted, not sent, so the queue has to run before a test looks at
    // the result.
    PostMessageA(Program.MainWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    seam::ProcessPendingMessages();
}

TEST_F(ProgramTest, ARestartedShellGetsTheIconBackAndAClickOnItShowsTheWindow) {
    PressEnter();
    ASSERT_FALSE(Shown(Program.MainWindow));
    ShellRestarts();
    ExpectCountdownIcon();
    EXPECT_FALSE(Shown(Program.MainWindow)) << "the window stays hidden behind the icon";

    ClickIcon();
    EXPECT_TRUE(Shown(Program.MainWindow));
    EXPECT_EQ(Text(Program.StartButton), "weiter");
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 6");
}

// Whether the icon returns follows the timer, not the running flag: typing a 3 clears
// CountdownRunning, yet the old timer is still set and the icon must come back. "1:61" is refused
// because of its minute, so no timer is set.
TEST_F(ProgramTest, TheIconComesBackInEveryStateWithATimerAndInNoOther) {
    struct State {
        const char* Name;
        std::function<void()> Arrange;
        bool IconBelongs;
    };
    const State states[] = {
        {"idle", [] {}, false},
        {"wrong input", [] { Type("1:61"); PressEnter(); }, false},
        {"counting, hidden", [] { PressEnter(); }, true},
        {"counting, shown", [] { PressEnter(); ClickIcon(); }, true},
        {"re-arming, shown", [] { PressEnter(); ClickIcon(); Type("3"); }, true},
        {"re-arming, hidden", [] { PressEnter(); ClickIcon(); Type("3"); ClickIcon(WM_RBUTTONUP); }, true},
        {"after the alarm", [] { PressEnter(); Wait(300000); }, false},
    };
    for (const State& state : states) {
        StartProgram(1920, 1080);
        state.Arrange();
        // Taken before the restart, because bringing the icon back must neither show a hidden
        // window nor hide a shown one.
        const bool shownBefore = Shown(Program.MainWindow);
        ShellRestarts();
        EXPECT_EQ(seam::TrayIcons().size(), state.IconBelongs ? 1u : 0u) << state.Name;
        EXPECT_EQ(Shown(Program.MainWindow), shownBefore) << state.Name;
    }
}

TEST_F(ProgramTest, WithoutAShellTheWindowStaysShownUntilAnIconCanStandForIt) {
    seam::SetShellRunning(false);
    PressEnter();
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_EQ(seam::Timers().size(), 1u);
    EXPECT_TRUE(Program.WindowShown);
    EXPECT_TRUE(Shown(Program.MainWindow));
    EXPECT_EQ(Text(Program.StatusLabel), "Tockmar l\xE4uft");

    // Enter while it runs would only hide the window: not without an icon.
    PressEnter();
    EXPECT_TRUE(Shown(Program.MainWindow));

    seam::SetShellRunning(true);
    PostMessageA(Program.MainWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    seam::ProcessPendingMessages();
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    EXPECT_TRUE(Shown(Program.MainWindow));
    // Enter now hides the running countdown's window. No clock is read and no timer set, so the
    // countdown goes on unchanged, and the icon is added before the window goes.
    seam::ClearCallLog();
    PressEnter();
    EXPECT_THAT(CallsSinceClear(),
                ElementsAre("Shell_NotifyIconA 0 WndClass 1", "Shell_NotifyIconA 1 WndClass 1", "ShowWindow WndClass 0"));
    EXPECT_FALSE(Shown(Program.MainWindow));
    ClickIcon();
    EXPECT_TRUE(Shown(Program.MainWindow));
}

TEST_F(ProgramTest, AnAlarmWithoutAShellRingsAsEver) {
    seam::SetShellRunning(false);
    PressEnter();
    Wait(300000);
    ExpectReadyAfterAlarm();
}

TEST_F(ProgramTest, AShellThatCannotTakeTheIconBackGivesBackTheWindow) {
    PressEnter();
    ASSERT_FALSE(Shown(Program.MainWindow));
    // The shell stays down while the message arrives, so the icon cannot be added and a hidden
    // window would have no way back.
    seam::SetShellRunning(false);
    PostMessageA(Program.MainWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(Shown(Program.MainWindow));
    EXPECT_TRUE(Program.WindowShown);
    EXPECT_EQ(Text(Program.StartButton), "weiter");
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 6");
}

TEST_F(ProgramTest, WindowIsCentredOnTheScreen) {
    struct Screen {
        int Width, Height, X, Y;
    };
    // The positions fit a window of 180 by 120: (1920 - 180) / 2 = 870 and (1080 - 120) / 2 = 480.
    // The odd screen shows the rounding, as (1365 - 180) / 2 = 592.5 becomes 592.
    for (const Screen s : {Screen{1920, 1080, 870, 480}, Screen{1366, 768, 593, 324}, Screen{1365, 767, 592, 323}}) {
        StartProgram(s.Width, s.Height);
        const seam::WindowInfo main = seam::DescribeWindow(Program.MainWindow);
        EXPECT_EQ(main.X, s.X) << s.Width << 'x' << s.Height;
        EXPECT_EQ(main.Y, s.Y) << s.Width << 'x' << s.Height;
    }
}

TEST_F(ProgramTest, StartButtonStartsAsEnterDoes) {
    Type("7");
    seam::ClickButton(Program.StartButton);
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_EQ(Program.DurationMs, 420000);
    EXPECT_FALSE(Shown(Program.MainWindow));
}

TEST_F(ProgramTest, OtherCommandsAndIconMessagesDoNothing) {
    // The right id with a code other than BN_CLICKED, then the right code with another id: a start
    // needs both halves of wParam to match.
    SendMessageA(Program.MainWindow, WM_COMMAND, MAKEWPARAM(StartButtonId, 1), 0);
    SendMessageA(Program.MainWindow, WM_COMMAND, MAKEWPARAM(InputFieldId, BN_CLICKED), 0);
    EXPECT_FALSE(Program.CountdownRunning);
    EXPECT_TRUE(seam::Timers().empty());

    PressEnter();
    // The icon answers to the release of a button, so presses, moves, the double click and the
    // middle button leave the window hidden.
    for (UINT mouse : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_MBUTTONUP}) {
        ClickIcon(mouse);
        EXPECT_FALSE(Shown(Program.MainWindow)) << mouse;
    }
    ClickIcon(WM_RBUTTONUP);
    EXPECT_TRUE(Shown(Program.MainWindow));
}

TEST_F(ProgramTest, EscAndTheCloseBoxEndTheProgramWithExitCodeZero) {
    seam::PressKey(VK_ESCAPE);
    // Nothing was started, so the icon record still has no window and the removal names 0. The
    // removal is asked for whether or not an icon exists.
    EXPECT_THAT(CallsSinceClear(), ElementsAre("Shell_NotifyIconA 2 0 1", "PostQuitMessage 0"));
    EXPECT_TRUE(seam::QuitPosted());
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_EQ(Text(Program.InputField), "5");

    StartProgram(1920, 1080);
    seam::CloseWindowFromFrame(Program.MainWindow);
    EXPECT_THAT(CallsSinceClear(), ElementsAre("Shell_NotifyIconA 2 0 1", "PostQuitMessage 0"));
    // Closing does not destroy the window; the loop ends it all.
    EXPECT_EQ(seam::FindTopLevelWindow(MainWindowClassName, MainWindowCaption), Program.MainWindow);
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(ProgramTest, QuittingDuringACountdownTakesTheIconAlong) {
    PressEnter();
    ClickIcon();
    seam::ClearCallLog();
    seam::PressKey(VK_ESCAPE);
    // The start has put the window into the icon record, so this time the removal names it and
    // takes the icon away.
    EXPECT_THAT(CallsSinceClear(), ElementsAre("Shell_NotifyIconA 2 WndClass 1", "PostQuitMessage 0"));
    EXPECT_TRUE(seam::TrayIcons().empty());
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(ProgramTest, AClickIntoTheInactiveWindowFocusesTheField) {
    // The field has the focus from the start, so it is moved away first; otherwise the test would
    // pass without the click doing anything.
    SetFocus(Program.StartButton);
    ASSERT_EQ(seam::FocusWindow(), Program.StartButton);
    seam::ClickIntoInactiveWindow(Program.MainWindow);
    EXPECT_EQ(seam::FocusWindow(), Program.InputField);
}

TEST_F(ProgramTest, SoundFileIsTheFirstArgument) {
    // The command line has to be set between the reset and StartUp, which takes the sound file
    // from it. The quotes keep the path with its space in one argument, and "more" is left out.
    seam::Reset();
    ResetProgramState();
    seam::SetCommandLine("tockmar \"/home/user/My Sounds/gong.wav\" more");
    ASSERT_TRUE(StartUp());
    EXPECT_STREQ(Program.SoundFile, "/home/user/My Sounds/gong.wav");
}

}  // namespace
