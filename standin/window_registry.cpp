/*
 * Holds window classes and windows in one registry and implements the calls that create, look up,
 * message and destroy them. CreateWindowExA turns a class into a record with a Qt widget, enters
 * it in the registry and then sends WM_CREATE; a refusal takes the whole tree out again. A handle
 * is the record's address, and the public lookups check it against Valid before reading it.
 * Messages, whether from the program or from the controls, end in DeliverMessage, which calls the
 * procedure stored in the record. Text is kept in Windows-1252 and converted only for Qt titles.
 */
#include "window_registry.h"

#include <QApplication>
#include <QHash>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "call_hook.h"
#include "controls.h"
#include "frame_window.h"
#include "input_router.h"
#include "power_events.h"
#include "text.h"
#include "window_activation.h"

namespace standin {

namespace {

// Used to compare class names without regard to case and to write the names of children in the
// log.
std::string UpperCase(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, and accented Windows-1252 letters are negative
    // where char is signed; hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A null name becomes an empty string, which RegisterClassExA refuses. An integer in the pointer's
// place is never followed as an address: 12 gives "#12".
std::string ClassNameText(LPCSTR name) {
    if (name == nullptr) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
    return name;
}

// Owns all classes and windows. Windows holds the records, Order their creation order, Valid the
// handles that still count and ByWidget the way back from a widget. A window is entered in all
// four together, but on destruction it leaves Valid and ByWidget first.
struct Registry {
    std::vector<std::unique_ptr<WindowClass>> Predefined;
    std::vector<std::unique_ptr<WindowClass>> Registered;
    std::vector<std::unique_ptr<StandInWindow>> Windows;
    std::vector<HWND> Order;
    std::unordered_set<HWND> Valid;
    QHash<const QObject*, HWND> ByWidget;
    ATOM NextAtom = 0xC000;
};

// Makes the class of a built-in control. The create function is what sets it apart from a
// registered class, where that pointer stays null.
std::unique_ptr<WindowClass> Predefined(const char* name, WNDPROC proc, QWidget* (*create)(HWND, QWidget*)) {
    auto cls = std::make_unique<WindowClass>();
    cls->Name = name;
    cls->Record.cbSize = sizeof(WNDCLASSEXA);
    cls->Record.lpfnWndProc = proc;
    cls->CreateWidget = create;
    return cls;
}

// Never destroyed: widgets may outlive static destruction at exit.
Registry& State() {
    // The lambda runs once, at the first use, so the three control classes exist before any
    // lookup.
    static Registry* registry = [] {
        auto* r = new Registry;
        r->Predefined.push_back(Predefined("EDIT", EditWindowProc, CreateEditWidget));
        r->Predefined.push_back(Predefined("BUTTON", ButtonWindowProc, CreateButtonWidget));
        r->Predefined.push_back(Predefined("STATIC", StaticWindowProc, CreateStaticWidget));
        return r;
    }();
    return *registry;
}

// The checked way from a handle to its record; null for a handle that is null, unknown or
// forgotten.
StandInWindow* Record(HWND window) { return IsWindowHandle(window) ? window : nullptr; }

// The name a window will have in the log, before it exists.
std::string LogNameFor(const WindowClass* cls, std::string_view givenClass, DWORD style, HMENU menu) {
    std::string name = cls ? cls->Name : std::string(givenClass);
    if ((style & WS_CHILD) == 0) return name;
    // The class is written in capitals however it was registered: "Static" with id 3 gives
    // "STATIC#3".
    return UpperCase(name) + "#" + std::to_string(static_cast<int>(reinterpret_cast<LONG_PTR>(menu)));
}

// Reads the record, so it must come before the record is freed. It must also come before the
// widget is deleted, as the QPointer would then be null and the old key would remain in ByWidget.
void Forget(HWND window) {
    Registry& r = State();
    r.Valid.erase(window);
    if (window->Widget) r.ByWidget.remove(window->Widget.data());
}

// A window whose creation failed goes with the children its handler made.
void DestroyWindowTree(HWND window) {
    Registry& r = State();
    std::vector<HWND> doomed;
    // Collects the window and everything below it by following Parent upwards from each window, at
    // whatever depth the handler created them.
    for (HWND w : r.Order) {
        for (HWND a = w; a != nullptr; a = a->Parent) {
            if (a == window) {
                doomed.push_back(w);
                break;
            }
        }
    }
    QPointer<QWidget> widget = window->Widget;
    // Every handle is made invalid before the widget is deleted, so events that Qt raises during
    // the deletion find no window to deliver to.
    for (HWND w : doomed) Forget(w);
    // Qt deletes child widgets with their parent, so this one delete covers the controls inside.
    delete widget.data();
    // Order and Windows are cleaned only now, since the records had to last until the widgets were
    // gone.
    for (HWND w : doomed) {
        r.Order.erase(std::remove(r.Order.begin(), r.Order.end(), w), r.Order.end());
        r.Windows.erase(std::remove_if(r.Windows.begin(), r.Windows.end(),
                                       [w](const auto& record) { return record.get() == w; }),
                        r.Windows.end());
    }
}

}  // namespace

// False without an application object, and also for a QCoreApplication without widgets. Qt aborts
// when a QWidget is made without a QApplication, so registering and creating ask here first.
bool ToolkitRunning() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Looks the pointer up without following it, so it can be asked about a handle whose record has
// been freed.
bool IsWindowHandle(HWND window) { return window != nullptr && State().Valid.count(window) != 0; }

// Climbs only while WS_CHILD is set, so a popup that has a parent counts as its own top level. An
// invalid handle on the way ends the climb with null.
HWND TopLevelOf(HWND window) {
    while (IsWindowHandle(window) && (window->Style & WS_CHILD) != 0 && window->Parent != nullptr)
        window = window->Parent;
    return IsWindowHandle(window) ? window : nullptr;
}

// A control's inner widgets have no entry of their own; the climb through the Qt parents leads
// from them to the nearest widget that stands for a window.
HWND WindowOfWidget(const QObject* widget) {
    const Registry& r = State();
    for (const QObject* o = widget; o != nullptr; o = o->parent()) {
        auto it = r.ByWidget.constFind(o);
        if (it != r.ByWidget.constEnd()) return it.value();
    }
    return nullptr;
}

QWidget* WidgetOf(HWND window) { return IsWindowHandle(window) ? window->Widget.data() : nullptr; }

// A reference to the live list: creating or destroying windows while walking it invalidates
// iterators, so copy it first if a handler may run.
const std::vector<HWND>& WindowsInCreationOrder() { return State().Order; }

const WindowClass* FindWindowClass(std::string_view name) {
    const std::string wanted = UpperCase(name);
    const Registry& r = State();
    // Registered classes come before predefined ones, so the program can put its own class in
    // place of a built-in control for windows it creates afterwards.
    for (const auto* list : {&r.Registered, &r.Predefined}) {
        for (const auto& cls : *list)
            if (UpperCase(cls->Name) == wanted) return cls.get();
    }
    return nullptr;
}

// Returns 0 both when there is no such window and when the procedure itself answers 0; callers
// cannot tell the two apart.
LRESULT DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StandInWindow* w = Record(window);
    if (w == nullptr || w->Proc == nullptr) return 0;
    return w->Proc(window, message, wParam, lParam);
}

void NotifyParent(HWND control, WORD code) {
    // Both ends are checked, since a control may report a change while its parent is already
    // forgotten.
    if (!IsWindowHandle(control) || !IsWindowHandle(control->Parent)) return;
    // The id goes in the low word and the code in the high word: control 2 with EN_CHANGE gives
    // 0x03000002.
    DeliverMessage(control->Parent, WM_COMMAND, MAKEWPARAM(control->Id, code), reinterpret_cast<LPARAM>(control));
}

// Returns the number of characters copied without the zero. With a null buffer or capacity 0
// nothing is written, not even the zero.
LRESULT CopyTextOut(std::string_view text, WPARAM capacity, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || capacity == 0) return 0;
    // The check above keeps capacity - 1 from wrapping around. Capacity 1 copies no characters and
    // writes just the zero.
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// Copies up to the first zero, so the result does not depend on the sender's buffer; null gives an
// empty string.
std::string TextOfMessage(LPARAM text) {
    const auto* s = reinterpret_cast<const char*>(text);
    return s ? std::string(s) : std::string();
}

// Asks the window by message and does not read Text, because a control may keep its text
// elsewhere.
std::string WindowTextOf(HWND window) {
    if (!IsWindowHandle(window)) return {};
    const auto length = static_cast<std::size_t>(DeliverMessage(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const auto copied = DeliverMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Cuts the buffer to what was really copied, which may be less than the length announced; a
    // negative answer counts as 0.
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

// Handles are made invalid first, then the widgets deleted, then the records freed, so nothing
// reaches a freed record through its handle. The predefined classes stay for the next windows.
void DestroyAllWindows() {
    Registry& r = State();
    // Deleting one of these may delete another that Qt keeps below it; the QPointer is then null
    // and is passed over.
    std::vector<QPointer<QWidget>> topLevels;
    for (HWND w : r.Order)
        if ((w->Style & WS_CHILD) == 0 && w->Widget) topLevels.emplace_back(w->Widget);
    for (HWND w : std::vector<HWND>(r.Order)) Forget(w);
    // Children go with their top-level widget.
    for (auto& widget : topLevels) delete widget.data();
    r.Order.clear();
    r.Windows.clear();
    // The classes go after the windows that point at them.
    r.Registered.clear();
    ResetFocusAndActivation();
}

std::string WindowLogName(HWND window) {
    if (window == nullptr) return "0";
    if (!IsWindowHandle(window)) return "?";
    // Id is put back in the menu's place, so a living child has the same name here as in its
    // CreateWindowExA entry unless its id, style or class name changed.
    return LogNameFor(window->Class, {}, window->Style, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(window->Id)));
}

}  // namespace standin

using namespace standin;

// The call is logged before it is checked, so refused registrations appear in the log too. The
// returned atoms count up from 0xC000.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    const std::string name = windowClass ? ClassNameText(windowClass->lpszClassName) : std::string();
    LogCall("RegisterClassExA " + name);
    if (!ToolkitRunning() || windowClass == nullptr || name.empty() || windowClass->lpfnWndProc == nullptr) return 0;
    Registry& r = State();
    for (const auto& cls : r.Registered)
        if (UpperCase(cls->Name) == UpperCase(name)) return 0;
    auto cls = std::make_unique<WindowClass>();
    cls->Name = name;
    // Copies the caller's structure, so it may be reused or freed after the call; the name is held
    // in Name instead.
    cls->Record = *windowClass;
    cls->Record.lpszClassName = nullptr;  // the caller's string need not stay
    r.Registered.push_back(std::move(cls));
    return r.NextAtom++;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const std::string givenClass = ClassNameText(className);
    const WindowClass* cls = FindWindowClass(givenClass);
    // Logged before the checks. An unknown class has no record, so the name given by the caller is
    // used.
    LogCall("CreateWindowExA " + LogNameFor(cls, givenClass, style, menu));
    if (!ToolkitRunning() || cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !IsWindowHandle(parent)) return nullptr;
    // A parent is optional for a top-level window, but a handle that is given must be valid.
    if (parent != nullptr && !IsWindowHandle(parent)) return nullptr;
    if (!child) WatchPowerEvents();

    Registry& r = State();
    auto record = std::make_unique<StandInWindow>();
    HWND window = record.get();
    window->Class = cls;
    window->Proc = cls->Record.lpfnWndProc;
    // Until the show at the end, code that reads the style, WM_CREATE handlers among them, sees
    // the window as hidden.
    window->Style = style & ~static_cast<DWORD>(WS_VISIBLE);  // set when first shown
    window->ExStyle = exStyle;
    window->Id = child ? static_cast<int>(reinterpret_cast<LONG_PTR>(menu)) : 0;
    window->Parent = parent;
    window->Text = windowName ? windowName : "";
    if (!child && x == CW_USEDEFAULT) {
        // The platform cascades; any place on the screen will do.
        x = 32;
        y = 32;
    }
    // A default width replaces the height as well: CW_USEDEFAULT with height 50 still gives 400 by
    // 300.
    if (!child && width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    window->X = x;
    window->Y = y;
    window->Width = width;
    window->Height = height;

    QWidget* widget = nullptr;
    if (!child) {
        widget = CreateFrameWidget(window);
    } else if (cls->CreateWidget != nullptr) {
        // The parent was checked above for a child, so its record can be read here. The new widget
        // becomes part of the parent's widget tree.
        widget = cls->CreateWidget(window, parent->Widget.data());
    } else {
        widget = new QWidget(parent->Widget.data());
    }
    window->Widget = widget;
    r.Windows.push_back(std::move(record));
    r.Order.push_back(window);
    // From here on the handle is valid. This has to precede WM_CREATE, whose handler may already
    // send messages to the window or create children in it.
    r.Valid.insert(window);
    r.ByWidget.insert(widget, window);
    RouteInputOf(widget);
    ApplyWindowGeometry(window);
    if (!child) widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(window->Text)));

