// The message queue: keys and the characters TranslateMessage makes of
// them, timers on the test clock, the quit message, and a GetMessageA that
// sleeps until the next timer is due.
#include <QCoreApplication>
#include <QKeyEvent>

#include <gmock/gmock.h>

#include <chrono>
#include <ctime>

#include "standin/user32/keyboard.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

// Feeds the queue with key events, posted messages and timers, then checks what reaches the
// windows and in which order. Most tests follow one path: fill the queue, move the test clock with
// AdvanceTime if timers matter, call ProcessPendingMessages, and read the record through
// ReceivedOf. GetMessageA is called directly where taking the quit or sleeping is the point.
class QueueTest : public StandInTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the first window is made. A failed ASSERT in SetUp
        // keeps the test body from running, so the tests use Frame without checking it.
        StandInTest::SetUp();
        Frame = CreateFrame();
        ASSERT_NE(Frame, nullptr);
    }

    // Ids stand in order of arrival with repeats kept, so {2, 2} means timer 2 fired twice. The
    // window is not told apart.
    std::vector<WPARAM> TimerIds() const {
        std::vector<WPARAM> ids;
        for (const auto& m : ReceivedOf(WM_TIMER)) ids.push_back(m.WParam);
        return ids;
    }

    HWND Frame = nullptr;
};

// One key and what should come of it. With a VirtualKey the key is pressed with Modifiers and
// Typed is ignored; with 0 it is the other way round. Empty Characters means that no WM_CHAR may
// arrive.
struct KeyCase {
    const char* Name;
    int VirtualKey;  // 0: typed as the character below instead
    unsigned Modifiers;
    const char* Typed;
    UINT KeyDownCode;
    std::vector<WPARAM> Characters;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Failures then show the name instead of raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.Name; }

class TranslateTest : public QueueTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TranslateTest, KeysBecomeKeyDownAndTheirWindows1252Character) {
    const KeyCase& c = GetParam();
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    // With every character code dropped, the field can gain text only if the toolkit inserts it
    // past WM_CHAR. The empty text at the end therefore shows that characters have no other way
    // in.
    for (WPARAM code = 0; code < 256; ++code) Dropped().insert(code);
    if (c.VirtualKey != 0)
        seam::PressKey(c.VirtualKey, c.Modifiers);
    else
        seam::TypeText(c.Typed);
    const auto downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Window, field);
    EXPECT_EQ(downs[0].WParam, c.KeyDownCode);
    std::vector<WPARAM> characters;
    for (const auto& m : ReceivedOf(WM_CHAR)) characters.push_back(m.WParam);
    EXPECT_EQ(characters, c.Characters);
    EXPECT_EQ(TextOf(field), "") << "the subclass dropped every character";
}

// Control turns a letter into its control code: 'V' is 86, and 86 - 64 = 22. A typed "a" goes down
// as key 'A' but arrives as character 'a'. Editing and arrow keys give a key down and no
// character.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateTest,
    ::testing::Values(KeyCase{"Enter", VK_RETURN, seam::NoModifier, "", VK_RETURN, {13}},
                      KeyCase{"Esc", VK_ESCAPE, seam::NoModifier, "", VK_ESCAPE, {27}},
                      KeyCase{"Backspace", VK_BACK, seam::NoModifier, "", VK_BACK, {8}},
                      KeyCase{"Tab", VK_TAB, seam::NoModifier, "", VK_TAB, {9}},
                      KeyCase{"CtrlV", 'V', seam::Control, "", 'V', {22}},
                      KeyCase{"LetterA", 0, 0, "a", 'A', {'a'}}, KeyCase{"Digit", 0, 0, "7", '7', {'7'}},
                      KeyCase{"Umlaut", 0, 0, "\xE4", VK_OEM_7, {0xE4}},
                      KeyCase{"Delete", VK_DELETE, seam::NoModifier, "", VK_DELETE, {}},
                      KeyCase{"Left", VK_LEFT, seam::NoModifier, "", VK_LEFT, {}},
                      KeyCase{"Home", VK_HOME, seam::NoModifier, "", VK_HOME, {}},
                      KeyCase{"ShiftInsert", VK_INSERT, seam::Shift, "", VK_INSERT, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.Name); });

