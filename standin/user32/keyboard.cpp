#include "user32/keyboard.h"

#include <QKeyEvent>

#include <xkbcommon/xkbcommon-compose.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "user32/message_queue.h"
#include "kernel32/text.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

// Where the US layout has a punctuation character: its key.
UINT PunctuationKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_ParenRight: return '0';
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        // The German layout's letters, where that layout has them.
        case Qt::Key_Adiaeresis: return VK_OEM_7;
        case Qt::Key_Odiaeresis: return VK_OEM_3;
        case Qt::Key_Udiaeresis: return VK_OEM_1;
        case Qt::Key_ssharp: return VK_OEM_4;
        default: return 0;
    }
}

UINT KeypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: return 0;
    }
}

// The keys that move about or edit without a character of their own.
bool IsNavigationKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Delete:
        case Qt::Key_Insert:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

bool HasNoCharacter(int qtKey) {
    if (IsNavigationKey(qtKey) || (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)) return true;
    switch (qtKey) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Pause:
        case Qt::Key_Print:
        case Qt::Key_Menu:
            return true;
        default:
            return false;
    }
}

unsigned ModifierBits(Qt::KeyboardModifiers modifiers) {
    unsigned bits = NoModifier;
    if (modifiers & Qt::ShiftModifier) bits |= Shift;
    if (modifiers & Qt::ControlModifier) bits |= Control;
    if (modifiers & Qt::AltModifier) bits |= Alt;
    return bits;
}

bool IsExtendedKey(int qtKey) { return IsNavigationKey(qtKey) || qtKey == Qt::Key_Enter; }

QString TextOf(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

// Repeats reach the program only for a key it saw go down and not yet up.
// The X server can go on repeating a key whose release reached us another
// way: a tool that sends the press through XTEST and, once the window has
// hidden, the release as an event leaves the key held there. Those
// repeats, each a release and a press at the same moment, are not the
// user's; the toolkit does not always see the pair as a repeat.
// A key typed again at once is such a pair too: a tool that types fast, or
// a busy X server that stamps both in one millisecond. It follows a press
// the program saw, so it is the user's.
struct KeyRecord {
    bool Down = false;
    ulong ReleasedAt = 0;
    // The last release ended a press the program saw.
    bool ReleasedFromDown = false;
};

std::map<quint32, KeyRecord>& Keys() {
    static std::map<quint32, KeyRecord> keys;
    return keys;
}

quint32 KeyIdentity(const QKeyEvent& event) {
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key()) | 0x80000000u;
}

// Whether the event goes on to the program; keeps the record above.
bool FollowKeyState(const QKeyEvent& event) {
    KeyRecord& key = Keys()[KeyIdentity(event)];
    const ulong at = event.timestamp();
    if (event.type() == QEvent::KeyPress) {
        if (event.isAutoRepeat()) return key.Down;
        // Zero is no time at all: events sent by a client carry it.
        if (at != 0 && at == key.ReleasedAt && !key.ReleasedFromDown) return false;
        key.Down = true;
        return true;
    }
    key.ReleasedAt = at;
    key.ReleasedFromDown = key.Down;
    if (event.isAutoRepeat()) return key.Down;
    key.Down = false;
    return true;
}

// Dead keys as the platform's layouts have them: the accent waits for the
// next key; on a letter that takes it, the accented letter; on a blank,
// the accent alone; on anything else, the accent and then the key's own
// character, each a character of its own.
struct Accent {
    int QtKey;
    char32_t Spacing;
    char32_t Combining;
};

constexpr std::array<Accent, 13> Accents{{
    {Qt::Key_Dead_Grave, U'`', 0x300},
    {Qt::Key_Dead_Acute, 0xB4, 0x301},
    {Qt::Key_Dead_Circumflex, U'^', 0x302},
    {Qt::Key_Dead_Tilde, U'~', 0x303},
    {Qt::Key_Dead_Macron, 0xAF, 0x304},
    {Qt::Key_Dead_Breve, 0x2D8, 0x306},
    {Qt::Key_Dead_Abovedot, 0x2D9, 0x307},
    {Qt::Key_Dead_Diaeresis, 0xA8, 0x308},
    {Qt::Key_Dead_Abovering, 0xB0, 0x30A},
    {Qt::Key_Dead_Doubleacute, 0x2DD, 0x30B},
    {Qt::Key_Dead_Caron, 0x2C7, 0x30C},
    {Qt::Key_Dead_Cedilla, 0xB8, 0x327},
    {Qt::Key_Dead_Ogonek, 0x2DB, 0x328},
}};

