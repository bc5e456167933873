// Showing, focus and activation by click.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "seam/call_log.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using WindowTest = StandInTest;

TEST_F(WindowTest, ShowWindowReportsWhetherTheWindowWasVisible) {
    HWND frame = CreateFrame();
    HWND edit = CreateControl(frame, "EDIT", "", 0, 1);
    // Focus is put inside the frame so that hiding the frame has something to take away: both the
    // active window and the focus must become null.
    SetFocus(edit);
    EXPECT_EQ(ShowWindow(frame, SW_HIDE), TRUE);
    EXPECT_FALSE(seam::DescribeWindow(edit).Visible) << "hidden with its parent";
    EXPECT_EQ(seam::ActiveWindow(), nullptr);
    EXPECT_EQ(seam::FocusWindow(), nullptr);
    // The result is the visibility before the call, not success. Hiding a hidden frame and showing
    // a hidden frame therefore both give FALSE, while restoring a visible one gives TRUE.
    EXPECT_EQ(ShowWindow(frame, SW_HIDE), FALSE);
    EXPECT_EQ(ShowWindow(frame, SW_SHOWNORMAL), FALSE);
    EXPECT_TRUE(seam::DescribeWindow(edit).Visible);
    EXPECT_EQ(seam::ActiveWindow(), frame);
    EXPECT_EQ(ShowWindow(frame, SW_RESTORE), TRUE);
    EXPECT_TRUE(standin::WidgetOf(frame)->isVisible());
    EXPECT_FALSE(standin::WidgetOf(frame)->isMinimized());
}

TEST_F(WindowTest, SetFocusReturnsThePreviousFocus) {
    HWND frame = CreateFrame();
    HWND edit = CreateControl(frame, "EDIT", "", 0, 1);
    HWND button = CreateControl(frame, "BUTTON", "", 0, 3, 100);
    // Starts from no focus, so that the next call has null to report as the previous holder.
    SetFocus(nullptr);
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SetFocus(button), edit);
    EXPECT_EQ(seam::FocusWindow(), button);
    EXPECT_EQ(standin::WidgetOf(frame)->focusWidget(), standin::WidgetOf(button));
}

// A click into a window that is not active asks the window first.
class MouseActivateTest : public StandInTest, public ::testing::WithParamInterface<LRESULT> {};

TEST_P(MouseActivateTest, TheAnswerDecidesActivationAndTheClick) {
    const LRESULT answer = GetParam();
    HWND frame = CreateFrame();
    // The button fills the client area, so the click lands on it.
    HWND button = CreateControl(frame, "BUTTON", "", 0, 3, 0, 0, 174, 95);
    HWND edit = CreateControl(frame, "EDIT", "", 0, 1, 0, 0, 1, 1);
    // Moving the focus to the edit while answering leaves a mark: if the click is eaten, the focus
    // stays there; if it goes through, the button takes it.
    Answer() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_MOUSEACTIVATE) return std::nullopt;
        SetFocus(edit);
        return answer;
    };
    // Drops what creation sent, so that the one WM_MOUSEACTIVATE counted below comes from the
    // click.
    Received().clear();
    seam::ClickIntoInactiveWindow(frame);
    const auto asked = ReceivedOf(WM_MOUSEACTIVATE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].WParam, reinterpret_cast<WPARAM>(frame));
    EXPECT_EQ(LOWORD(asked[0].LParam), HTCLIENT);
    EXPECT_EQ(HIWORD(asked[0].LParam), WM_LBUTTONDOWN);
    // The two questions are independent. MA_NOACTIVATE leaves no active window but still delivers
    // the click, giving one WM_COMMAND and focus on the button; MA_ACTIVATEANDEAT does the
    // reverse. An answer of 0 counts like MA_ACTIVATE.
    const bool activates = answer == 0 || answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT;
    const bool eats = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    EXPECT_EQ(seam::ActiveWindow(), activates ? frame : nullptr);
    EXPECT_EQ(ReceivedOf(WM_COMMAND).size(), eats ? 0u : 1u);
    EXPECT_EQ(seam::FocusWindow(), eats ? edit : button);
}

INSTANTIATE_TEST_SUITE_P(Answers, MouseActivateTest,
                         ::testing::Values(0, MA_ACTIVATE, MA_ACTIVATEANDEAT, MA_NOACTIVATE, MA_NOACTIVATEANDEAT));

}  // namespace
