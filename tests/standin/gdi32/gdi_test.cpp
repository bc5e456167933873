// Fonts as CreateFontA makes them, and the toolkit icon of an icon handle.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "seam/call_log.h"
#include "standin/gdi32/gdi_objects.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using WindowTest = StandInTest;

TEST_F(WindowTest, FontsFollowTheRequest) {
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    ASSERT_NE(font, nullptr);
    HWND frame = CreateFrame();
    HWND label = CreateControl(frame, "STATIC", "", SS_CENTER, 1);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    const QFont applied = standin::WidgetOf(label)->font();
    EXPECT_EQ(applied.pixelSize(), 16);
    EXPECT_EQ(applied.weight(), QFont::ExtraBold);
    EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(seam::DescribeWindow(label).Font, font);
    HFONT plain = CreateFontA(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, "");
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(plain), 0);
    EXPECT_EQ(standin::WidgetOf(label)->font().weight(), QFont::Normal);
    EXPECT_TRUE(standin::WidgetOf(label)->font().italic());
}

// The toolkit keys the pixels it has drawn by the icon they come from: one
// icon for each handle, however often the handle is shown, or the icon
// shown at each countdown leaves a new entry behind.
TEST_F(WindowTest, AnIconHandleIsOneToolkitIconHoweverOftenItIsShown) {
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), "tock32");
    ASSERT_NE(icon, nullptr);
    const QIcon& first = standin::IconOf(icon);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixmap(32, 32).size(), QSize(32, 32));
    for (int shown = 0; shown < 3; ++shown) EXPECT_EQ(standin::IconOf(icon).cacheKey(), first.cacheKey());
    EXPECT_TRUE(standin::IconOf(nullptr).isNull());
}

}  // namespace