const Accent* AccentOf(int qtKey) {
    for (const Accent& accent : Accents)
        if (accent.QtKey == qtKey) return &accent;
    return nullptr;
}

std::u32string AccentOn(const Accent& accent, char32_t base) {
    if (base == U' ') return {accent.Spacing};
    const QList<uint> composed =
        (TextOf(base) + TextOf(accent.Combining)).normalized(QString::NormalizationForm_C).toUcs4();
    if (composed.size() == 1) return {static_cast<char32_t>(composed.front())};
    return {accent.Spacing, base};
}

// The compose key's sequences, from the locale's table as the X input
// method reads it; none without a table.
class ComposeSequences {
public:
    ComposeSequences() {
        Context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (Context == nullptr) return;
        Table = xkb_compose_table_new_from_locale(Context, LocaleName(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (Table != nullptr) State = xkb_compose_state_new(Table, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    ComposeSequences(const ComposeSequences&) = delete;
    ComposeSequences& operator=(const ComposeSequences&) = delete;
    ~ComposeSequences() {
        xkb_compose_state_unref(State);
        xkb_compose_table_unref(Table);
        xkb_context_unref(Context);
    }

    bool Available() const { return State != nullptr; }
    void Reset() {
        if (State != nullptr) xkb_compose_state_reset(State);
    }
    // Feeds a key; true while the sequence goes on, with what it made in
    // composed once it ended.
    bool Feed(xkb_keysym_t keysym, std::u32string& composed) {
        composed.clear();
        if (State == nullptr) return false;
        xkb_compose_state_feed(State, keysym);
        switch (xkb_compose_state_get_status(State)) {
            case XKB_COMPOSE_COMPOSING:
            case XKB_COMPOSE_NOTHING:  // a modifier, which the table passes over
                return true;
            case XKB_COMPOSE_COMPOSED: {
                char utf8[64] = {};
                xkb_compose_state_get_utf8(State, utf8, sizeof utf8);
                for (const uint codePoint : QString::fromUtf8(utf8).toUcs4())
                    composed.push_back(static_cast<char32_t>(codePoint));
                break;
            }
            case XKB_COMPOSE_CANCELLED:
                break;
        }
        xkb_compose_state_reset(State);
        return false;
    }

private:
    static const char* LocaleName() {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            if (value != nullptr && *value != '\0') return value;
        }
        return "C";
    }

    xkb_context* Context = nullptr;
    xkb_compose_table* Table = nullptr;
    xkb_compose_state* State = nullptr;
};

ComposeSequences& Sequences() {
    static ComposeSequences sequences;
    return sequences;
}

struct Composition {
    const Accent* PendingAccent = nullptr;
    bool Composing = false;
};

Composition& CurrentComposition() {
    static Composition composition;
    return composition;
}

// The character a key types by itself, as a code point; 0 for none.
char32_t CodePointOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return control ? 127 : 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        default: break;
    }
    if (HasNoCharacter(qtKey) || AccentOf(qtKey) != nullptr || qtKey == Qt::Key_Multi_key) return 0;
    // Control with Alt is the platform's AltGr: the layout's character.
    if (control && !alt) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<char32_t>(qtKey - Qt::Key_A + 1);
        switch (qtKey) {
            case Qt::Key_BracketLeft: return 27;
            case Qt::Key_Backslash: return 28;
            case Qt::Key_BracketRight: return 29;
            default: return 0;
        }
    }
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 1) return 0;
    const char32_t codePoint = codePoints.front();
    if (codePoint < 0x20 || codePoint == 0x7F) return 0;
    return codePoint;
}

