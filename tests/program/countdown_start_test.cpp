// The program at start-up, starting countdowns, and its input field, worked
// through the stand-in as a user would.
#include <random>
#include <string>

#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

TEST_F(ProgramTest, StartsReadyForFiveMinutes) {
    EXPECT_EQ(seam::FindTopLevelWindow(MainWindowClassName, MainWindowCaption), Program.MainWindow);
    const seam::WindowInfo main = seam::DescribeWindow(Program.MainWindow);
    EXPECT_EQ(main.Style, 0x10C80000u);
    EXPECT_TRUE(main.ExStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(main.TopMost);
    EXPECT_TRUE(main.Visible);
    EXPECT_EQ(main.Width, MainWindowWidth);
    EXPECT_EQ(main.Height, MainWindowHeight);

    struct Control {
        HWND Window;
        const char* ClassName;
        const char* Text;
        DWORD Style, ExStyle;
        int Id, X, Y, Width, Height;
    };
    const Control expected[] = {
        {Program.InputField, "EDIT", "5", 0x50000100, WS_EX_CLIENTEDGE, InputFieldId, 10, 15, 60, 20},
        {Program.StartButton, "BUTTON", "&Start", 0x50000000, WS_EX_CLIENTEDGE, StartButtonId, 100, 15, 50, 20},
        // Id 1, the field's, on purpose (see contract.h).
        {Program.StatusLabel, "STATIC", "", 0x50000001, 0, StatusLabelId, 10, 45, 150, 30},
        {Program.RemainingLabel, "STATIC", "", 0x50000001, 0, RemainingLabelId, 10, 70, 150, 30},
    };
    const std::vector<HWND> children = seam::ChildWindows(Program.MainWindow);
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Control& c = expected[i];
        const seam::WindowInfo info = seam::DescribeWindow(children[i]);
        EXPECT_EQ(children[i], c.Window) << i;
        EXPECT_EQ(info.ClassName, c.ClassName) << i;
        EXPECT_EQ(info.Text, c.Text) << i;
        EXPECT_EQ(info.Style, c.Style) << i;
        EXPECT_EQ(info.ExStyle, c.ExStyle) << i;
        EXPECT_EQ(info.Id, c.Id) << i;
        EXPECT_EQ(info.Parent, Program.MainWindow) << i;
        EXPECT_EQ(info.X, c.X) << i;
        EXPECT_EQ(info.Y, c.Y) << i;
        EXPECT_EQ(info.Width, c.Width) << i;
        EXPECT_EQ(info.Height, c.Height) << i;
    }
    // Only the status label is in the bold font.
    EXPECT_NE(Program.LabelFont, nullptr);
    EXPECT_EQ(seam::DescribeWindow(Program.StatusLabel).Font, Program.LabelFont);
    EXPECT_EQ(seam::DescribeWindow(Program.RemainingLabel).Font, nullptr);

    EXPECT_EQ(seam::FocusWindow(), Program.InputField);
    const seam::Selection selection = seam::EditSelection(Program.InputField);
    EXPECT_EQ(selection.Start, 0);
    EXPECT_EQ(selection.End, 1);

    EXPECT_FALSE(Program.CountdownRunning);
    EXPECT_FALSE(Program.ErrorShown);
    EXPECT_TRUE(Program.WindowShown);
    EXPECT_EQ(Program.StartTimeMs, 0);
    EXPECT_EQ(Program.DurationMs, 0);
    EXPECT_STREQ(Program.SoundFile, "");
    EXPECT_TRUE(seam::Timers().empty());
    EXPECT_TRUE(seam::TrayIcons().empty());
}

TEST_F(ProgramTest, ClassAndIconRecordsCarryTheirValues) {
    const WNDCLASSEXA& windowClass = Program.MainWindowClass;
    EXPECT_EQ(windowClass.cbSize, sizeof(WNDCLASSEXA));
    EXPECT_EQ(windowClass.style, 3u);
    EXPECT_EQ(windowClass.lpfnWndProc, &MainWindowProc);
    EXPECT_EQ(windowClass.hInstance, GetModuleHandleA(nullptr));
    EXPECT_NE(windowClass.hIcon, nullptr);
    EXPECT_NE(windowClass.hCursor, nullptr);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(windowClass.hbrBackground), 12u);
    EXPECT_STREQ(windowClass.lpszClassName, MainWindowClassName);

    const NOTIFYICONDATAA& icon = Program.TrayIconRecord;
    EXPECT_EQ(icon.cbSize, 88u);
    EXPECT_EQ(icon.hWnd, nullptr);
    EXPECT_EQ(icon.uID, 1u);
    EXPECT_EQ(icon.uFlags, 7u);
    EXPECT_EQ(icon.uCallbackMessage, 1034u);
    EXPECT_NE(icon.hIcon, nullptr);
    const std::string tip(icon.szTip, sizeof icon.szTip);
    EXPECT_EQ(tip, std::string("Tockmar l\xE4uft") + std::string(51, '\0'));
}

