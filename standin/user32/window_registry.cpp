/*
 * Registers window classes, creates windows from them and carries the calls that read or change a
 * window's record. CreateWindowExA finds the class, fills a record, builds a Qt widget for it and
 * enters both in the shared WindowTable; only then can WM_CREATE reach the window procedure. Later
 * messages go through SendMessageA to the procedure stored in the record, which SetWindowLongA can
 * replace, and DefWindowProcA answers from the record's text. Windows point at their class without
 * owning it, so classes must outlive the windows made from them.
 */
#include "user32/window_registry.h"

#include <QApplication>

#include <algorithm>
#include <memory>

#include "host/platform_start.h"
#include "host/power_events.h"
#include "kernel32/call_hook.h"
#include "kernel32/text.h"
#include "user32/controls.h"
#include "user32/frame_window.h"
#include "user32/input_router.h"
#include "user32/power_broadcast.h"
#include "user32/window_activation.h"

namespace standin {

namespace {

// A class may be named by a small integer in place of a string pointer. Reading it as text would
// follow a bad address, so the number 5 becomes the name "#5".
std::string ClassNameText(LPCSTR name) {
    if (name == nullptr) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
    return name;
}

// The classes sit behind unique_ptr so that their addresses hold while the vectors grow; each
// window keeps such an address in Class.
struct Registry {
    std::vector<std::unique_ptr<WindowClass>> Predefined;
    std::vector<std::unique_ptr<WindowClass>> Registered;
    ATOM NextAtom = 0xC000;
};

// Fills in only the size and the procedure of the class record; the rest stays zero. The create
// function is what makes CreateWindowExA build a real control and not a plain widget.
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
    static Registry* registry = [] {
        auto* r = new Registry;
        r->Predefined.push_back(Predefined("EDIT", EditWindowProc, CreateEditWidget));
        r->Predefined.push_back(Predefined("BUTTON", ButtonWindowProc, CreateButtonWidget));
        r->Predefined.push_back(Predefined("STATIC", StaticWindowProc, CreateStaticWidget));
        return r;
    }();
    return *registry;
}

// A window whose creation failed goes with the children its handler made.
void DestroyWindowTree(HWND window) {
    WindowTable& r = Windows();
    std::vector<HWND> doomed;
    // Climbs from every window through its parents, so grandchildren are found as well as direct
    // children. The window itself matches at the first step and is in the list too.
    for (HWND w : r.Order) {
        for (HWND a = w; a != nullptr; a = a->Parent) {
            if (a == window) {
                doomed.push_back(w);
                break;
            }
        }
    }
    // Held as a QPointer, so that if the widget is already gone the delete below acts on null.
    QPointer<QWidget> widget = window->Widget;
    // All handles stop being valid before the widget goes, so a message sent while Qt tears it
    // down finds no window and returns 0.
    for (HWND w : doomed) ForgetWindow(w);
    delete widget.data();
    // The records are freed last, because ForgetWindow still reads them and the widgets may hold
    // their handles.
    for (HWND w : doomed) {
        r.Order.erase(std::remove(r.Order.begin(), r.Order.end(), w), r.Order.end());
        r.Windows.erase(std::remove_if(r.Windows.begin(), r.Windows.end(),
                                       [w](const auto& record) { return record.get() == w; }),
                        r.Windows.end());
    }
}

StandInWindow* Record(HWND window) { return IsWindowHandle(window) ? window : nullptr; }

}  // namespace

// Compares names without regard to case, so "edit" finds "EDIT". The result stays owned by the
// registry.
const WindowClass* FindWindowClass(std::string_view name) {
    const std::string wanted = UpperCase(name);
    const Registry& r = State();
    // The program's classes are searched first, so one registered as "BUTTON" hides the predefined
    // control of that name.
    for (const auto* list : {&r.Registered, &r.Predefined}) {
        for (const auto& cls : *list)
            if (UpperCase(cls->Name) == wanted) return cls.get();
    }
    return nullptr;
}

// Leaves the tables empty but does not reset NextAtom, so classes registered afterwards get fresh
// atoms.
void DestroyAllWindows() {
    WindowTable& t = Windows();
    // QPointers, because deleting one top-level widget may take another with it; that entry then
    // reads null and its delete does nothing.
    std::vector<QPointer<QWidget>> topLevels;
    for (HWND w : t.Order)
        if ((w->Style & WS_CHILD) == 0 && w->Widget) topLevels.emplace_back(w->Widget);
    for (HWND w : std::vector<HWND>(t.Order)) ForgetWindow(w);
    // Children go with their top-level widget.
    for (auto& widget : topLevels) delete widget.data();
    t.Order.clear();
    t.Windows.clear();
    // Cleared after the windows, whose records point at these classes.
    State().Registered.clear();
    ResetFocusAndActivation();
}

}  // namespace standin

using namespace standin;

