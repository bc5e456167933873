// Windows and classes: creation, subclassing, text, default handling
// and the call log.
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

// TestFrame is expected to be registered before this body makes a window, so registering it in
// capitals must fail with 0. Lookup ignores case as well, but the window reports the name as it
// was registered, not as the caller spelled it.
TEST_F(WindowTest, ClassNamesMatchWithoutRegardToCase) {
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = DefWindowProcA;
    again.lpszClassName = "TESTFRAME";
    EXPECT_EQ(RegisterClassExA(&again), 0) << "the class exists already";

    HWND frame = CreateWindowExA(0, "testframe", "x", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(seam::DescribeWindow(frame).ClassName, "TestFrame");
    EXPECT_NE(CreateControl(frame, "edit", "", 0, 1), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, CreationDeliversWmCreateWithTheNewHandleBeforeShowing) {
    bool visibleDuringCreate = true;
    HWND childMadeInCreate = nullptr;
    // The handler runs inside CreateFrame, before the handle has been returned, so what it sees is
    // kept in captured locals and checked afterwards. Making a child here also proves that the new
    // handle is already usable as a parent.
    Answer() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_CREATE) return std::nullopt;
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        EXPECT_STREQ(create->lpszName, "Frame");
        EXPECT_EQ(create->cx, 180);
        visibleDuringCreate = IsWindowVisible(hwnd) != FALSE;
        childMadeInCreate = CreateControl(hwnd, "STATIC", "made in WM_CREATE", 0, 7);
        // Answering 0 lets the creation go on; -1 would make CreateFrame return null.
        return 0;
    };
    HWND frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    const auto creates = ReceivedOf(WM_CREATE);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].Window, frame);
    EXPECT_FALSE(visibleDuringCreate);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(seam::ActiveWindow(), frame);
    // The child was made while its parent was still hidden. It must survive as the one child and
    // become visible together with the frame.
    EXPECT_THAT(seam::ChildWindows(frame), ElementsAre(childMadeInCreate));
    EXPECT_TRUE(seam::DescribeWindow(childMadeInCreate).Visible);
}

TEST_F(WindowTest, CreationFailsWhenWmCreateAnswersMinusOne) {
    Answer() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_CREATE) return std::nullopt;
        // The child exists by the time the creation is refused, so the failure has to cope with a
        // frame that already has a control. Afterwards the frame must not be found among the
        // top-level windows.
        CreateControl(hwnd, "BUTTON", "orphan", 0, 3);
        return -1;
    };
    EXPECT_EQ(CreateFrame(), nullptr);
    EXPECT_EQ(seam::FindTopLevelWindow("TestFrame", ""), nullptr);
}

