// Keys and the characters TranslateMessage makes of them.
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "standin/user32/keyboard.h"
#include "standin/user32/window_handles.h"
#include "standin/user32/window_registry.h"
#include "standin_support.h"
#include "queue_fixture.h"

namespace {

using ::testing::ElementsAre;

struct KeyCase {
    const char* Name;
    int VirtualKey;  // 0: typed as the character below instead
    unsigned Modifiers;
    const char* Typed;
    UINT KeyDownCode;
    std::vector<WPARAM> Characters;
};

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.Name; }

class TranslateTest : public QueueTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TranslateTest, KeysBecomeKeyDownAndTheirWindows1252Character) {
    const KeyCase& c = GetParam();
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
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

TEST(KeyCharacters, ACharacterWithoutAWindows1252FormGivesAQuestionMark) {
    EXPECT_EQ(standin::CharacterOf(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xCE\xA9")), static_cast<DWORD>('?'));
    EXPECT_EQ(standin::CharacterOf(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC")), 0x80u);
    EXPECT_EQ(standin::CharacterOf(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")), 0u);
    // Control with Alt stands for AltGr: the layout's character, not a control code.
    EXPECT_EQ(standin::CharacterOf(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@")),
              static_cast<DWORD>('@'));
}

// Keys of a layout as the X server reports them (the toolkit's key, the
// keysym, the text), typed one after the other into a field whose
// subclass lets through only what the program's filter keeps: digits,
// colon and full stop. Dead keys work as the platform's layouts have them,
// the compose key makes the character its sequence names, and either way
// the subclass sees every character as WM_CHAR.
struct LayoutKey {
    int QtKey;
    quint32 Keysym;
    QString Text;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

struct LayoutCase {
    const char* Name;
    std::vector<LayoutKey> Keys;
    std::vector<WPARAM> DeadCharacters;
    std::vector<WPARAM> Characters;
    const char* Field;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.Name; }

const LayoutKey DeadCircumflex{Qt::Key_Dead_Circumflex, 0xfe52, ""};
const LayoutKey DeadAcute{Qt::Key_Dead_Acute, 0xfe51, ""};
const LayoutKey DeadCaron{Qt::Key_Dead_Caron, 0xfe5a, ""};
const LayoutKey Compose{Qt::Key_Multi_key, 0xff20, ""};
const LayoutKey ShiftKey{Qt::Key_Shift, 0xffe1, "", Qt::ShiftModifier};
const LayoutKey Blank{Qt::Key_Space, 0x20, " "};
LayoutKey Plain(char c) {
    const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
    return {key, static_cast<quint32>(c), QString(QChar(c))};
}

class LayoutTest : public QueueTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        Field = CreateControl(Frame, "EDIT", "", 0, 1);
        SetFocus(Field);
        Subclass(Field);
        for (WPARAM code = 0; code < 256; ++code)
            if (!((code >= '0' && code <= '9') || code == ':' || code == '.')) Dropped().insert(code);
    }

    void Type(const LayoutKey& key) {
        QWidget* widget = standin::WidgetOf(Field);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.QtKey, key.Modifiers, 0, key.Keysym, 0, key.Text);
            QCoreApplication::sendEvent(widget, &event);
        }
        seam::ProcessPendingMessages();
    }

    static std::vector<WPARAM> CodesOf(const std::vector<ReceivedMessage>& messages) {
        std::vector<WPARAM> codes;
        for (const auto& m : messages) codes.push_back(m.WParam);
        return codes;
    }

    HWND Field = nullptr;
};

TEST_P(LayoutTest, EveryCharacterReachesTheSubclassAsWmChar) {
    const LayoutCase& c = GetParam();
    for (const LayoutKey& key : c.Keys) Type(key);
    EXPECT_EQ(CodesOf(ReceivedOf(WM_DEADCHAR)), c.DeadCharacters);
    EXPECT_EQ(CodesOf(ReceivedOf(WM_CHAR)), c.Characters);
    EXPECT_EQ(TextOf(Field), c.Field);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LayoutTest,
    ::testing::Values(
        LayoutCase{"CircumflexThenDigit", {DeadCircumflex, Plain('1')}, {'^'}, {'^', '1'}, "1"},
        LayoutCase{"CircumflexTwice", {DeadCircumflex, DeadCircumflex}, {'^'}, {'^', '^'}, ""},
        LayoutCase{"CircumflexThenBlank", {DeadCircumflex, Blank}, {'^'}, {'^'}, ""},
        LayoutCase{"AcuteOnALetter", {DeadAcute, Plain('e')}, {0xB4}, {0xE9}, ""},
        LayoutCase{"AcuteThenDigit", {DeadAcute, Plain('5')}, {0xB4}, {0xB4, '5'}, "5"},
        LayoutCase{"AccentWaitsOverShift",
                   {DeadCircumflex, ShiftKey, {Qt::Key_A, 'A', "A", Qt::ShiftModifier}},
                   {'^'},
                   {0xC2},
                   ""},
        // Windows-1252 has no c with a caron.
        LayoutCase{"AccentedLetterOutsideTheCodePage", {DeadCaron, Plain('c')}, {'?'}, {'?'}, ""},
        LayoutCase{"DeadKeysThenATime",
                   {DeadCircumflex, Plain('1'), DeadAcute, Plain('5'), Plain(':'), Plain('0'), Plain('0')},
                   {'^', 0xB4},
                   {'^', '1', 0xB4, '5', ':', '0', '0'},
                   "15:00"},
        LayoutCase{"ComposeOneTwo", {Compose, Plain('1'), Plain('2')}, {}, {0xBD}, ""},
        LayoutCase{"ComposeColonMinus", {Compose, Plain(':'), Plain('-')}, {}, {0xF7}, ""},
        LayoutCase{"ComposeOC", {Compose, Plain('o'), Plain('c')}, {}, {0xA9}, ""},
        LayoutCase{"ComposeOverThenDigit", {Compose, Plain('1'), Plain('2'), Plain('5')}, {}, {0xBD, '5'}, "5"},
        LayoutCase{"KeypadDigit", {{Qt::Key_7, 0xffb7, "7", Qt::KeypadModifier}}, {}, {'7'}, "7"}),
    [](const ::testing::TestParamInfo<LayoutCase>& c) { return std::string(c.param.Name); });

// An input method's text comes as characters too, in the code page or as
// '?', and what it is still composing is not the field's.
TEST_F(LayoutTest, AnInputMethodsTextComesAsWmChar) {
    QWidget* widget = standin::WidgetOf(Field);
    QInputMethodEvent composing(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(widget, &composing);
    seam::ProcessPendingMessages();
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    EXPECT_EQ(TextOf(Field), "");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xC3\xAA" "1A2\xCE\xA9"));
    QCoreApplication::sendEvent(widget, &commit);
    seam::ProcessPendingMessages();
    EXPECT_EQ(CodesOf(ReceivedOf(WM_CHAR)), (std::vector<WPARAM>{0xEA, '1', 'A', '2', '?'}));
    EXPECT_EQ(TextOf(Field), "12");
}

// The text an input method made of earlier keys comes queued, and the keys
// typed after it wait behind it: IBus sends the character of a Unicode
// entry before it answers the blank that ends the entry.
TEST_F(LayoutTest, KeysTypedAfterAnInputMethodsTextComeAfterIt) {
    setenv("QT_IM_MODULE", "ibus", 1);
    auto* commit = new QInputMethodEvent;
    commit->setCommitString(QStringLiteral("2"));
    QCoreApplication::postEvent(standin::WidgetOf(Field), commit);
    Type(Plain('3'));
    unsetenv("QT_IM_MODULE");
    EXPECT_EQ(CodesOf(ReceivedOf(WM_CHAR)), (std::vector<WPARAM>{'2', '3'}));
    EXPECT_EQ(TextOf(Field), "23");
}

// The field takes an input method's help only when the user runs one; the
// toolkit's own compose handling would make dead keys unlike the platform's.
struct InputMethodCase {
    const char* Name;
    const char* Module;   // QT_IM_MODULE; null for none
    const char* Modules;  // QT_IM_MODULES; null for none
    bool Enabled;
};

void PrintTo(const InputMethodCase& c, std::ostream* out) { *out << c.Name; }

class InputMethodTest : public QueueTest, public ::testing::WithParamInterface<InputMethodCase> {
protected:
    void TearDown() override {
        unsetenv("QT_IM_MODULE");
        unsetenv("QT_IM_MODULES");
        QueueTest::TearDown();
    }
};

TEST_P(InputMethodTest, TheFieldTakesAnInputMethodOnlyWhenOneIsChosen) {
    const InputMethodCase& c = GetParam();
    for (const auto& [name, value] : {std::pair{"QT_IM_MODULE", c.Module}, std::pair{"QT_IM_MODULES", c.Modules}}) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImSurroundingText);
    QCoreApplication::sendEvent(standin::WidgetOf(field), &query);
    EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), c.Enabled);
    EXPECT_TRUE(query.value(Qt::ImSurroundingText).isValid()) << "the field still answers the rest";
}

INSTANTIATE_TEST_SUITE_P(Keys, InputMethodTest,
                         ::testing::Values(InputMethodCase{"NoneNamed", nullptr, nullptr, false},
                                           InputMethodCase{"Compose", "compose", nullptr, false},
                                           InputMethodCase{"Off", "none", nullptr, false},
                                           InputMethodCase{"IBus", "ibus", nullptr, true},
                                           InputMethodCase{"IBusBeforeCompose", nullptr, "ibus;compose", true},
                                           InputMethodCase{"ComposeBeforeIBus", "ibus", "compose;ibus", false}),
                         [](const ::testing::TestParamInfo<InputMethodCase>& c) { return std::string(c.param.Name); });

// A repeat reaches the program only while a key it saw go down is held:
// the X server repeats as a release and a press at the same moment, which
// the toolkit does not always mark as a repeat.
TEST_F(QueueTest, RepeatsComeOnlyForAKeySeenGoingDown) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    QWidget* widget = standin::WidgetOf(field);
    ASSERT_NE(widget, nullptr);
    constexpr quint32 ReturnKeycode = 36;
    const auto send = [widget](QEvent::Type type, ulong at, bool repeat) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, ReturnKeycode, 0xff0d, 0, QStringLiteral("\r"), repeat);
        key.setTimestamp(at);
        QCoreApplication::sendEvent(widget, &key);
        seam::ProcessPendingMessages();
    };
    // Held elsewhere, released to us as an event: the server's repeats, marked or not.
    send(QEvent::KeyRelease, 0, false);
    send(QEvent::KeyRelease, 1500, true);
    send(QEvent::KeyPress, 1500, true);
    send(QEvent::KeyRelease, 1540, false);
    send(QEvent::KeyPress, 1540, false);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    // Pressed and held here: the press and its repeat, then the release.
    send(QEvent::KeyPress, 2000, false);
    send(QEvent::KeyRelease, 2660, true);
    send(QEvent::KeyPress, 2660, true);
    send(QEvent::KeyRelease, 2700, false);
    const auto downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_FALSE(downs[0].LParam & (LPARAM{1} << 30));
    EXPECT_TRUE(downs[1].LParam & (LPARAM{1} << 30)) << "the repeat says the key was down";
    // A new press after that release is the user's again.
    send(QEvent::KeyPress, 3000, false);
    EXPECT_EQ(ReceivedOf(WM_KEYDOWN).size(), 3u);
}