// The first text has no place in Windows-1252 and gives 0. The second lies beyond Latin-1 yet has
// one, 0x80, so the code must come from a real conversion and not from the low byte of the Unicode
// number.
TEST(KeyCharacters, ACharacterWithoutAWindows1252FormGivesNone) {
    EXPECT_EQ(standin::CharacterOf(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xCE\xA9")), 0u);
    EXPECT_EQ(standin::CharacterOf(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC")), 0x80u);
    // The toolkit's text for Delete is a character in its own right, 0x7F, and has to be held back
    // for the key to give none.
    EXPECT_EQ(standin::CharacterOf(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")), 0u);
    // Control with Alt stands for AltGr: the layout's character, not a control code.
    EXPECT_EQ(standin::CharacterOf(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@")),
              static_cast<DWORD>('@'));
}

// A repeat reaches the program only while a key it saw go down is held:
// the X server repeats as a release and a press at the same moment, which
// the toolkit does not always mark as a repeat.
TEST_F(QueueTest, RepeatsComeOnlyForAKeySeenGoingDown) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    QWidget* widget = standin::WidgetOf(field);
    ASSERT_NE(widget, nullptr);
    // Every event carries this same native key code, so all of them belong to one physical key.
    constexpr quint32 ReturnKeycode = 36;
    // Timestamps are set by hand because a release and a press at the same moment are what marks a
    // repeat. The queue is emptied after each event, so its messages are recorded before the next
    // one is sent.
    const auto send = [widget](QEvent::Type type, ulong at, bool repeat) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, ReturnKeycode, 0xff0d, 0, QStringLiteral("\r"), repeat);
        key.setTimestamp(at);
        QCoreApplication::sendEvent(widget, &key);
        seam::ProcessPendingMessages();
    };
    // Held elsewhere, released to us as an event: the server's repeats, marked or not.
    send(QEvent::KeyRelease, 0, false);
    // Two pairs, at 1500 marked as repeats and at 1540 unmarked, each with equal times. No press
    // came before them, so neither may give a key down.
    send(QEvent::KeyRelease, 1500, true);
    send(QEvent::KeyPress, 1500, true);
    send(QEvent::KeyRelease, 1540, false);
    send(QEvent::KeyPress, 1540, false);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    // Pressed and held here: the press and its repeat, then the release.
    send(QEvent::KeyPress, 2000, false);
    // The pair at 2660 is a repeat of the press at 2000. The release at 2700 has no press at its
    // own moment, so it ends the hold.
    send(QEvent::KeyRelease, 2660, true);
    send(QEvent::KeyPress, 2660, true);
    send(QEvent::KeyRelease, 2700, false);
    const auto downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    // Bit 30 of LParam holds the previous state of the key: clear for a first press, set for a
    // repeat.
    EXPECT_FALSE(downs[0].LParam & (LPARAM{1} << 30));
    EXPECT_TRUE(downs[1].LParam & (LPARAM{1} << 30)) << "the repeat says the key was down";
    // A new press after that release is the user's again.
    send(QEvent::KeyPress, 3000, false);
    EXPECT_EQ(ReceivedOf(WM_KEYDOWN).size(), 3u);
}

TEST_F(QueueTest, AltWithAKeyIsASystemKey) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    seam::PressKey('X', seam::Alt);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    ASSERT_EQ(ReceivedOf(WM_SYSKEYDOWN).size(), 1u);
    // Bit 29 is the context code, set while Alt is held.
    EXPECT_TRUE(ReceivedOf(WM_SYSKEYDOWN)[0].LParam & (LPARAM{1} << 29));
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    // No characters are dropped in this test, so an empty field means that none was inserted.
    EXPECT_EQ(TextOf(field), "");
}

TEST_F(QueueTest, TranslateMessageQueuesTheCharacterOfAKeyDown) {
    // The last value is the character carried along with the key. WParam says 'A' while the
    // WM_CHAR below is 'a', so the character comes from this value and not from the key code.
    const MSG key{Frame, WM_KEYDOWN, 'A', 1, 0, {0, 0}, 'a'};
    EXPECT_TRUE(TranslateMessage(&key));
    const MSG noCharacter{Frame, WM_KEYDOWN, VK_DELETE, 1, 0, {0, 0}, 0};
    // TRUE means that the message was a key message, not that a character was queued: Delete gives
    // TRUE and no WM_CHAR. A message of another kind gives FALSE, and its 'b' is ignored.
    EXPECT_TRUE(TranslateMessage(&noCharacter));
    const MSG other{Frame, WM_USER, 0, 0, 0, {0, 0}, 'b'};
    EXPECT_FALSE(TranslateMessage(&other));
    seam::ProcessPendingMessages();
    const auto characters = ReceivedOf(WM_CHAR);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].WParam, static_cast<WPARAM>('a'));
}

TEST_F(QueueTest, ATimerRepeatsOnTheTestClockUntilKilled) {
    EXPECT_EQ(SetTimer(Frame, 2, 300000, nullptr), 2u);
    ASSERT_EQ(seam::Timers().size(), 1u);
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 300000);
    // One millisecond short of the interval nothing is due; the next one makes it due exactly at
    // 300000.
    seam::AdvanceTime(299999);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(TimerIds().empty());
    seam::AdvanceTime(1);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    seam::AdvanceTime(300000);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u, 2u));
    EXPECT_EQ(KillTimer(Frame, 2), TRUE);
    // The first call removed the timer, so a second finds nothing to kill. The same answer comes
    // below for id 7, which was never set.
    EXPECT_EQ(KillTimer(Frame, 2), FALSE);
    seam::AdvanceTime(600000);
    seam::ProcessPendingMessages();
    EXPECT_EQ(TimerIds().size(), 2u);
    EXPECT_EQ(KillTimer(Frame, 7), FALSE);
}

