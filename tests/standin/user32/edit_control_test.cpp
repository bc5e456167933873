// The edit control: selection, typing, deleting, the width limit of a field
// that does not scroll, and the clipboard by key, by WM_CHAR and by menu.
#include <gmock/gmock.h>

#include <string>

#include "standin_support.h"

namespace {

class EditTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Frame = CreateFrame();
        ASSERT_NE(Frame, nullptr);
    }

    // The program's field: no ES_AUTOHSCROLL unless asked for.
    HWND MakeField(const char* text, DWORD style = ES_NOHIDESEL, int width = 60) {
        HWND field = CreateControl(Frame, "EDIT", text, style, 1, 10, 15, width, 20, WS_EX_CLIENTEDGE);
        // PressKey names no window, so the keys of a test go to the field that has the focus.
        SetFocus(field);
        return field;
    }

    static void Select(HWND field, int start, int end) { SendMessageA(field, EM_SETSEL, start, end); }
    // The code is unsigned, so a byte above 127 is not extended to a negative wParam. The 1 is the
    // repeat count.
    static void Type(HWND field, unsigned char code) { SendMessageA(field, WM_CHAR, code, 1); }
    static void TypeAll(HWND field, const std::string& text) {
        for (char c : text) Type(field, static_cast<unsigned char>(c));
    }
    static seam::Selection SelectionOf(HWND field) { return seam::EditSelection(field); }

    HWND Frame = nullptr;
};

TEST_F(EditTest, SetSelClampsTheEndAndPutsTheCaretThere) {
    HWND field = MakeField("5");
    // The text has one character, so the end given as 10 becomes 1.
    Select(field, 0, 10);
    EXPECT_EQ(SelectionOf(field).Start, 0);
    EXPECT_EQ(SelectionOf(field).End, 1);
    // Set to a value neither can have, so the checks show that EM_GETSEL wrote to both.
    DWORD start = 99, end = 99;
    // The result carries the same pair, start in the low word and end in the high word.
    EXPECT_EQ(SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
              MAKELPARAM(0, 1));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);

    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("12345"));
    EXPECT_EQ(SelectionOf(field).Start, 0) << "a new text puts the caret first";
    EXPECT_EQ(SelectionOf(field).End, 0);
    // Backwards: the caret stands at the end given, before the start.
    Select(field, 4, 1);
    EXPECT_EQ(SelectionOf(field).Start, 1);
    EXPECT_EQ(SelectionOf(field).End, 4);
    // Replaces "234", the characters from 1 to 4, which leaves "195".
    Type(field, '9');
    EXPECT_EQ(TextOf(field), "195");
    // An end of -1 stands for the end of the text, here 3.
    Select(field, 0, -1);
    EXPECT_EQ(SelectionOf(field).End, 3);
    Select(field, -1, 0);
    EXPECT_EQ(SelectionOf(field).Start, SelectionOf(field).End) << "-1 takes the selection away";
}

TEST_F(EditTest, ATypedCharacterReplacesTheSelectionOrGoesInAtTheCaret) {
    HWND field = MakeField("5");
    Select(field, 0, 10);
    // The first character replaces the selected "5" and leaves the caret behind it, so the second
    // is added: "1", then "10".
    Type(field, '1');
    Type(field, '0');
    EXPECT_EQ(TextOf(field), "10");
    Select(field, 1, 1);
    Type(field, ':');
    EXPECT_EQ(TextOf(field), "1:0");
    EXPECT_EQ(SelectionOf(field).Start, 2);
}