    // Carries the caller's arguments, apart from defaults already replaced by real positions and
    // sizes. It lives on the stack, so a handler must not keep the pointer.
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         height,
                         width,
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    // Exactly -1 cancels the creation, along with any children the handler has made by then.
    if (DeliverMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindowTree(window);
        return nullptr;
    }
    // The handler has run and may have removed the window, so validity is asked again before
    // showing it. Only a top-level window is also activated.
    if (IsWindowHandle(window) && (style & WS_VISIBLE) != 0) {
        if (child) {
            window->Style |= WS_VISIBLE;
            widget->show();
        } else {
            // The platform's own show at the end of creation: not the program's call.
            window->Style |= WS_VISIBLE;
            widget->show();
            ActivateTopLevel(window);
        }
    }
    return window;
}

// The last stop for messages a procedure does not handle itself. Reading text here uses the record
// and not the widget.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StandInWindow* w = Record(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_SETTEXT:
            w->Text = TextOfMessage(lParam);
            if ((w->Style & WS_CHILD) == 0 && w->Widget)
                w->Widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(w->Text)));
            return TRUE;
        case WM_GETTEXT:
            return CopyTextOut(w->Text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            // Bytes equal characters in Windows-1252; the terminating zero is not counted.
            return static_cast<LRESULT>(w->Text.size());
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        // WM_CLOSE would destroy the window on the platform. There is no
        // destroying here, and the program never hands it on.
        default:
            return 0;
    }
}

