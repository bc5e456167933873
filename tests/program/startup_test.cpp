// The program as it starts: its window, controls, class and icon records.
#include <string>

#include "support/program_fixture.h"

namespace {

TEST_F(ProgramTest, StartsReadyForFiveMinutes) {
    EXPECT_EQ(seam::FindTopLevelWindow(MainWindowClassName, MainWindowCaption), Program.MainWindow);
    const seam::WindowInfo main = seam::DescribeWindow(Program.MainWindow);
    // An exact match, so an extra style bit, such as a sizing border or a minimise box, fails here
    // as well as a missing one.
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
    // A wrong count stops the test before the loop, which uses one index for both lists; a further
    // child would read past the end of expected. The table's order is therefore the order of the
    // child windows.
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
    // LabelFont was found not to be null just above; without that, a label with no font could
    // compare equal to it.
    EXPECT_EQ(seam::DescribeWindow(Program.StatusLabel).Font, Program.LabelFont);
    EXPECT_EQ(seam::DescribeWindow(Program.RemainingLabel).Font, nullptr);

    EXPECT_EQ(seam::FocusWindow(), Program.InputField);
    // The selection covers the whole one-character text "5", so the first digit typed replaces it.
    const seam::Selection selection = seam::EditSelection(Program.InputField);
    EXPECT_EQ(selection.Start, 0);
    EXPECT_EQ(selection.End, 1);

    EXPECT_FALSE(Program.CountdownRunning);
    EXPECT_FALSE(Program.ErrorShown);
    EXPECT_TRUE(Program.WindowShown);
    // Start time and duration stay 0 until a countdown is started, and no timer or icon exists
    // before that.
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
    // A window class may name a system colour by its index plus one instead of a brush handle, so
    // the field is compared as a number: 12 means index 11.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(windowClass.hbrBackground), 12u);
    EXPECT_STREQ(windowClass.lpszClassName, MainWindowClassName);

    const NOTIFYICONDATAA& icon = Program.TrayIconRecord;
    // 88 is the size of the record's short form with 4-byte handles: six fields of 4 bytes and a
    // tip of 64.
    EXPECT_EQ(icon.cbSize, 88u);
    EXPECT_EQ(icon.hWnd, nullptr);
    EXPECT_EQ(icon.uID, 1u);
    EXPECT_EQ(icon.uFlags, 7u);
    EXPECT_EQ(icon.uCallbackMessage, 1034u);
    EXPECT_NE(icon.hIcon, nullptr);
    // Built with its length, so the zeros count too: 13 characters of text and 51 zeros fill the
    // 64 bytes.
    const std::string tip(icon.szTip, sizeof icon.szTip);
    EXPECT_EQ(tip, std::string("Tockmar l\xE4uft") + std::string(51, '\0'));
}

}  // namespace