// Returns 0 when the toolkit is not running, when the name or the procedure is missing, or when
// the program already registered the name in any case. Predefined names are not part of that
// duplicate check.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    const std::string name = windowClass ? ClassNameText(windowClass->lpszClassName) : std::string();
    LogCall([&] { return "RegisterClassExA " + name; });
    if (!ToolkitRunning() || windowClass == nullptr || name.empty() || windowClass->lpfnWndProc == nullptr) return 0;
    Registry& r = State();
    for (const auto& cls : r.Registered)
        if (UpperCase(cls->Name) == UpperCase(name)) return 0;
    auto cls = std::make_unique<WindowClass>();
    cls->Name = name;
    cls->Record = *windowClass;
    cls->Record.lpszClassName = nullptr;  // the caller's string need not stay
    r.Registered.push_back(std::move(cls));
    return r.NextAtom++;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const std::string givenClass = ClassNameText(className);
    const WindowClass* cls = FindWindowClass(givenClass);
    LogCall([&] { return "CreateWindowExA " + LogNameFor(cls, givenClass, style, menu); });
    if (!ToolkitRunning() || cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // A child must have a living parent, whose widget is used below. A top-level window may have
    // none, but the next check turns away a handle that is not valid.
    if (child && !IsWindowHandle(parent)) return nullptr;
    if (parent != nullptr && !IsWindowHandle(parent)) return nullptr;
    if (!child) WatchPowerEvents(ReportResume);

    WindowTable& r = Windows();
    auto record = std::make_unique<StandInWindow>();
    HWND window = record.get();
    window->Class = cls;
    window->Proc = cls->Record.lpfnWndProc;
    // WM_CREATE still carries the style as asked for, with WS_VISIBLE; only the record leaves it
    // out until the show at the end.
    window->Style = style & ~static_cast<DWORD>(WS_VISIBLE);  // set when first shown
    window->ExStyle = exStyle;
    // For a child the menu argument is the control's id, not a menu; a top-level window gets id 0.
    window->Id = child ? static_cast<int>(reinterpret_cast<LONG_PTR>(menu)) : 0;
    window->Parent = parent;
    window->Text = windowName ? windowName : "";
    // A default x also overrides y: x = CW_USEDEFAULT with y = 100 still places the window at 32,
    // 32. Width and height are paired in the same way below.
    if (!child && x == CW_USEDEFAULT) {
        // The platform cascades; any place on the screen will do.
        x = 32;
        y = 32;
    }
    if (!child && width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    window->X = x;
    window->Y = y;
    window->Width = width;
    window->Height = height;

    // The window is not yet in the table while its widget is built, so a message delivered to it
    // from there would return 0.
    QWidget* widget = nullptr;
    if (!child) {
        widget = CreateFrameWidget(window);
    } else if (cls->CreateWidget != nullptr) {
        widget = cls->CreateWidget(window, parent->Widget.data());
    } else {
        widget = new QWidget(parent->Widget.data());
    }
    window->Widget = widget;
    // Moving the unique_ptr does not move the record, so the handle taken from it earlier stays
    // good. The table entries must be in place before WM_CREATE, since DeliverMessage ignores
    // unknown handles.
    r.Windows.push_back(std::move(record));
    r.Order.push_back(window);
    r.Valid.insert(window);
    r.ByWidget.insert(widget, window);
    RouteInputOf(widget);
    ApplyWindowGeometry(window);
    if (!child) widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(window->Text)));

    // Filled by position: height comes before width and y before x, as CREATESTRUCTA declares
    // them. The values are those after the defaults were replaced.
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
    // A handler that answers -1 refuses the window. Any other answer, 0 included, lets it live.
    if (DeliverMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindowTree(window);
        return nullptr;
    }
    // The handler may have destroyed the windows meanwhile, so the handle is checked again before
    // the record and widget are touched.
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

// Serves windows whose text lives in the record. Messages it has no case for are answered with 0.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StandInWindow* w = Record(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_SETTEXT:
            w->Text = TextOfMessage(lParam);
            // Only a top-level window has a title to update. The text is kept in Windows-1252 and
            // converted because QString::fromStdString reads UTF-8.
            if ((w->Style & WS_CHILD) == 0 && w->Widget)
                w->Widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(w->Text)));
            return TRUE;
        case WM_GETTEXT:
            return CopyTextOut(w->Text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->Text.size());
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        // WM_CLOSE would destroy the window on the platform. There is no
        // destroying here, and the program never hands it on.
        default:
            return 0;
    }
}

// Lets a replacement procedure pass messages on to the one that SetWindowLongA returned. It calls
// the procedure directly, without checking the handle.
LRESULT WINAPI CallWindowProcA(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (previous == nullptr) return 0;
    return previous(hwnd, message, wParam, lParam);
}

// Returns the value it replaced, or 0 for an unknown window or index. A previous value of 0 looks
// the same to the caller.
LONG_PTR WINAPI SetWindowLongA(HWND hwnd, int index, LONG_PTR newLong) {
    LogCall([&] { return "SetWindowLongA " + WindowLogName(hwnd) + " " + std::to_string(index); });
    StandInWindow* w = Record(hwnd);
    if (w == nullptr) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWL_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->Proc);
            // Takes effect with the next message, since DeliverMessage reads Proc each time.
            w->Proc = reinterpret_cast<WNDPROC>(newLong);
            break;
        case GWL_STYLE:
            previous = w->Style;
            // Changes the record alone: the widget is neither shown, hidden nor restyled here.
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

// Logs four kinds of message before delivering them, so calls made by the handler come later in
// the log. Other messages are delivered without an entry.
LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            LogCall([&] { return "SetText " + WindowLogName(hwnd) + " " + TextOfMessage(lParam); });
            break;
        case WM_GETTEXT:
            LogCall([&] { return "GetText " + WindowLogName(hwnd) + " " + std::to_string(wParam); });
            break;
        case EM_SETSEL:
            LogCall([&] {
                // The casts to int keep negative positions readable: a selection from 0 to -1 is
                // logged as "0 -1".
                return "SetSel " + WindowLogName(hwnd) + " " + std::to_string(static_cast<int>(wParam)) + " " +
                       std::to_string(static_cast<int>(lParam));
            });
            break;
        case WM_SETFONT:
            LogCall([&] { return "SetFont " + WindowLogName(hwnd); });
            break;
        default:
            break;
    }
    return DeliverMessage(hwnd, message, wParam, lParam);
}