// Takes the procedure that SetWindowLongA gave back, so a replacement can fall through to the
// earlier behaviour; null is answered with 0.
LRESULT WINAPI CallWindowProcA(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (previous == nullptr) return 0;
    return previous(hwnd, message, wParam, lParam);
}

// Swaps one field and returns the old value. An unlisted index changes nothing and returns 0, as
// an invalid window does.
LONG_PTR WINAPI SetWindowLongA(HWND hwnd, int index, LONG_PTR newLong) {
    LogCall("SetWindowLongA " + WindowLogName(hwnd) + " " + std::to_string(index));
    StandInWindow* w = Record(hwnd);
    if (w == nullptr) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWL_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->Proc);
            // Stored in this window only; others of the same class keep their procedure.
            w->Proc = reinterpret_cast<WNDPROC>(newLong);
            break;
        case GWL_STYLE:
            previous = w->Style;
            // Setting or clearing WS_VISIBLE here does not show or hide the widget, as only the
            // record is written.
            w->Style = static_cast<DWORD>(newLong);
            break;
        case GWL_EXSTYLE:
            previous = w->ExStyle;
            w->ExStyle = static_cast<DWORD>(newLong);
            break;
        case GWL_ID:
            previous = w->Id;
            w->Id = static_cast<int>(newLong);
            break;
        case GWL_USERDATA:
            previous = w->UserData;
            w->UserData = newLong;
            break;
        default:
            break;
    }
    return previous;
}