TEST_F(ProgramTest, WindowIsCentredOnTheScreen) {
    struct Screen {
        int Width, Height, X, Y;
    };
    for (const Screen s : {Screen{1920, 1080, 870, 480}, Screen{1366, 768, 593, 324}, Screen{1365, 767, 592, 323}}) {
        StartProgram(s.Width, s.Height);
        const seam::WindowInfo main = seam::DescribeWindow(Program.MainWindow);
        EXPECT_EQ(main.X, s.X) << s.Width << 'x' << s.Height;
        EXPECT_EQ(main.Y, s.Y) << s.Width << 'x' << s.Height;
    }
}

TEST_F(ProgramTest, AcceptedStartArmsAddsIconHidesAndSaysSo) {
    PressEnter();
    EXPECT_THAT(CallsSinceClear(),
                ElementsAre("GetLocalTime", "GetText EDIT#1 10", "SetTimer WndClass 2 300000",
                            "Shell_NotifyIconA 0 WndClass 1", "ShowWindow WndClass 0",
                            "SetText STATIC#1 Tockmar l\xE4uft"));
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

TEST_F(ProgramTest, StartButtonStartsAsEnterDoes) {
    Type("7");
    seam::ClickButton(Program.StartButton);
    EXPECT_TRUE(Program.CountdownRunning);
    EXPECT_EQ(Program.DurationMs, 420000);
    EXPECT_FALSE(Shown(Program.MainWindow));
}

TEST_F(ProgramTest, OtherCommandsAndIconMessagesDoNothing) {
    SendMessageA(Program.MainWindow, WM_COMMAND, MAKEWPARAM(StartButtonId, 1), 0);
    SendMessageA(Program.MainWindow, WM_COMMAND, MAKEWPARAM(InputFieldId, BN_CLICKED), 0);
    EXPECT_FALSE(Program.CountdownRunning);
    EXPECT_TRUE(seam::Timers().empty());

    PressEnter();
    for (UINT mouse : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_MBUTTONUP}) {
        ClickIcon(mouse);
        EXPECT_FALSE(Shown(Program.MainWindow)) << mouse;
    }
    ClickIcon(WM_RBUTTONUP);
    EXPECT_TRUE(Shown(Program.MainWindow));
}

TEST_F(ProgramTest, WhileCountingEnterAndButtonOnlyHide) {
    PressEnter();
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

    PressEnter();
    EXPECT_EQ(seam::BeepCount(), 2);

    seam::PressKey(VK_BACK);
    EXPECT_EQ(Text(Program.StatusLabel), "");
    EXPECT_FALSE(Program.ErrorShown);
    EXPECT_EQ(Text(Program.InputField), "25:0");
    EXPECT_EQ(Text(Program.StartButton), "&Start");
}

TEST_F(ProgramTest, TextThatIsNeitherNumberNorClockTimeIsWrongInput) {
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
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 240000);
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    // The icon still tells the old countdown's time.
    ClickIcon();
    ClickIcon();
    EXPECT_EQ(Text(Program.RemainingLabel), "noch: 5");
}

TEST_F(ProgramTest, FieldTakesOnlyDigitsColonFullStopAndBackspace) {
    seam::SetClipboardText("12");
    Type("a -\xE4");
    seam::PressKey(VK_TAB);
    seam::PressKey('V', seam::Control);
    seam::PressKey('X', seam::Control);
    EXPECT_EQ(Text(Program.InputField), "5");
    EXPECT_EQ(Text(Program.StartButton), "&Start");
    EXPECT_EQ(Text(Program.StatusLabel), "");
    EXPECT_EQ(Text(Program.RemainingLabel), "");

    Type("10");
    EXPECT_EQ(Text(Program.InputField), "10");
    Type(":3.");
    EXPECT_EQ(Text(Program.InputField), "10:3.");
    seam::PressKey(VK_BACK);
    EXPECT_EQ(Text(Program.InputField), "10:3");
    EXPECT_EQ(Text(Program.StartButton), "&Start");
}