// What a press types: its characters, or with dead set the accent that
// now waits.
std::u32string TypedBy(const QKeyEvent& event, bool& dead) {
    dead = false;
    Composition& c = CurrentComposition();
    const int key = event.key();
    std::u32string typed;
    if (c.Composing) {
        c.Composing = Sequences().Feed(event.nativeVirtualKey(), typed);
        return typed;
    }
    if (key == Qt::Key_Multi_key && Sequences().Available()) {
        c.PendingAccent = nullptr;
        Sequences().Reset();
        c.Composing = Sequences().Feed(event.nativeVirtualKey() != 0 ? event.nativeVirtualKey() : XKB_KEY_Multi_key, typed);
        return typed;
    }
    if (const Accent* accent = AccentOf(key)) {
        if (c.PendingAccent != nullptr) {
            // A second accent: both, as they stand.
            typed = {c.PendingAccent->Spacing, accent->Spacing};
            c.PendingAccent = nullptr;
            return typed;
        }
        c.PendingAccent = accent;
        dead = true;
        return {accent->Spacing};
    }
    const char32_t own = CodePointOf(key, event.modifiers(), event.text());
    if (own == 0) return {};  // a modifier or a key that moves: the accent waits on
    if (c.PendingAccent == nullptr) return {own};
    typed = AccentOn(*c.PendingAccent, own);
    c.PendingAccent = nullptr;
    return typed;
}

DWORD PackedCharacters(const std::u32string& typed, bool dead) {
    DWORD packed = 0;
    for (std::size_t i = 0; i < typed.size() && i < 2; ++i) packed |= Cp1252OrQuestionMark(typed[i]) << (8 * i);
    return dead && packed != 0 ? packed | DeadCharacterBit : packed;
}

}  // namespace

UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString&) {
    if (modifiers & Qt::KeypadModifier) {
        if (const UINT key = KeypadKey(qtKey)) return key;
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        default: return PunctuationKey(qtKey);
    }
}

DWORD CharacterOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    const char32_t codePoint = CodePointOf(qtKey, modifiers, text);
    return codePoint == 0 ? 0 : Cp1252OrQuestionMark(codePoint);
}

DWORD Cp1252OrQuestionMark(char32_t codePoint) {
    const int code = CodePointToCp1252(codePoint);
    return code != 0 || codePoint == 0 ? static_cast<DWORD>(code) : DWORD{'?'};
}

void ReportKeyEvent(HWND window, const QKeyEvent& event) {
    if (!FollowKeyState(event)) return;
    const bool press = event.type() == QEvent::KeyPress;
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool alt = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    if (press && alt && key == Qt::Key_F4) {
        // What the platform's default handling of Alt+F4 comes to.
        PostMessageA(TopLevelOf(window), WM_CLOSE, 0, 0);
        return;
    }
    const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    const quint32 scanCode = event.nativeScanCode() > 8 ? event.nativeScanCode() - 8 : 0;  // X keycodes
    LPARAM lParam = 1 | static_cast<LPARAM>((scanCode & 0xFF) << 16);
    if (IsExtendedKey(key)) lParam |= LPARAM{1} << 24;
    if (alt) lParam |= LPARAM{1} << 29;
    if (!press || event.isAutoRepeat()) lParam |= LPARAM{1} << 30;
    if (!press) lParam |= LPARAM{1} << 31;
    DWORD characters = 0;
    if (press) {
        bool dead = false;
        const std::u32string typed = TypedBy(event, dead);
        characters = PackedCharacters(typed, dead);
    }
    PostInput(window, message, VirtualKeyOf(key, modifiers, event.text()), lParam, characters, ModifierBits(modifiers));
}

void ReportCommittedText(HWND window, const QString& text) {
    for (const uint codePoint : text.toUcs4())
        PostInput(window, WM_CHAR, Cp1252OrQuestionMark(static_cast<char32_t>(codePoint)), 1);
}

void ResetComposition() {
    CurrentComposition() = {};
    Sequences().Reset();
}