TEST_F(QueueTest, SettingTheSameTimerAgainCountsAnewFromNow) {
    SetTimer(Frame, 2, 1000, nullptr);
    seam::AdvanceTime(600);
    SetTimer(Frame, 2, 1000, nullptr);
    ASSERT_EQ(seam::Timers().size(), 1u);
    // 1200 ms have now passed since the first SetTimer, but only 600 since the second. Had the
    // first count gone on, a message would have come at 1000; the new one is due at 1600.
    seam::AdvanceTime(600);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(TimerIds().empty());
    seam::AdvanceTime(400);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    // Other ids and other windows are other timers.
    HWND other = CreateFrame();
    // A timer is known by window and id together. Timer 2 of Frame still runs, so these two make
    // three.
    SetTimer(Frame, 3, 1000, nullptr);
    SetTimer(other, 2, 1000, nullptr);
    EXPECT_EQ(seam::Timers().size(), 3u);
}

TEST_F(QueueTest, TheIntervalIsClampedToTenMsAndTwoToTheThirtyFirstLessOne) {
    struct Case {
        UINT Requested, Interval;
    };
    // 0 and 5 are raised to 10. Values from 0x80000000 up, which would be negative as signed
    // numbers, come down to 0x7FFFFFFF.
    const Case cases[] = {{0, 10},           {5, 10},          {10, 10}, {1234, 1234}, {0x7FFFFFFF, 0x7FFFFFFF},
                          {0x80000000, 0x7FFFFFFF}, {0xFFFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SetTimer(Frame, 2, c.Requested, nullptr);
        // Each pass sets the same id on the same window, which replaces the timer, so there is one
        // entry throughout.
        ASSERT_EQ(seam::Timers().size(), 1u);
        EXPECT_EQ(seam::Timers()[0].IntervalMs, c.Interval) << c.Requested;
        EXPECT_EQ(seam::Timers()[0].MsUntilDue, static_cast<std::int64_t>(c.Interval));
    }
    // The log shows the last request, 0xFFFFFFFF, as it was before clamping.
    EXPECT_EQ(seam::CallLog().back(), "SetTimer TestFrame 2 4294967295") << "logged as passed";
}

TEST_F(QueueTest, ALateTimerGivesOneMessageAndIsCountedFromThen) {
    SetTimer(Frame, 2, 100, nullptr);
    // Ten due times, 100 to 1000, have gone by, yet one message comes. The next is counted from
    // 1050 and so is a full 100 ms away; kept to the old beat it would be due at 1100, in 50.
    seam::AdvanceTime(1050);
    seam::ProcessPendingMessages();
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    EXPECT_EQ(seam::Timers()[0].MsUntilDue, 100);
}

TEST_F(QueueTest, ATimerWaitsForThePostedMessages) {
    SetTimer(Frame, 2, 100, nullptr);
    // The timer is due before anything is posted, so only the queue's order of precedence can hold
    // it back.
    seam::AdvanceTime(100);
    // The chain grows while the queue is being emptied: 1 posts 2, and 2 posts 3. The timer has to
    // wait for these later messages too, not just for those present at the start.
    Answer() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Each posted message posts the next, three in all.
        if (message == WM_USER && wParam < 3) PostMessageA(hwnd, WM_USER, wParam + 1, 0);
        return std::nullopt;
    };
    PostMessageA(Frame, WM_USER, 1, 0);
    seam::ProcessPendingMessages();
    std::vector<UINT> order;
    for (const auto& m : Received())
        if (m.Message == WM_USER || m.Message == WM_TIMER) order.push_back(m.Message);
    EXPECT_THAT(order, ElementsAre(WM_USER, WM_USER, WM_USER, WM_TIMER));
}

