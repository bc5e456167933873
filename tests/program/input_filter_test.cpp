// The field's filter: which keys reach it, and what an edit does to a
// running countdown.
#include "support/program_fixture.h"

namespace {

using ::testing::ElementsAre;

// The clipboard holds allowed digits, so a Ctrl+V that got through would change the 5, and a
// Ctrl+X would empty the field. The button keeps its ampersand because a refused key does not
// count as an edit.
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

    // The 5 is still selected from the start, since refused keys leave the selection alone, so the
    // first digit typed replaces it.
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
    // End has dropped the selection of the 5; otherwise this paste would replace it instead of
    // giving "5ab".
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
    // The edit clears the running flag but leaves the old timer and icon in place until the next
    // start takes them over.
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    EXPECT_EQ(seam::Timers().size(), 1u);

    seam::ClearCallLog();
    PressEnter();
    EXPECT_THAT(CallsSinceClear(),
                ElementsAre("GetLocalTime", "GetTickCount", "GetText EDIT#1 10", "SetTimer WndClass 2 420000",
                            "Shell_NotifyIconA 0 WndClass 1", "Shell_NotifyIconA 1 WndClass 1", "ShowWindow WndClass 0",
                            "SetText STATIC#1 Tockmar l\xE4uft"));
    EXPECT_EQ(seam::TrayIcons().size(), 1u);
    // Setting a timer again with the same window and id replaces it, so one timer is left, now at
    // 7 * 60000 = 420000 ms.
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].IntervalMs, 420000u);
}

}  // namespace
