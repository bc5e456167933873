// The screen's size, the module handle, the arrow cursor and the
// program's icon.
#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "standin/gdi32/gdi_objects.h"
#include "standin/gdi32/icon_image.h"
#include "standin/host/platform_start.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using ShellTest = StandInTest;

TEST_F(ShellTest, TheScreenSizeIsThePrimaryScreensUnlessATestSetsOne) {
    // Taken from Qt when the test runs, so it holds on any machine's screen.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    seam::SetScreenSize(1365, 767);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1365);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 767);
    // Reset drops the size set above, and the real screen counts again.
    seam::Reset();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
}

TEST_F(ShellTest, TheModuleHandleAndTheArrowCursorExist) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    // Another module's name is not found, even though a null name gives the program's own.
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(ShellTest, TheProgramsIconLoadsByNameInAnyCase) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(module, "tock32");
    ASSERT_NE(icon, nullptr);
    // The same handle, not just an equal picture: loading an icon again gives the one already
    // there.
    EXPECT_EQ(LoadIconA(module, "TOCK32"), icon);
    EXPECT_EQ(LoadIconA(module, "nothing"), nullptr);
    // A null module is not taken for the program's own here, unlike in FindResourceA.
    EXPECT_EQ(LoadIconA(nullptr, "tock32"), nullptr);
    const QImage image = icon->Image;
    EXPECT_EQ(image.size(), QSize(32, 32));
    // Its corner is transparent, its frame olive.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // A point on the frame: olive and fully opaque, which shows that colour and transparency both
    // came through.
    EXPECT_EQ(image.pixel(5, 1), qRgba(128, 128, 0, 255));
    // The same handle also converts to a QIcon that offers the picture at its own size, without
    // scaling.
    EXPECT_TRUE(standin::IconOf(icon).availableSizes().contains(QSize(32, 32)));
}

}  // namespace
