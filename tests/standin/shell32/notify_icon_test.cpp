// The shell's notification icons: keyed by window and id, and the mouse
// messages over them.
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

NOTIFYICONDATAA IconRecord(HWND window, UINT id, const char* tip) {
    // Zeroed first, so the fields not set below are null and the tip has its terminator whatever
    // strncpy copies.
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    // The flags tell the shell which fields of the record hold something: the callback message,
    // the icon and the tip.
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 10;
    // Copies at most one byte less than the buffer holds; a longer tip is cut and still ends in
    // the zero left by the initialisation.
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
}

TEST_F(ShellTest, NotifyIconsAreKeyedByWindowAndId) {
    HWND one = CreateFrame();
    HWND two = CreateFrame();
    // The tip is in the ANSI code page, where the single byte E4 is an a with diaeresis. It is
    // expected back below byte for byte.
    NOTIFYICONDATAA first = IconRecord(one, 1, "Tick l\xE4uft");
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &first), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &first), FALSE) << "already there";
    // Each of these two shares one half of the key with the first record, the window or the id,
    // and both are accepted as new icons.
    NOTIFYICONDATAA otherId = IconRecord(one, 2, "b");
    NOTIFYICONDATAA otherWindow = IconRecord(two, 1, "c");
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &otherId), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &otherWindow), TRUE);
    ASSERT_EQ(seam::TrayIcons().size(), 3u);
    // Icons are listed in the order they were added, so the first record is at index 0.
    const seam::TrayIconInfo shown = seam::TrayIcons()[0];
    EXPECT_EQ(shown.Window, one);
    EXPECT_EQ(shown.Id, 1u);
    EXPECT_EQ(shown.CallbackMessage, static_cast<UINT>(WM_USER + 10));
    EXPECT_EQ(shown.Tip, "Tick l\xE4uft");

    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &first), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &first), FALSE) << "gone already";
    // A record without a window matches no icon; the delete fails and leaves the other two in
    // place.
    NOTIFYICONDATAA noWindow = IconRecord(nullptr, 1, "");
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &noWindow), FALSE);
    ASSERT_EQ(seam::TrayIcons().size(), 2u);
    // Removing the first icon moves the others up without changing their order: id 2 of the first
    // window, then the second window's icon.
    EXPECT_EQ(seam::TrayIcons()[0].Id, 2u);
    EXPECT_EQ(seam::TrayIcons()[1].Window, two);
    // The log holds failed calls too. Each entry gives the message number (NIM_DELETE is 2), the
    // window's class and the id, with 0 standing for the null window.
    EXPECT_THAT(std::vector<std::string>(seam::CallLog().end() - 3, seam::CallLog().end()),
                ElementsAre("Shell_NotifyIconA 2 TestFrame 1", "Shell_NotifyIconA 2 TestFrame 1",
                            "Shell_NotifyIconA 2 0 1"));
}

TEST_F(ShellTest, MouseMessagesOverAnIconReachItsOwner) {
    HWND owner = CreateFrame();
    NOTIFYICONDATAA data = IconRecord(owner, 1, "x");
    Shell_NotifyIconA(NIM_ADD, &data);
    for (UINT mouse : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK}) seam::ReportTrayMouse(owner, 1, mouse);
    seam::ReportTrayMouse(owner, 2, WM_LBUTTONUP);  // no such icon
    std::vector<LPARAM> reported;
    // The owner gets the callback message named in the record, with the icon's id in wParam and
    // the mouse message in lParam.
    for (const auto& m : ReceivedOf(WM_USER + 10)) {
        EXPECT_EQ(m.WParam, 1u);
        reported.push_back(m.LParam);
    }
    EXPECT_THAT(reported, ElementsAre(WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK));
    Shell_NotifyIconA(NIM_DELETE, &data);
    seam::ReportTrayMouse(owner, 1, WM_LBUTTONUP);
    // Still the three from before: the recorded messages were not cleared, so a fourth would mean
    // that the deleted icon had reported.
    EXPECT_EQ(ReceivedOf(WM_USER + 10).size(), 3u);
}

}  // namespace
