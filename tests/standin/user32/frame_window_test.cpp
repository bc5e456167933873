// The frame of a top-level window: its outer size and the close box.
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

// Outer size less the frame gives the widget's size: 180 - 2 * 3 = 174 wide, 120 - 2 * 3 - 19 = 95
// high.
TEST_F(WindowTest, ATopLevelWindowsSizeIsItsOuterSizeAndTheWidgetGetsTheClientArea) {
    HWND fixed = CreateFrame(WS_VISIBLE | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST);
    QWidget* widget = standin::WidgetOf(fixed);
    const seam::WindowInfo info = seam::DescribeWindow(fixed);
    EXPECT_EQ(info.Width, 180);
    EXPECT_EQ(info.Height, 120);
    // 3 pixels of border on each side, 19 of caption under the top one.
    EXPECT_EQ(widget->size(), QSize(174, 95));
    // Qt holds a widget at one size when its minimum and maximum are equal.
    EXPECT_EQ(widget->minimumSize(), widget->maximumSize()) << "not resizable";
    EXPECT_TRUE(info.TopMost);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Same size as before, so only the position changes; any nonzero last argument asks for a
    // repaint.
    EXPECT_EQ(MoveWindow(fixed, 870, 480, 180, 120, -1), TRUE);
    HWND child = CreateControl(fixed, "EDIT", "", 0, 1, 10, 15, 60, 20);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // GetWindowRect answers in screen coordinates, while the child's 10 and 15 count from the
    // parent's client area. Border and caption therefore come on top: left is 883, top 517.
    EXPECT_EQ(rect.left, 870 + 3 + 10);
    EXPECT_EQ(rect.top, 480 + 3 + 19 + 15);
    EXPECT_EQ(rect.right - rect.left, 60);

    // WS_THICKFRAME makes the difference to the first frame: the limits must leave room for
    // resizing.
    HWND sizable = CreateFrame(WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 300, 200);
    EXPECT_NE(standin::WidgetOf(sizable)->minimumSize(), standin::WidgetOf(sizable)->maximumSize());
    EXPECT_FALSE(seam::DescribeWindow(sizable).Visible) << "created without WS_VISIBLE";
}

TEST_F(WindowTest, ClosingFromTheFrameQueuesWmCloseAndDestroysNothing) {
    HWND frame = CreateFrame();
    HWND edit = CreateControl(frame, "EDIT", "", 0, 1);
    seam::CloseWindowFromFrame(frame);
    ASSERT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(frame)) << "DefWindowProcA does not destroy";
    EXPECT_TRUE(standin::WidgetOf(frame)->isVisible());

    // Alt+F4 on the field closes its top-level window the same way.
    SetFocus(edit);
    // Forgets the WM_CLOSE of the first half, so that the single one counted below can come only
    // from Alt+F4.
    Received().clear();
    seam::PressKey(VK_F4, seam::Alt);
    const auto closes = ReceivedOf(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    // The key went to the edit field, yet the message must name the frame.
    EXPECT_EQ(closes[0].Window, frame);
}

}  // namespace