// Keys typed faster than the X server's clock ticks: a key's next press can
// carry the moment of its release, marked as a repeat by the toolkit when
// it came in one read with the release and unmarked when not. Events a
// client sends carry no time at all. Every press of a key the field saw go
// down is typed; only the repeats of a key held elsewhere are not.
struct KeyEventStep {
    char Key;  // '1' or '2'
    bool Press;
    ulong At;  // after the case's own start; 0 stays 0
    bool MarkedRepeat;
};

struct FastTypingCase {
    const char* Name;
    std::vector<KeyEventStep> Steps;
    const char* Typed;
};

void PrintTo(const FastTypingCase& c, std::ostream* out) { *out << c.Name; }

class FastTypingTest : public QueueTest, public ::testing::WithParamInterface<FastTypingCase> {};

TEST_P(FastTypingTest, EveryPressOfAKeySeenGoingDownIsTyped) {
    const FastTypingCase& c = GetParam();
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    QWidget* widget = standin::WidgetOf(field);
    ASSERT_NE(widget, nullptr);
    // The record of each key outlives a case: each starts at a moment of its own.
    static ulong start = 1000000;
    start += 100000;
    std::string seen;
    for (const KeyEventStep& step : c.Steps) {
        const bool one = step.Key == '1';
        QKeyEvent key(step.Press ? QEvent::KeyPress : QEvent::KeyRelease, one ? Qt::Key_1 : Qt::Key_2, Qt::NoModifier,
                      one ? 10 : 11, one ? 0x31 : 0x32, 0, QString(QChar(step.Key)), step.MarkedRepeat);
        key.setTimestamp(step.At == 0 ? 0 : start + step.At);
        QCoreApplication::sendEvent(widget, &key);
        seam::ProcessPendingMessages();
        seen += std::string(step.Press ? " press " : " release ") + step.Key + (step.MarkedRepeat ? " (repeat)" : "") +
                " -> " + TextOf(field);
    }
    EXPECT_EQ(TextOf(field), c.Typed) << "step by step:" << seen;
    EXPECT_EQ(ReceivedOf(WM_KEYDOWN).size(), std::strlen(c.Typed));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FastTypingTest,
    ::testing::Values(
        FastTypingCase{"TwiceInOneMillisecond",
                       {{'1', true, 5, false}, {'1', false, 5, false}, {'1', true, 5, false}, {'1', false, 5, false}},
                       "11"},
        FastTypingCase{"TwiceMarkedAsARepeat",
                       {{'1', true, 5, false}, {'1', false, 5, true}, {'1', true, 5, true}, {'1', false, 5, false}},
                       "11"},
        // As the toolkit reported "1111" typed by xdotool with no delay.
        FastTypingCase{"FourTimesSomeMarked",
                       {{'1', true, 7, false},
                        {'1', false, 7, true},
                        {'1', true, 7, true},
                        {'1', false, 7, false},
                        {'1', true, 7, false},
                        {'1', false, 7, true},
                        {'1', true, 7, true},
                        {'1', false, 7, false}},
                       "1111"},
        FastTypingCase{"AgainAfterASlowRelease",
                       {{'1', true, 5, false}, {'1', false, 90, false}, {'1', true, 90, false}, {'1', false, 120, false}},
                       "11"},
        FastTypingCase{"WithoutTimes",
                       {{'1', true, 0, false}, {'1', false, 0, false}, {'1', true, 0, false}, {'1', false, 0, false}},
                       "11"},
        FastTypingCase{"InterleavedWithAnotherKey",
                       {{'1', true, 3, false},
                        {'2', true, 3, false},
                        {'1', false, 3, false},
                        {'1', true, 3, false},
                        {'2', false, 3, false},
                        {'2', true, 3, false},
                        {'1', false, 3, false},
                        {'2', false, 3, false}},
                       "1212"},
        FastTypingCase{"ReleaseBeforeItsPressWasSeen",
                       {{'2', true, 3, false}, {'1', false, 3, false}, {'1', true, 3, false}, {'1', false, 4, false}},
                       "2"},
        FastTypingCase{"HeldElsewhereThenTypedHere",
                       {{'1', false, 0, false},
                        {'1', false, 600, false},
                        {'1', true, 600, false},
                        {'1', false, 640, true},
                        {'1', true, 640, true},
                        {'1', false, 641, false},
                        {'1', true, 900, false},
                        {'1', false, 900, false},
                        {'1', true, 900, false},
                        {'1', false, 901, false}},
                       "11"}),
    [](const ::testing::TestParamInfo<FastTypingCase>& c) { return std::string(c.param.Name); });