TEST_F(ProgramTest, KeysWithoutCharactersReachTheFieldUnfiltered) {
    seam::SetClipboardText("ab");
    seam::PressKey(VK_END);
    seam::PressKey(VK_INSERT, seam::Shift);
    EXPECT_EQ(Text(Program.InputField), "5ab");
    seam::PressKey(VK_HOME);
    seam::PressKey(VK_DELETE);
    EXPECT_EQ(Text(Program.InputField), "ab");
    // At the caret, as typing would.
    seam::PasteFromContextMenu(Program.InputField, "c");
    EXPECT_EQ(Text(Program.InputField), "cab");
    // The start judges whatever stands in the field.
    PressEnter();
    EXPECT_EQ(Text(Program.StatusLabel), "falsche Eingabe");
}

TEST_F(ProgramTest, EditingWhileTheTimeIsShownOffersANewStart) {
    PressEnter();
    ClickIcon();
    ASSERT_EQ(Text(Program.StartButton), "weiter");
    Type("7");
    EXPECT_FALSE(Program.CountdownRunning);
    // No ampersand after an edit, unlike "&Start" elsewhere: on purpose.
    EXPECT_EQ(Text(Program.StartButton), "Start");
    EXPECT_EQ(Text(Program.StatusLabel), "");
    EXPECT_EQ(Text(Program.RemainingLabel), "");
    EXPECT_EQ(Text(Program.InputField), "7");
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    EXPECT_EQ(seam::Timers().size(), 1u);

    seam::ClearCallLog();
    PressEnter();
    EXPECT_THAT(CallsSinceClear(),
                ElementsAre("GetLocalTime", "GetText EDIT#1 10", "SetTimer WndClass 2 420000",
                            "Shell_NotifyIconA 0 WndClass 1", "Shell_NotifyIconA 1 WndClass 1",
                            "ShowWindow WndClass 0", "SetText STATIC#1 Tockmar l\xE4uft"));
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].IntervalMs, 420000u);
}

TEST_F(ProgramTest, EscAndTheCloseBoxEndTheProgramWithExitCodeZero) {
    seam::PressKey(VK_ESCAPE);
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
    EXPECT_THAT(CallsSinceClear(), ElementsAre("Shell_NotifyIconA 2 WndClass 1", "PostQuitMessage 0"));
    EXPECT_TRUE(seam::TrayIcons().empty());
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(ProgramTest, AClickIntoTheInactiveWindowFocusesTheField) {
    SetFocus(Program.StartButton);
    ASSERT_EQ(seam::FocusWindow(), Program.StartButton);
    seam::ClickIntoInactiveWindow(Program.MainWindow);
    EXPECT_EQ(seam::FocusWindow(), Program.InputField);
}

TEST_F(ProgramTest, SoundFileIsTheFirstArgument) {
    seam::Reset();
    ResetProgramState();
    seam::SetCommandLine("tockmar \"/home/user/My Sounds/gong.wav\" more");
    ASSERT_TRUE(StartUp());
    EXPECT_STREQ(Program.SoundFile, "/home/user/My Sounds/gong.wav");
}

// Whatever lands in the field, a start is either refused or arms a
// countdown of a length the program can stand behind.
TEST_F(ProgramTest, RandomFieldTextsAreRejectedOrGiveSoundLengths) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> length(0, 9);
    std::uniform_int_distribution<int> code(1, 255);
    std::uniform_int_distribution<int> likely(0, 15);
    const char favourites[] = "0123456789:.$-+ ";
    for (int round = 0; round < 3000; ++round) {
        char text[10] = {};
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            const int pick = likely(random);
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
        const bool minutes = duration % 60000 == 0 && duration >= 0 && duration <= 2147460000;
        const bool clockTime = duration % 1000 == 0 && duration >= 0 && duration <= 90000000;
        EXPECT_TRUE(minutes || clockTime) << text << " gave " << duration;
        EXPECT_THAT(CallsSinceClear(), ::testing::Contains("SetTimer WndClass 2 " + std::to_string(duration))) << text;
        // An edit re-arms, so the next text is judged afresh.
        ClickIcon();
        seam::PressKey(VK_BACK);
    }
}

}  // namespace