TEST_F(EditTest, BackspaceDeletesTheSelectionOrTheCharacterBeforeTheCaret) {
    struct Case {
        const char* Text;
        int Start, End;
        const char* After;
        int Caret;
    };
    // With a selection just that goes: from 1 to 4 "12:30" loses "2:3" and becomes "10", also when
    // selected backwards. With none, the character before the caret goes; at the start or in an
    // empty text nothing happens.
    const Case cases[] = {
        {"12:30", 5, 5, "12:3", 4}, {"12:30", 2, 2, "1:30", 1}, {"12:30", 0, 0, "12:30", 0},
        {"12:30", 1, 4, "10", 1},   {"12:30", 4, 1, "10", 1},   {"", 0, 0, "", 0},
    };
    HWND field = MakeField("");
    for (const Case& c : cases) {
        SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.Text));
        Select(field, c.Start, c.End);
        // 8 is the backspace character.
        Type(field, 8);
        EXPECT_EQ(TextOf(field), c.After) << c.Text << " " << c.Start << ".." << c.End;
        EXPECT_EQ(SelectionOf(field).Start, c.Caret);
        EXPECT_EQ(SelectionOf(field).End, c.Caret);
    }
}

TEST_F(EditTest, AFieldWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
    HWND narrow = MakeField("");
    // As wide as the narrow field, but with ES_AUTOHSCROLL, so the style is what makes the
    // difference.
    HWND scrolling = CreateControl(Frame, "EDIT", "", ES_AUTOHSCROLL, 2, 10, 40, 60, 20, WS_EX_CLIENTEDGE);
    const std::string many(40, '8');
    TypeAll(narrow, many);
    TypeAll(scrolling, many);
    EXPECT_EQ(TextOf(scrolling), many) << "no other limit";
    const std::string taken = TextOf(narrow);
    // How many fit depends on the font, so the test sets bounds and keeps the result to compare
    // with below.
    ASSERT_GT(taken.size(), 2u);
    ASSERT_LT(taken.size(), many.size());
    EXPECT_EQ(taken, std::string(taken.size(), '8'));
    EXPECT_FALSE(ReceivedOf(WM_COMMAND).empty());

    // Narrow characters fit more often than wide ones.
    SendMessageA(narrow, WM_SETTEXT, 0, 0);
    TypeAll(narrow, std::string(40, 'W'));
    EXPECT_LT(TextOf(narrow).size(), taken.size());
    SendMessageA(narrow, WM_SETTEXT, 0, 0);
    TypeAll(narrow, std::string(40, '.'));
    EXPECT_GT(TextOf(narrow).size(), taken.size());

    // A full field still lets a character replace a selection.
    Select(narrow, 0, -1);
    // With everything selected the width is measured for the text after the replacement, a single
    // character, so it fits.
    Type(narrow, '7');
    EXPECT_EQ(TextOf(narrow), "7");

    // And a paste takes only the part that fits.
    SendMessageA(narrow, WM_SETTEXT, 0, 0);
    seam::SetClipboardText(many);
    // 22 is the character of Ctrl+V. Pasting stops at the same length as typing the digits did.
    Type(narrow, 22);
    EXPECT_EQ(TextOf(narrow), taken);
}

TEST_F(EditTest, CtrlVByWmCharPastesUnlessTheSubclassDropsIt) {
    HWND field = MakeField("5");
    seam::SetClipboardText("12:30\r\nsecond line");
    Select(field, 0, 10);
    // The key press becomes a WM_CHAR with code 22, which is why the subclass below can stop it.
    seam::PressKey('V', seam::Control);
    EXPECT_EQ(TextOf(field), "12:30") << "the first line, in place of the selection";

    Subclass(field);
    Dropped() = {22};
    Select(field, 0, -1);
    seam::PressKey('V', seam::Control);
    EXPECT_EQ(TextOf(field), "12:30");
    // Just one, because the earlier paste came before the subclass and was not recorded; the one
    // dropped here was recorded before it was dropped.
    EXPECT_EQ(ReceivedOf(WM_CHAR).size(), 1u) << "the character reached the subclass";

    // Paste by Shift+Insert and from the menu does not go through WM_CHAR.
    Received().clear();
    // A text unlike the field's, so that a paste that did nothing would show.
    seam::SetClipboardText("7");
    Select(field, 0, -1);
    seam::PressKey(VK_INSERT, seam::Shift);
    EXPECT_EQ(TextOf(field), "7");
    // Goes in at the caret, which stands behind the "7" just pasted.
    seam::PasteFromContextMenu(field, "abc");
    EXPECT_EQ(TextOf(field), "7abc");
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    // Shift+Insert pasted too, but without a WM_PASTE, so the one counted is the menu's.
    EXPECT_EQ(ReceivedOf(WM_PASTE).size(), 1u) << "the menu's paste passes the subclass as WM_PASTE";
}