KeyStroke KeyStrokeForCharacter(unsigned char cp1252) {
    const char32_t codePoint = Cp1252ToCodePoint(cp1252);
    const QString text = TextOf(codePoint);
    switch (cp1252) {
        case 8: return {Qt::Key_Backspace, Qt::NoModifier, text};
        case 9: return {Qt::Key_Tab, Qt::NoModifier, text};
        case 13: return {Qt::Key_Return, Qt::NoModifier, text};
        case 27: return {Qt::Key_Escape, Qt::NoModifier, text};
        default: break;
    }
    if (cp1252 >= 1 && cp1252 <= 26) return {Qt::Key_A + cp1252 - 1, Qt::ControlModifier, text};
    if (cp1252 >= 'a' && cp1252 <= 'z') return {Qt::Key_A + (cp1252 - 'a'), Qt::NoModifier, text};
    if (cp1252 >= 'A' && cp1252 <= 'Z') return {Qt::Key_A + (cp1252 - 'A'), Qt::ShiftModifier, text};
    if (cp1252 < 0x20 || cp1252 == 0x7F) return {Qt::Key_unknown, Qt::NoModifier, text};
    // As the toolkit names keys: by the upper-case form of their character.
    const QString upper = text.toUpper();
    const Qt::KeyboardModifiers modifiers = upper == text && text.toLower() != text ? Qt::ShiftModifier : Qt::NoModifier;
    return {static_cast<int>(upper.toUcs4().value(0)), modifiers, text};
}

KeyStroke KeyStrokeForVirtualKey(int virtualKey, unsigned modifierBits) {
    Qt::KeyboardModifiers modifiers;
    if (modifierBits & Shift) modifiers |= Qt::ShiftModifier;
    if (modifierBits & Control) modifiers |= Qt::ControlModifier;
    if (modifierBits & Alt) modifiers |= Qt::AltModifier;
    const bool shift = (modifierBits & Shift) != 0;
    const bool control = (modifierBits & Control) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const int offset = virtualKey - 'A';
        if (control) return {Qt::Key_A + offset, modifiers, TextOf(static_cast<char32_t>(offset + 1))};
        return {Qt::Key_A + offset, modifiers, TextOf(static_cast<char32_t>((shift ? 'A' : 'a') + offset))};
    }
    if (virtualKey >= '0' && virtualKey <= '9')
        return {Qt::Key_0 + (virtualKey - '0'), modifiers, control ? QString() : TextOf(static_cast<char32_t>(virtualKey))};
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24) return {Qt::Key_F1 + (virtualKey - VK_F1), modifiers, {}};
    switch (virtualKey) {
        case VK_BACK: return {Qt::Key_Backspace, modifiers, QStringLiteral("\b")};
        case VK_TAB: return {shift ? Qt::Key_Backtab : Qt::Key_Tab, modifiers, QStringLiteral("\t")};
        case VK_RETURN: return {Qt::Key_Return, modifiers, QStringLiteral("\r")};
        case VK_ESCAPE: return {Qt::Key_Escape, modifiers, QStringLiteral("\x1b")};
        case VK_SPACE: return {Qt::Key_Space, modifiers, QStringLiteral(" ")};
        // The X server reports Delete with DEL as its text.
        case VK_DELETE: return {Qt::Key_Delete, modifiers, QStringLiteral("\x7f")};
        case VK_INSERT: return {Qt::Key_Insert, modifiers, {}};
        case VK_HOME: return {Qt::Key_Home, modifiers, {}};
        case VK_END: return {Qt::Key_End, modifiers, {}};
        case VK_LEFT: return {Qt::Key_Left, modifiers, {}};
        case VK_RIGHT: return {Qt::Key_Right, modifiers, {}};
        case VK_UP: return {Qt::Key_Up, modifiers, {}};
        case VK_DOWN: return {Qt::Key_Down, modifiers, {}};
        case VK_PRIOR: return {Qt::Key_PageUp, modifiers, {}};
        case VK_NEXT: return {Qt::Key_PageDown, modifiers, {}};
        case VK_SHIFT: return {Qt::Key_Shift, modifiers, {}};
        case VK_CONTROL: return {Qt::Key_Control, modifiers, {}};
        case VK_MENU: return {Qt::Key_Alt, modifiers, {}};
        default: return {Qt::Key_unknown, modifiers, {}};
    }
}

}  // namespace standin
