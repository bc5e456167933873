// The push button: a click reaches the parent.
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

// The click is made on the button, and the frame's recording procedure shows what comes of it.
TEST_F(WindowTest, AButtonClickReachesTheParentAsWmCommand) {
    HWND frame = CreateFrame();
    HWND edit = CreateControl(frame, "EDIT", "", 0, 1);
    HWND button = CreateControl(frame, "BUTTON", "&Start", 0, 3, 100);
    // The focus starts elsewhere, so that the check below can see it move.
    SetFocus(edit);
    // Forgets what creating the windows and setting the focus sent, so the commands counted are
    // the click's.
    Received().clear();
    seam::ClickButton(button);
    const auto commands = ReceivedOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The low word is the control's id, the high word the notification; BN_CLICKED is 0, so the
    // value here is plainly 3.
    EXPECT_EQ(commands[0].WParam, MAKEWPARAM(3, BN_CLICKED));
    EXPECT_EQ(commands[0].LParam, reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(seam::FocusWindow(), button) << "a clicked button takes the focus";
    EXPECT_TRUE(ReceivedOf(WM_MOUSEACTIVATE).empty()) << "the window was active";
}

}  // namespace