TEST_F(QueueTest, ATimerWithACallbackCallsItInsteadOfTheWindow) {
    // A TIMERPROC is a plain function pointer, so the lambda cannot capture and needs a static
    // list. The list outlives the test, and is cleared in case the test runs again in the same
    // process.
    static std::vector<UINT_PTR> called;
    called.clear();
    const TIMERPROC callback = [](HWND, UINT, UINT_PTR id, DWORD) { called.push_back(id); };
    SetTimer(Frame, 5, 50, callback);
    // Without a window the id passed in is not used; the queue picks one, and the returned value
    // is what the callback receives.
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, callback);
    EXPECT_NE(threadTimer, 0u);
    seam::AdvanceTime(50);
    seam::ProcessPendingMessages();
    EXPECT_THAT(called, ElementsAre(5u, threadTimer));
    EXPECT_TRUE(TimerIds().empty());
}

TEST_F(QueueTest, TheQuitComesAfterPostedMessagesAndBeforeInputAndTimers) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    SetTimer(Frame, 2, 10, nullptr);
    seam::AdvanceTime(10);
    PostMessageA(Frame, WM_USER, 1, 0);
    PostQuitMessage(3);
    // Posted after the quit but still delivered before it: the quit takes no place in line, it
    // waits until no posted messages are left.
    PostMessageA(Frame, WM_USER, 2, 0);
    EXPECT_TRUE(seam::QuitPosted());
    EXPECT_EQ(seam::QuitExitCode(), 3);

    // FALSE reports a waiting quit without taking it. The timer, although due, stays behind it.
    EXPECT_FALSE(seam::ProcessPendingMessages()) << "the quit stays for the loop";
    EXPECT_EQ(ReceivedOf(WM_USER).size(), 2u);
    EXPECT_TRUE(TimerIds().empty());

    MSG msg{};
    // GetMessageA takes the quit and returns FALSE, the sign for a message loop to end, with the
    // exit code 3 in wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    // Once taken, the loop would go on to the rest.
    EXPECT_TRUE(seam::ProcessPendingMessages());
    EXPECT_THAT(TimerIds(), ElementsAre(2u));
    // This tells that a quit was posted at some time, not that one still waits, so it stays true
    // after the quit is taken.
    EXPECT_TRUE(seam::QuitPosted());
}

TEST_F(QueueTest, GetMessageSleepsUntilTheTimerIsDue) {
    // Chosen before SetTimer, so that the 50 ms are counted on the real clock; the test clock
    // moves only when told to.
    seam::UseRealClock();
    SetTimer(Frame, 1, 50, nullptr);
    // This clock counts only the time in which the thread runs, so it stands still while
    // GetMessageA sleeps.
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto cpuBefore = threadCpu();
    const auto before = std::chrono::steady_clock::now();
    MSG msg{};
    // Other messages may come first. They are taken and passed over without being dispatched.
    do {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    } while (msg.message != WM_TIMER);
    const auto waited = std::chrono::steady_clock::now() - before;
    const auto cpu = threadCpu() - cpuBefore;
    EXPECT_EQ(msg.hwnd, Frame);
    EXPECT_EQ(msg.wParam, 1u);
    // The bound leaves 5 ms of play below the 50 asked for, as the two clocks need not agree
    // exactly.
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    // Asleep, not spinning: the thread used a small part of the wait.
    EXPECT_LT(cpu, waited / 4);
}

TEST_F(QueueTest, RegisteredMessagesAreOneNumberForOneNameInAnyCase) {
    const UINT taskbar = RegisterWindowMessageA("TaskbarCreated");
    const UINT other = RegisterWindowMessageA("SomeOtherMessage");
    // 0xC000 to 0xFFFF is the range Windows keeps for registered messages, clear of WM_USER and
    // the program's own numbers.
    for (UINT number : {taskbar, other}) {
        EXPECT_GE(number, 0xC000u);
        EXPECT_LE(number, 0xFFFFu);
    }
    EXPECT_NE(taskbar, other);
    EXPECT_EQ(RegisterWindowMessageA("TaskbarCreated"), taskbar);
    EXPECT_EQ(RegisterWindowMessageA("TASKBARcreated"), taskbar);
    // An empty or null name registers nothing and gives 0, which no valid name can get.
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);

    // Delivered like any other message.
    PostMessageA(Frame, taskbar, 0, 0);
    seam::ProcessPendingMessages();
    EXPECT_EQ(ReceivedOf(taskbar).size(), 1u);

    // Kept across a reset, as the platform keeps them for the session.
    seam::Reset();
    EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), taskbar);
}

}  // namespace