// Reads the same five fields as SetWindowLongA, without a log entry.
LONG_PTR WINAPI GetWindowLongA(HWND hwnd, int index) {
    const StandInWindow* w = Record(hwnd);
    if (w == nullptr) return 0;
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->Proc);
        case GWL_STYLE:
            return w->Style;
        case GWL_EXSTYLE:
            return w->ExStyle;
        case GWL_ID:
            return w->Id;
        case GWL_USERDATA:
            return w->UserData;
        default:
            return 0;
    }
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Taken before delivery, so the log names the window as it was when the call was made.
    const std::string name = WindowLogName(hwnd);
    switch (message) {
        case WM_SETTEXT:
            LogCall("SetText " + name + " " + TextOfMessage(lParam));
            break;
        case WM_GETTEXT:
            LogCall("GetText " + name + " " + std::to_string(wParam));
            break;
        case EM_SETSEL:
            // Converted to int so that -1, the usual mark for the end of the text, is not logged
            // as a huge unsigned number.
            LogCall("SetSel " + name + " " + std::to_string(static_cast<int>(wParam)) + " " +
                    std::to_string(static_cast<int>(lParam)));
            break;
        case WM_SETFONT:
            LogCall("SetFont " + name);
            break;
        default:
            break;
    }
    return DeliverMessage(hwnd, message, wParam, lParam);
}