TEST_F(WindowTest, SubclassingReturnsThePreviousProcedureAndSeesEveryMessage) {
    HWND frame = CreateFrame();
    HWND label = CreateControl(frame, "STATIC", "", 0, 1);
    // Must be read before Subclass replaces it; afterwards GetWindowLongA returns the new
    // procedure.
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongA(label, GWL_WNDPROC));
    Subclass(label);
    EXPECT_NE(GetWindowLongA(label, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(own));
    Received().clear();
    // SendMessageA runs the current procedure before it returns; the
    // subclass hands the text on to the label's own procedure.
    EXPECT_EQ(SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc")), TRUE);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].Message, static_cast<UINT>(WM_SETTEXT));
    EXPECT_EQ(TextOf(label), "abc");
    // The saved procedure is the label's own, callable through CallWindowProcA.
    char buffer[8] = {};
    // Calling the saved procedure directly goes round the subclass. The result counts the copied
    // characters without the closing zero: 3 for "abc".
    EXPECT_EQ(CallWindowProcA(own, label, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(WindowTest, GetTextCopiesAtMostOneLessThanTheBufferAndAZero) {
    HWND frame = CreateFrame();
    const HWND controls[] = {CreateControl(frame, "EDIT", "Sechse", ES_AUTOHSCROLL, 1, 10, 15, 200),
                             CreateControl(frame, "STATIC", "Sechse", 0, 2),
                             CreateControl(frame, "BUTTON", "Sechse", 0, 3), frame};
    // The frame was created with a title of its own, so it is given the same six letters as the
    // controls and can share their table.
    SendMessageA(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Sechse"));
    struct Case {
        WPARAM Capacity;
        LRESULT Count;
        const char* Copied;
    };
    // The capacity includes the closing zero. A capacity of 4 gives "Sec" and the count 3, 7 is
    // the first that holds all of "Sechse", and 11 gives no more than the 6 there are.
    const Case cases[] = {{1, 0, ""}, {4, 3, "Sec"}, {6, 5, "Sechs"}, {7, 6, "Sechse"}, {11, 6, "Sechse"}};
    for (HWND control : controls) {
        EXPECT_EQ(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0), 6);
        for (const Case& c : cases) {
            char buffer[16];
            // The filler makes stray writes visible. With capacity 4 the zero lands at index 3 and
            // index 4 must still be '#'; with 11 the zero is at 6 and index 7 must be untouched,
            // so the rest is not padded either.
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(SendMessageA(control, WM_GETTEXT, c.Capacity, reinterpret_cast<LPARAM>(buffer)), c.Count)
                << seam::DescribeWindow(control).ClassName << " " << c.Capacity;
            EXPECT_STREQ(buffer, c.Copied);
            EXPECT_EQ(buffer[c.Count + 1], '#') << "written past the zero";
        }
        // With capacity 0 there is no room even for the zero, so nothing may be written, and the
        // count is 0.
        char untouched = '#';
        EXPECT_EQ(SendMessageA(control, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&untouched)), 0);
        EXPECT_EQ(untouched, '#');
    }
}

TEST_F(WindowTest, EveryWindows1252CodeSurvivesSetTextAndGetText) {
    std::string all;
    // Code 0 is left out because it would end the C string passed to WM_SETTEXT. The other 255
    // include line breaks, tabs and the ampersand, which a widget might change or swallow.
    for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
    HWND frame = CreateFrame();
    const HWND windows[] = {CreateControl(frame, "EDIT", "", ES_AUTOHSCROLL, 1), CreateControl(frame, "EDIT", "", 0, 2),
                            CreateControl(frame, "STATIC", "", SS_CENTER, 3), CreateControl(frame, "BUTTON", "", 0, 4),
                            frame};
    for (HWND window : windows) {
        SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(all.c_str()));
        // 300 bytes hold the 255 characters and their zero with room to spare, so a text that came
        // back too long would show too. Cutting to the returned count removes the zero and the
        // unused rest before comparing.
        std::string back(300, '\0');
        const LRESULT count = SendMessageA(window, WM_GETTEXT, back.size(), reinterpret_cast<LPARAM>(back.data()));
        back.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(back, all) << seam::DescribeWindow(window).ClassName;
    }
}

TEST_F(WindowTest, ControlsShowTheirTextInTheirWidgets) {
    HWND frame = CreateFrame();
    HWND button = CreateControl(frame, "BUTTON", "&Start", 0, 3);
    HWND label = CreateControl(frame, "STATIC", "", SS_CENTER, 1, 10, 45, 150, 30);
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("l\xE4uft"));
    // The ampersand stays in the widget's text, where Qt too reads it as the mark of a shortcut
    // letter.
    EXPECT_EQ(qobject_cast<QPushButton*>(standin::WidgetOf(button))->text(), QStringLiteral("&Start"));
    auto* labelWidget = qobject_cast<QLabel*>(standin::WidgetOf(label));
    ASSERT_NE(labelWidget, nullptr);
    // The window text is Windows-1252, where the letter is the single byte 0xE4. The widget must
    // hold the Unicode letter, written here as its two UTF-8 bytes.
    EXPECT_EQ(labelWidget->text(), QString::fromUtf8("l\xC3\xA4uft"));
    EXPECT_TRUE(labelWidget->wordWrap());
    EXPECT_TRUE(labelWidget->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(labelWidget->geometry(), QRect(10, 45, 150, 30));
}

TEST_F(WindowTest, DefaultHandlingIsQuiet) {
    HWND frame = CreateFrame();
    EXPECT_EQ(DefWindowProcA(frame, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
    // The default answer to WM_CLOSE here is 0 and nothing else: the frame is still visible below.
    // A program that wants the window gone has to act on the message itself.
    EXPECT_EQ(DefWindowProcA(frame, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(DefWindowProcA(frame, WM_USER + 10, 1, WM_LBUTTONUP), 0);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(SendMessageA(nullptr, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
}

TEST_F(WindowTest, TheProgramsOperationsAreLoggedAndTheStandInsOwnAreNot) {
    HWND frame = CreateFrame();
    HWND edit = CreateControl(frame, "EDIT", "5", 0, 1);
    HWND label = CreateControl(frame, "STATIC", "", SS_CENTER, 2);
    MoveWindow(frame, 870, 480, 180, 120, TRUE);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 10);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("l\xE4uft"));
    char buffer[11];
    // The log shows the capacity that was passed, 10, not the buffer's size of 11.
    SendMessageA(edit, WM_GETTEXT, 10, reinterpret_cast<LPARAM>(buffer));
    SetWindowLongA(edit, GWL_WNDPROC, GetWindowLongA(edit, GWL_WNDPROC));
    ShowWindow(frame, SW_HIDE);
    PostQuitMessage(0);
    // The list is exact and in call order, so a helper call that slipped into the log would fail
    // it. GetWindowLongA was called as an argument above and leaves no entry. Fonts are logged by
    // height, weight and face, with FW_EXTRABOLD as 800.
    EXPECT_THAT(seam::CallLog(),
                ElementsAre("RegisterClassExA TestFrame", "CreateWindowExA TestFrame", "CreateWindowExA EDIT#1",
                            "CreateWindowExA STATIC#2", "MoveWindow TestFrame 870 480 180 120", "SetFocus EDIT#1",
                            "SetSel EDIT#1 0 10", "CreateFontA -16 800 MS Sans Serif", "SetFont STATIC#2",
                            "SetText STATIC#2 l\xE4uft", "GetText EDIT#1 10", "SetWindowLongA EDIT#1 -4",
                            "ShowWindow TestFrame 0", "PostQuitMessage 0"));
    EXPECT_EQ(standin::WindowLogName(nullptr), "0");

    // Typing and clicking make messages, not logged operations.
    seam::ClearCallLog();
    // The frame was hidden above, so it has to be shown and focused again before text can be typed
    // into the edit. Both calls are logged, which is why the log is cleared once more afterwards.
    ShowWindow(frame, SW_SHOW);
    SetFocus(edit);
    seam::ClearCallLog();
    seam::TypeText("12");
    EXPECT_TRUE(seam::CallLog().empty());
}

}  // namespace
