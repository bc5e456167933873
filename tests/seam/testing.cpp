#include "testing.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <utility>

#include "call_log.h"
#include "user32/desktop_resources.h"
#include "kernel32/clock.h"
#include "kernel32/process.h"
#include "user32/controls.h"
#include "gdi32/gdi_objects.h"
#include "user32/keyboard.h"
#include "user32/message_queue.h"
#include "user32/timers.h"
#include "shell32/notify_icon.h"
#include "user32/power_broadcast.h"
#include "winmm/play_sound.h"
#include "winmm/sound_output.h"
#include "winmm/sound_reset.h"
#include "kernel32/text.h"
#include "user32/window_activation.h"
#include "user32/window_handles.h"
#include "user32/window_registry.h"

namespace standin::testing {

namespace {

// Ignores case, and names of different length are never equal. The casts matter because toupper is
// undefined for negative char values.
bool SameClassName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// Where a key goes: the focus, or the active window when nothing has it.
QWidget* KeyTarget() {
    HWND target = GetFocus();
    if (target == nullptr) target = ActiveTopLevel();
    return WidgetOf(target);
}

void SendKeyStroke(const KeyStroke& stroke) {
    QWidget* target = KeyTarget();
    if (target == nullptr) return;
    QKeyEvent press(QEvent::KeyPress, stroke.Key, stroke.Modifiers, stroke.Text);
    QCoreApplication::sendEvent(target, &press);
    // The press may have moved the focus or closed the window, so the target is looked up again.
    // The release goes to whatever has the focus now, or nowhere.
    if (QWidget* still = KeyTarget()) {
        QKeyEvent release(QEvent::KeyRelease, stroke.Key, stroke.Modifiers, stroke.Text);
        QCoreApplication::sendEvent(still, &release);
    }
}

void SendClick(QWidget* widget, QPoint position) {
    const QPointF local(position);
    const QPointF global(widget->mapToGlobal(position));
    // Qt wants the buttons held after the event: the left one for the press, none for the release.
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

void Reset() {
    ProcessPendingMessages();
    DestroyAllWindows();
    RemoveAllNotifyIcons();
    SetNotifyShellRunning(true);
    ResetTimers();
    ResetMessageQueue();
    ResetComposition();
    // Comes after the windows and icons are gone, because starting empties the log and so drops
    // what their removal recorded.
    StartCallLog();
    ResetSound();
    SetProcessCommandLine({});
    ClearScreenSizeOverride();
    // The third field is the day of the week, 5 for Friday; the day of the month, 18, follows it.
    SetLocalTime(SYSTEMTIME{2026, 12, 5, 18, 14, 30, 20, 0});
    if (QCoreApplication::instance() != nullptr) {
        // processEvents does not carry out deferred deletions, so widgets given to deleteLater
        // have to be flushed by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void SetLocalTime(const SYSTEMTIME& time) { SetTestLocalTime(time); }

void SetLocalTime(WORD hour, WORD minute, WORD second, WORD milliseconds) {
    SetTestTimeOfDay(hour, minute, second, milliseconds);
}

void AdvanceTime(std::uint32_t milliseconds) { AdvanceTestClock(milliseconds); }

void UseRealClock() { UseHostClock(); }

void SleepAndResume(std::uint32_t milliseconds) {
    // The clock moves first, so a program that reads the time when it handles the resume sees the
    // time after the sleep.
    SleepTestClock(milliseconds);
    ReportResume();
}

bool ProcessPendingMessages() {
    for (;;) {
        // Done again on each turn, because handling a message can give the toolkit new events, and
        // these can queue further messages.
        PumpToolkitEvents();
        MSG msg{};
        switch (FetchMessage(msg, false)) {
            case Fetched::Quit:
                return false;
            case Fetched::Nothing:
                return true;
            case Fetched::Message:
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                break;
        }
    }
}

bool QuitPosted() { return QuitWasPosted(); }

int QuitExitCode() { return QuitCode(); }

// The messages are processed after each character, so a change of focus caused by one character
// decides where the next one goes. The cast keeps codes from 0x80 up positive: 0xFC arrives as
// 252, not -4.
void TypeText(std::string_view cp1252Text) {
    for (char c : cp1252Text) {
        SendKeyStroke(KeyStrokeForCharacter(static_cast<unsigned char>(c)));
        ProcessPendingMessages();
    }
}

void PressKey(int virtualKey, unsigned modifiers) {
    SendKeyStroke(KeyStrokeForVirtualKey(virtualKey, modifiers));
    ProcessPendingMessages();
}

void ClickButton(HWND button) {
    // A handle whose widget is not a push button gets no click and raises no failure, so a test
    // has to check the effect.
    if (auto* widget = qobject_cast<QPushButton*>(WidgetOf(button))) SendClick(widget, widget->rect().center());
    ProcessPendingMessages();
}

void ClickIntoInactiveWindow(HWND window) {
    // What the toolkit still has to say about activation comes first, so
    // that the window stays inactive until the click.
    ProcessPendingMessages();
    QWidget* widget = WidgetOf(window);
    if (widget != nullptr) {
        ForgetActivation();
        // Into the client area's middle, on whatever child lies there.
        const QPoint middle = widget->rect().center();
        QWidget* target = widget->childAt(middle);
        if (target == nullptr) target = widget;
        // The middle is in the window's coordinates and must be turned into the target's. For a
        // window middle of (100, 60) and a direct child at (80, 50) the click lands at (20, 10) in
        // the child.
        SendClick(target, target->mapFrom(widget, middle));
    }
    ProcessPendingMessages();
}

void ReportTrayMouse(HWND owner, UINT iconId, UINT mouseMessage) {
    ReportNotifyIconMouse(owner, iconId, mouseMessage);
    ProcessPendingMessages();
}

void CloseWindowFromFrame(HWND window) {
    // Also takes a child's handle, as the top-level window is looked up first. close() sends a
    // close event, which the window may refuse, so it can still be there afterwards.
    if (QWidget* widget = WidgetOf(TopLevelOf(window))) widget->close();
    ProcessPendingMessages();
}

void PasteFromContextMenu(HWND edit, std::string_view cp1252Text) {
    SetClipboardText(cp1252Text);
    // The handle is checked before its Class is read. For another kind of window nothing is
    // pasted, but the clipboard has been changed all the same.
    if (IsWindowHandle(edit) && edit->Class == FindWindowClass("EDIT")) {
        QMenu* menu = CreateEditContextMenu(edit);
        // The menu is never shown: its entries carry their message number as data, and the one for
        // WM_PASTE is triggered directly.
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == WM_PASTE) action->trigger();
        delete menu;
    }
    ProcessPendingMessages();
}

void SetClipboardText(std::string_view cp1252Text) {
    if (QGuiApplication::clipboard() != nullptr)
        QGuiApplication::clipboard()->setText(QString::fromStdString(Cp1252ToUtf8(cp1252Text)));
}

void SetScreenSize(int width, int height) { OverrideScreenSize(width, height); }

void SetCommandLine(std::string_view commandLine) { SetProcessCommandLine(commandLine); }

// An empty class or window name matches every window. The class is compared without regard to
// case, the title exactly, and the oldest match wins.
HWND FindTopLevelWindow(std::string_view className, std::string_view windowName) {
    for (HWND w : WindowsInCreationOrder()) {
        if ((w->Style & WS_CHILD) != 0) continue;
        if (!className.empty() && !SameClassName(w->Class->Name, className)) continue;
        if (!windowName.empty() && WindowTextOf(w) != windowName) continue;
        return w;
    }
    return nullptr;
}

// Direct children only: grandchildren are left out, and so is a window that has this Parent but
// not the WS_CHILD style.
std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND w : WindowsInCreationOrder())
        if (w->Parent == parent && (w->Style & WS_CHILD) != 0) children.push_back(w);
    return children;
}

WindowInfo DescribeWindow(HWND window) {
    WindowInfo info;
    // A handle that is no longer valid gives the default values, so an empty ClassName tells a
    // test that the window is gone.
    if (!IsWindowHandle(window)) return info;
    info.ClassName = window->Class->Name;
    info.Text = WindowTextOf(window);
    info.Style = window->Style;
    info.ExStyle = window->ExStyle;
    info.Id = window->Id;
    info.Parent = window->Parent;
    info.X = window->X;
    info.Y = window->Y;
    info.Width = window->Width;
    info.Height = window->Height;
    info.Visible = IsWindowVisible(window) != FALSE;
    // Both must agree: the style the program set and the Qt flag that really keeps the widget on
    // top. A window without a widget is not topmost.
    info.TopMost = (window->ExStyle & WS_EX_TOPMOST) != 0 && window->Widget &&
                   (window->Widget->windowFlags() & Qt::WindowStaysOnTopHint);
    info.Font = window->Font;
    info.ClassIcon = window->Class->Record.hIcon;
    return info;
}

std::string WindowText(HWND window) { return WindowTextOf(window); }

HWND FocusWindow() { return GetFocus(); }

HWND ActiveWindow() { return ActiveTopLevel(); }

Selection EditSelection(HWND edit) {
    const EditRange range = EditSelectionOf(edit);
    return {range.Start, range.End};
}

std::vector<TimerInfo> Timers() { return TimerList(); }

std::vector<TrayIconInfo> TrayIcons() { return NotifyIconList(); }

void SetShellRunning(bool running) { SetNotifyShellRunning(running); }

int BeepCount() { return BeepsSounded(); }

void OnSoundStart(std::function<void()> observer) { SetSoundStartObserver(std::move(observer)); }

// The qualification is needed in these four functions: a bare CallLog() would find this function
// itself and recurse without end.
const std::vector<std::string>& CallLog() { return standin::CallLog(); }

void ClearCallLog() { standin::ClearCallLog(); }

void StartCallLog() { standin::StartCallLog(); }

void StopCallLog() { standin::StopCallLog(); }

}  // namespace standin::testing