TEST_F(EditTest, CopyCutAndUndoByWmChar) {
    // Scrolling is allowed so that the width does not refuse the longer text made below.
    HWND field = MakeField("12:30", ES_NOHIDESEL | ES_AUTOHSCROLL);
    Select(field, 0, 2);
    // 3 is Ctrl+C: it copies "12", which is then pasted at the end to give "12:3012".
    Type(field, 3);
    Select(field, 5, 5);
    Type(field, 22);
    EXPECT_EQ(TextOf(field), "12:3012");
    Select(field, 0, 3);
    // 24 is Ctrl+X, taking out "12:" and leaving "3012".
    Type(field, 24);
    EXPECT_EQ(TextOf(field), "3012");
    seam::PasteFromContextMenu(field, "");
    EXPECT_EQ(TextOf(field), "3012") << "nothing to paste";
    // 26 is Ctrl+Z. It brings back what was cut, so the empty paste in between has not taken the
    // place of the last change.
    Type(field, 26);
    EXPECT_EQ(TextOf(field), "12:3012");
}

TEST_F(EditTest, EditingKeysActWithoutAnyWmChar) {
    HWND field = MakeField("12:30", ES_NOHIDESEL | ES_AUTOHSCROLL);
    Subclass(field);
    Select(field, 0, 0);
    // Delete takes the character after the caret, the "1".
    seam::PressKey(VK_DELETE);
    EXPECT_EQ(TextOf(field), "2:30");
    seam::PressKey(VK_END);
    EXPECT_EQ(SelectionOf(field).Start, 4);
    // From the end, 4, two steps left put the caret at 2, so Delete takes the "3" of "2:30".
    seam::PressKey(VK_LEFT);
    seam::PressKey(VK_LEFT);
    seam::PressKey(VK_DELETE);
    EXPECT_EQ(TextOf(field), "2:0");
    // The selection runs from the caret at 2 back to the start.
    seam::PressKey(VK_HOME, seam::Shift);
    EXPECT_EQ(SelectionOf(field).Start, 0);
    EXPECT_EQ(SelectionOf(field).End, 2);
    // Without Shift an arrow key gives up the selection.
    seam::PressKey(VK_RIGHT);
    EXPECT_EQ(SelectionOf(field).Start, SelectionOf(field).End);
    seam::PressKey(VK_HOME);
    seam::PressKey(VK_RIGHT, seam::Shift);
    // Shift+Delete cuts the selected "2".
    seam::PressKey(VK_DELETE, seam::Shift);
    EXPECT_EQ(TextOf(field), ":0");
    // Emptied so that Shift+Insert has nothing to paste, not even what was just cut.
    seam::SetClipboardText("");
    seam::PressKey(VK_INSERT, seam::Shift);
    EXPECT_EQ(TextOf(field), ":0");

    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    EXPECT_FALSE(ReceivedOf(WM_KEYDOWN).empty()) << "the keys passed the subclass as WM_KEYDOWN";
}

TEST_F(EditTest, TheSelectionStaysWhenTheFieldLosesTheFocus) {
    HWND kept = MakeField("12345");
    HWND other = CreateControl(Frame, "EDIT", "", 0, 2, 10, 40);
    Select(kept, 1, 3);
    SetFocus(other);
    // Lets whatever the change of focus left waiting run first, so that a selection dropped late
    // would be seen.
    seam::ProcessPendingMessages();
    EXPECT_EQ(SelectionOf(kept).Start, 1);
    EXPECT_EQ(SelectionOf(kept).End, 3);
    SetFocus(kept);
    // The kept selection still works: the typed character replaces "23" in "12345".
    Type(kept, '0');
    EXPECT_EQ(TextOf(kept), "1045");
}

}  // namespace
