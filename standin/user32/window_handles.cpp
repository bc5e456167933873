/*
 * Turns a window handle into its record, widget, text or log name, and carries messages to its
 * window procedure. A handle is the address of its record, so the lookups ask the shared table's
 * Valid set before they read through it, and a forgotten handle gives null, zero, an empty string
 * or "?". ForgetWindow is the exception: it reads the record unchecked and needs one that still
 * exists.
 */
#include "user32/window_handles.h"

#include <algorithm>
#include <cstring>

#include "kernel32/text.h"

namespace standin {

namespace {

StandInWindow* Record(HWND window) { return IsWindowHandle(window) ? window : nullptr; }

}  // namespace

// Never destroyed: widgets may outlive static destruction at exit.
WindowTable& Windows() {
    static auto* table = new WindowTable;
    return *table;
}

// Must run before the widget is deleted: the QPointer turns null with the widget, and its key
// would then stay in ByWidget.
void ForgetWindow(HWND window) {
    WindowTable& t = Windows();
    t.Valid.erase(window);
    if (window->Widget) t.ByWidget.remove(window->Widget.data());
}

// With WS_CHILD the menu argument carries the control id, so class "Button" with menu 7 gives
// "BUTTON#7".
std::string LogNameFor(const WindowClass* cls, std::string_view givenClass, DWORD style, HMENU menu) {
    std::string name = cls ? cls->Name : std::string(givenClass);
    if ((style & WS_CHILD) == 0) return name;
    return UpperCase(name) + "#" + std::to_string(static_cast<int>(reinterpret_cast<LONG_PTR>(menu)));
}

bool IsWindowHandle(HWND window) { return window != nullptr && Windows().Valid.count(window) != 0; }

// Stops at the first window without WS_CHILD, even if that one has a parent. A parent that is no
// longer valid gives null.
HWND TopLevelOf(HWND window) {
    while (IsWindowHandle(window) && (window->Style & WS_CHILD) != 0 && window->Parent != nullptr)
        window = window->Parent;
    return IsWindowHandle(window) ? window : nullptr;
}

HWND WindowOfWidget(const QObject* widget) {
    const WindowTable& r = Windows();
    for (const QObject* o = widget; o != nullptr; o = o->parent()) {
        auto it = r.ByWidget.constFind(o);
        if (it != r.ByWidget.constEnd()) return it.value();
    }
    return nullptr;
}

QWidget* WidgetOf(HWND window) { return IsWindowHandle(window) ? window->Widget.data() : nullptr; }

const std::vector<HWND>& WindowsInCreationOrder() { return Windows().Order; }

LRESULT DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StandInWindow* w = Record(window);
    if (w == nullptr || w->Proc == nullptr) return 0;
    return w->Proc(window, message, wParam, lParam);
}

void NotifyParent(HWND control, WORD code) {
    if (!IsWindowHandle(control) || !IsWindowHandle(control->Parent)) return;
    DeliverMessage(control->Parent, WM_COMMAND, MAKEWPARAM(control->Id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT CopyTextOut(std::string_view text, WPARAM capacity, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || capacity == 0) return 0;
    // One byte is kept for the zero: "Hello" with capacity 4 copies "Hel" and returns 3.
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

std::string TextOfMessage(LPARAM text) {
    const auto* s = reinterpret_cast<const char*>(text);
    return s ? std::string(s) : std::string();
}

std::string WindowTextOf(HWND window) {
    if (!IsWindowHandle(window)) return {};
    const auto length = static_cast<std::size_t>(DeliverMessage(window, WM_GETTEXTLENGTH, 0, 0));
    // The extra byte takes the terminating zero: a text of 5 asks with capacity 6, and the resize
    // cuts back to the 5 copied.
    std::string text(length + 1, '\0');
    const auto copied = DeliverMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

std::string WindowLogName(HWND window) {
    if (window == nullptr) return "0";
    if (!IsWindowHandle(window)) return "?";
    return LogNameFor(window->Class, {}, window->Style, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(window->Id)));
}

}  // namespace standin