TEST_F(QueueTest, AltWithAKeyIsASystemKey) {
    HWND field = CreateControl(Frame, "EDIT", "", 0, 1);
    SetFocus(field);
    Subclass(field);
    seam::PressKey('X', seam::Alt);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    ASSERT_EQ(ReceivedOf(WM_SYSKEYDOWN).size(), 1u);
    EXPECT_TRUE(ReceivedOf(WM_SYSKEYDOWN)[0].LParam & (LPARAM{1} << 29));
    EXPECT_TRUE(ReceivedOf(WM_CHAR).empty());
    EXPECT_EQ(TextOf(field), "");
}

TEST_F(QueueTest, TranslateMessageQueuesTheCharacterOfAKeyDown) {
    const MSG key{Frame, WM_KEYDOWN, 'A', 1, 0, {0, 0}, 'a'};
    EXPECT_TRUE(TranslateMessage(&key));
    const MSG noCharacter{Frame, WM_KEYDOWN, VK_DELETE, 1, 0, {0, 0}, 0};
    EXPECT_TRUE(TranslateMessage(&noCharacter));
    const MSG other{Frame, WM_USER, 0, 0, 0, {0, 0}, 'b'};
    EXPECT_FALSE(TranslateMessage(&other));
    seam::ProcessPendingMessages();
    const auto characters = ReceivedOf(WM_CHAR);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].WParam, static_cast<WPARAM>('a'));
}

}  // namespace
