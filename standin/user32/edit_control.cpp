/*
 * Provides the single-line edit field: a QLineEdit holds the text, selection and undo steps, and
 * EditWindowProc turns window messages into calls on it. Keys that move or delete arrive as
 * WM_KEYDOWN, characters and control codes as WM_CHAR, and the context menu sends messages to the
 * same procedure. Text is Unicode in the widget and code page 1252 in the messages. Edits made
 * through messages tell the parent EN_CHANGE, and an insertion that does not fit whole tells it
 * EN_MAXTEXT.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include <limits>

#include "host/accessibility.h"
#include "host/classic_look.h"
#include "user32/controls.h"
#include "user32/keyboard.h"
#include "user32/message_queue.h"
#include "kernel32/text.h"
#include "user32/window_handles.h"

namespace standin {

namespace {

QString FromCp1252(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

class EditWidget final : public QLineEdit {
public:
    EditWidget(HWND window, QWidget* parent) : QLineEdit(parent), Window(window) {
        UseClassicLook(this);
        const DWORD style = window->Style;
        // QLineEdit would stop at 32767 characters by default; here the width limits the text, in
        // FittingPart().
        setMaxLength(std::numeric_limits<int>::max());
        setFrame((window->ExStyle & WS_EX_CLIENTEDGE) != 0 || (style & WS_BORDER) != 0);
        setAcceptDrops(false);
        HidesSelection = (style & ES_NOHIDESEL) == 0;
        setText(FromCp1252(window->Text));
        setCursorPosition(0);
    }

    // The width the text may take: the contents less the toolkit's own margins.
    int TextAreaWidth() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        constexpr int innerMargin = 2;  // QLineEdit's horizontal margin on each side
        return contents.marginsRemoved(textMargins()).width() - 2 * innerMargin;
    }

    // The handle is checked before its style is read; a field whose window is gone counts as one
    // that does not scroll.
    bool AutoScrolls() const { return IsWindowHandle(Window) && (Window->Style & ES_AUTOHSCROLL) != 0; }

protected:
    // The platform's field keeps its selection when it loses the focus, and
    // only without ES_NOHIDESEL stops showing it.
    void focusOutEvent(QFocusEvent* event) override {
        // Read before the base class handles the event, since that may drop the selection.
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        const int caret = cursorPosition();
        QLineEdit::focusOutEvent(event);
        // The start is -1 when nothing was selected. A caret at the start means a selection made
        // backwards, and a negative length restores it so: with 1 to 4 selected and the caret at
        // 1, setSelection(4, -3) puts the caret back at 1.
        if (start >= 0 && !hasSelectedText()) {
            if (caret == start)
                setSelection(start + length, -length);
            else
                setSelection(start, length);
        }
        if (HidesSelection) {
            // Selected text gets the colours of ordinary text, so the selection is still there but
            // cannot be seen until focusInEvent() restores the palette.
            QPalette hidden = palette();
            hidden.setColor(QPalette::Highlight, hidden.color(QPalette::Base));
            hidden.setColor(QPalette::HighlightedText, hidden.color(QPalette::Text));
            setPalette(hidden);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        if (HidesSelection) setPalette(ClassicPalette());
        QLineEdit::focusInEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // popup() returns at once, so the menu has to outlive this call and deletes itself when
        // closed.
        QMenu* menu = CreateEditContextMenu(Window);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

    // No pasting of the X selection by the middle button: the platform's
    // field has no such thing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::MiddleButton) return;
        QLineEdit::mouseReleaseEvent(event);
    }

private:
    HWND Window;
    bool HidesSelection = false;
};

// Null when the window has no widget or one of another class; EditWindowProc then leaves the
// message to the default procedure.
EditWidget* EditOf(HWND window) { return dynamic_cast<EditWidget*>(WidgetOf(window)); }

// Works on a copy, so a possible result can be measured without touching the field or its undo
// steps.
QString TextWithSelectionReplaced(const EditWidget* edit, const QString& insert) {
    QString text = edit->text();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        return text.replace(start, edit->selectedText().size(), insert);
    }
    return text.insert(edit->cursorPosition(), insert);
}

// How much of insert the field takes: all of it when it scrolls, else as
// much as fits its width (all or nothing for one typed character).
QString FittingPart(const EditWidget* edit, const QString& insert, bool allowPart) {
    if (edit->AutoScrolls()) return insert;
    const int width = edit->TextAreaWidth();
    const QFontMetrics metrics = edit->fontMetrics();
    if (!allowPart) return metrics.horizontalAdvance(TextWithSelectionReplaced(edit, insert)) <= width ? insert : QString();
    // Adds one character at a time and measures the whole resulting text. With characters 10
    // pixels wide, a width of 50 and "abc" in the field, pasting "defg" takes "de": "abcde" is 50
    // wide, "abcdef" 60. A text already too wide takes nothing.
    qsizetype count = 0;
    while (count < insert.size() &&
           metrics.horizontalAdvance(TextWithSelectionReplaced(edit, insert.left(count + 1))) <= width)
        ++count;
    return insert.left(count);
}

// A paste cut short sends both notices, EN_MAXTEXT before the insertion and EN_CHANGE after it.
void ReplaceSelection(HWND window, EditWidget* edit, const QString& insert, bool allowPart) {
    const QString part = FittingPart(edit, insert, allowPart);
    if (part.size() < insert.size()) NotifyParent(window, EN_MAXTEXT);
    // Inserting an empty string would delete the selected text, so a refused insertion must end
    // here.
    if (part.isEmpty()) return;
    edit->insert(part);
    NotifyParent(window, EN_CHANGE);
}

// Runs an edit and tells the parent when it changed the text.
template <typename Edit>
void ChangeText(HWND window, EditWidget* edit, Edit change) {
    // The comparison keeps the parent from hearing of edits without effect, such as a backspace at
    // the start of the text.
    const QString before = edit->text();
    change();
    if (edit->text() != before) NotifyParent(window, EN_CHANGE);
}

void Paste(HWND window, EditWidget* edit) {
    QString text = QGuiApplication::clipboard()->text();
    // A single-line field takes the first line, in its own character set.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            text.truncate(i);
            break;
        }
    }
    // Converted there and back before measuring, so that the width is that of the text as the
    // character set can hold it.
    text = FromCp1252(ToCp1252(text));
    // Nothing to paste, or a first line that is empty, leaves the selection as it is.
    if (text.isEmpty()) return;
    ReplaceSelection(window, edit, text, true);
}

void Cut(HWND window, EditWidget* edit) {
    if (!edit->hasSelectedText()) return;
    ChangeText(window, edit, [edit] { edit->cut(); });
}

void TypeCharacter(HWND window, EditWidget* edit, unsigned code) {
    // Ctrl with a letter arrives as the letter's place in the alphabet: 3 is Ctrl+C, 22 Ctrl+V, 24
    // Ctrl+X and 26 Ctrl+Z. Code 8 is the backspace key.
    switch (code) {
        case 8:
            ChangeText(window, edit, [edit] { edit->backspace(); });
            return;
        case 3:
            edit->copy();
            return;
        case 22:
            Paste(window, edit);
            return;
        case 24:
            Cut(window, edit);
            return;
        case 26:
            ChangeText(window, edit, [edit] { edit->undo(); });
            return;
        default:
            break;
    }
    // Other control characters, Enter and Tab among them, are no text.
    if (code < 0x20 || code == 0x7F) return;
    // The code is a byte of code page 1252, not a Unicode value: 0x80 is the euro sign, U+20AC.
    const char32_t codePoint = Cp1252ToCodePoint(static_cast<unsigned char>(code));
    ReplaceSelection(window, edit, QString::fromUcs4(&codePoint, 1), false);
}

void PressKey(HWND window, EditWidget* edit, WPARAM key) {
    // The state belongs to the message being handled, not to the moment it is handled, when the
    // key may already be up.
    const unsigned state = KeyStateOfCurrentMessage();
    const bool shift = (state & Shift) != 0;
    const bool control = (state & Control) != 0;
    switch (key) {
        case VK_DELETE:
            // Shift+Delete cuts, and does nothing without a selection. Delete alone removes the
            // selection or, without one, the character after the caret.
            if (shift)
                Cut(window, edit);
            else
                ChangeText(window, edit, [edit] { edit->del(); });
            break;
        case VK_INSERT:
            if (shift)
                Paste(window, edit);
            else if (control)
                edit->copy();
            break;
        case VK_LEFT:
        case VK_UP:  // a single line: up and down move as left and right
            if (control)
                edit->cursorWordBackward(shift);
            else
                edit->cursorBackward(shift, 1);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (control)
                edit->cursorWordForward(shift);
            else
                edit->cursorForward(shift, 1);
            break;
        case VK_HOME:
            edit->home(shift);
            break;
        case VK_END:
            edit->end(shift);
            break;
        default:
            break;
    }
}

// Goes through the signed type of the same width, so that a -1 passed in the unsigned parameter
// comes out as -1.
int ToPosition(WPARAM value) { return static_cast<int>(static_cast<LONG_PTR>(value)); }

void SetSelection(EditWidget* edit, WPARAM startValue, LPARAM endValue) {
    const int length = static_cast<int>(edit->text().size());
    int start = ToPosition(startValue);
    int end = static_cast<int>(endValue);
    // Tested before the clamp below, which would turn -1 into 0 and select from the start.
    if (start == -1) {
        edit->deselect();
        return;
    }
    // In "hello", 0 and -1 select all five characters, and a start of 9 becomes 5. With 4 and 1
    // the length is -3, which selects 1 to 4 and leaves the caret at 1.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    // The caret goes to the end given, which may lie before the start.
    edit->setSelection(start, end - start);
}

}  // namespace

QWidget* CreateEditWidget(HWND window, QWidget* parent) {
    auto* edit = new EditWidget(window, parent);
    NameAfterItsWindow(edit);
    return edit;
}

EditRange EditSelectionOf(HWND window) {
    const EditWidget* edit = EditOf(window);
    if (edit == nullptr) return {};
    // Without a selection both ends are the caret's position, so an empty range still tells where
    // it is.
    if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
    const int start = edit->selectionStart();
    return {start, start + static_cast<int>(edit->selectedText().size())};
}

// What is enabled is decided here once, from the selection, clipboard and undo steps of the
// moment, so each opening needs a new menu. The field is its parent and deletes it at the latest
// with itself.
QMenu* CreateEditContextMenu(HWND window) {
    EditWidget* edit = EditOf(window);
    auto* menu = new QMenu(edit);
    const bool selected = edit->hasSelectedText();
    auto add = [&](const char* label, UINT message, WPARAM wParam, LPARAM lParam, bool enabled) {
        // Looked up in QLineEdit's own translations, so the labels have to match the toolkit's
        // source texts exactly.
        QAction* action = menu->addAction(QLineEdit::tr(label));
        action->setEnabled(enabled);
        action->setData(message);
        QObject::connect(action, &QAction::triggered, [window, message, wParam, lParam] {
            // Through the field's current procedure, as the platform's own menu sends them.
            if (IsWindowHandle(window)) DeliverMessage(window, message, wParam, lParam);
        });
    };
    add("&Undo", WM_UNDO, 0, 0, edit->isUndoAvailable());
    menu->addSeparator();
    add("Cu&t", WM_CUT, 0, 0, selected);
    add("&Copy", WM_COPY, 0, 0, selected);
    add("&Paste", WM_PASTE, 0, 0, !QGuiApplication::clipboard()->text().isEmpty());
    add("Delete", WM_CLEAR, 0, 0, selected);
    menu->addSeparator();
    add("Select All", EM_SETSEL, 0, -1, !edit->text().isEmpty());
    return menu;
}

LRESULT CALLBACK EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EditWidget* edit = EditOf(window);
    if (edit == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleFontMessage(window, message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETTEXT:
            // Setting the text this way also clears the undo steps. Unlike ChangeText(), this case
            // tells the parent even when the new text equals the old.
            edit->setText(FromCp1252(TextOfMessage(lParam)));
            edit->setCursorPosition(0);
            NotifyParent(window, EN_CHANGE);
            return TRUE;
        case WM_GETTEXT:
            return CopyTextOut(ToCp1252(edit->text()), wParam, lParam);
        case WM_GETTEXTLENGTH:
            // Counted after conversion, in the bytes that WM_GETTEXT copies from, not in the
            // widget's UTF-16 units.
            return static_cast<LRESULT>(ToCp1252(edit->text()).size());
        case EM_SETSEL:
            SetSelection(edit, wParam, lParam);
            return 0;
        case EM_GETSEL: {
            const EditRange range = EditSelectionOf(window);
            // Either pointer may be null; the packed return value is then the way to learn that
            // end.
            if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(range.Start);
            if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(range.End);
            // The return value has 16 bits for each end: 2 and 5 give 0x00050002. A position above
            // 65535 does not fit and gives -1, while the pointers above still receive the full
            // values.
            if (range.Start > 0xFFFF || range.End > 0xFFFF) return -1;
            return static_cast<LRESULT>(MAKELPARAM(range.Start, range.End));
        }
        case WM_CHAR:
            TypeCharacter(window, edit, static_cast<unsigned>(wParam & 0xFF));
            return 0;
        case WM_KEYDOWN:
            PressKey(window, edit, wParam);
            return 0;
        case WM_PASTE:
            Paste(window, edit);
            return 0;
        case WM_CUT:
            Cut(window, edit);
            return 0;
        case WM_COPY:
            edit->copy();
            return 0;
        case WM_CLEAR:
            // Without a selection del() would remove the character after the caret, which this
            // message must not do.
            if (edit->hasSelectedText()) ChangeText(window, edit, [edit] { edit->del(); });
            return 0;
        case WM_UNDO:
            ChangeText(window, edit, [edit] { edit->undo(); });
            return TRUE;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin
