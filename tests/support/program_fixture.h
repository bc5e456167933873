// The program started on the stand-in, with the clock and the screen the
// test's own, ready to be worked as a user would.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "countdown/countdown.h"
#include "shell/shell.h"
#include "seam/testing.h"

namespace seam = standin::testing;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { StartProgram(1920, 1080); }

    // A test that needs another screen calls this again. Screen and clock are set before StartUp
    // so that it already finds them, and the log is cleared last so that tests see only their own
    // calls. A failed StartUp leaves this function at once, with the log uncleared.
    void StartProgram(int screenWidth, int screenHeight) {
        seam::Reset();
        ResetProgramState();
        seam::SetScreenSize(screenWidth, screenHeight);
        seam::SetLocalTime(14, 30, 20);
        ASSERT_TRUE(StartUp());
        seam::ProcessPendingMessages();
        seam::ClearCallLog();
    }

    static void ResetProgramState() {
        // The sound file's name must be null or come from malloc, and is freed before the
        // assignment below loses the pointer.
        std::free(Program.SoundFile);
        Program = ProgramState{};
    }

    static std::string Text(HWND window) { return seam::WindowText(window); }
    static bool Shown(HWND window) { return seam::DescribeWindow(window).Visible; }
    static void Type(std::string_view text) { seam::TypeText(text); }
    static void PressEnter() { seam::PressKey(VK_RETURN); }
    static void ClickIcon(UINT mouseMessage = WM_LBUTTONUP) {
        seam::ReportTrayMouse(Program.MainWindow, TrayIconId, mouseMessage);
    }
    static void Wait(std::uint32_t milliseconds) {
        // The clock moves first, so that what fell due meanwhile is handled before the test looks.
        seam::AdvanceTime(milliseconds);
        seam::ProcessPendingMessages();
    }
    // Replaces the field's text the way a paste would, without typing.
    static void PutIntoField(const char* text) {
        SendMessageA(Program.InputField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // A copy, so calls made later do not change what a test holds.
    static std::vector<std::string> CallsSinceClear() { return seam::CallLog(); }

    // The one icon there is, carrying the countdown's record.
    static void ExpectCountdownIcon() {
        // Stops here when the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(seam::TrayIcons().size(), 1u);
        const seam::TrayIconInfo icon = seam::TrayIcons()[0];
        EXPECT_EQ(icon.Window, Program.MainWindow);
        EXPECT_EQ(icon.Id, 1u);
        // WM_USER + 10, written out so that a changed constant in the program shows up.
        EXPECT_EQ(icon.CallbackMessage, 1034u);
        EXPECT_EQ(icon.Tip, "Tockmar l\xE4uft");
    }

    static void ExpectReadyAfterAlarm() {
        EXPECT_FALSE(Program.CountdownRunning);
        EXPECT_TRUE(Program.WindowShown);
        EXPECT_TRUE(Shown(Program.MainWindow));
        EXPECT_EQ(Text(Program.StartButton), "&Start");
        EXPECT_EQ(Text(Program.RemainingLabel), "");
        EXPECT_EQ(Text(Program.StatusLabel), "Fertig");
        EXPECT_EQ(seam::FocusWindow(), Program.InputField);
        EXPECT_TRUE(seam::TrayIcons().empty());
        EXPECT_TRUE(seam::Timers().empty());
    }
};
