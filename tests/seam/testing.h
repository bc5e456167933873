// The stand-in's test seam: not part of the Win32 subset. Tests use it to
// set the clock, fire timers without waiting, type and click as a user
// would, and look at what the program did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "user32/keyboard.h"
#include "user32/timers.h"
#include "shell32/notify_icon.h"
#include "win32.h"

namespace standin::testing {

// Destroys every window, class, timer, queued message and icon, clears the
// beeps and the command line, starts the call log afresh, and puts the
// clock back to the fixed test time 2026-12-18 14:30:20.000. Call before
// each program test.
void Reset();

// --- Clock -------------------------------------------------------------
// Once set, the local clock, the monotonic clock timers run on and the
// tick count are the test's: all stand still until AdvanceTime moves them
// together. SetLocalTime sets the local clock alone, as a clock set by
// hand or a new time zone does.
void SetLocalTime(const SYSTEMTIME& time);
void SetLocalTime(WORD hour, WORD minute, WORD second, WORD milliseconds = 0);
void AdvanceTime(std::uint32_t milliseconds);
// Back to the host's clocks.
void UseRealClock();
// The machine asleep for a while, then woken: the local clock and the
// tick count move on, timers stand still, and the system's resume is
// posted to every top-level window as after a real suspend.
void SleepAndResume(std::uint32_t milliseconds);

// --- Messages ----------------------------------------------------------
// Fetches, translates and dispatches every queued message and every timer
// that is due by the clock, as the message loop would, until none is left.
// Returns false if a quit message was posted (which stays for the loop).
bool ProcessPendingMessages();
bool QuitPosted();
int QuitExitCode();

// --- Input, as a user makes it ------------------------------------------
// Each character is a key press on the focused window: WM_KEYDOWN queued,
// the character given by TranslateMessage (Windows-1252 code). Processes
// the messages afterwards.
void TypeText(std::string_view cp1252Text);
// A key press without a character of its own or with modifiers: Delete,
// arrows, Home, End, Shift+Insert, Ctrl+V, Tab, Enter, Esc, Alt+F4.
using Modifier = KeyModifier;
using enum KeyModifier;
void PressKey(int virtualKey, unsigned modifiers = NoModifier);
// A left click on a button control.
void ClickButton(HWND button);
// A mouse press and release inside a window while it is not the active one.
void ClickIntoInactiveWindow(HWND window);
// The shell reporting a mouse message over a notification icon.
void ReportTrayMouse(HWND owner, UINT iconId, UINT mouseMessage);
// The close box (or Alt+F4 from the window manager).
void CloseWindowFromFrame(HWND window);
// Paste from the field's context menu: no WM_CHAR, the filter sees nothing.
void PasteFromContextMenu(HWND edit, std::string_view cp1252Text);
void SetClipboardText(std::string_view cp1252Text);

// --- Screen and command line -----------------------------------------------
void SetScreenSize(int width, int height);
void SetCommandLine(std::string_view commandLine);

// --- Inspection -----------------------------------------------------------
struct WindowInfo {
    std::string ClassName;
    std::string Text;      // Windows-1252
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int Id = 0;
    HWND Parent = nullptr;
    int X = 0, Y = 0, Width = 0, Height = 0;  // as the program set them
    bool Visible = false;  // the window and all its parents shown
    bool TopMost = false;
    HFONT Font = nullptr;
    HICON ClassIcon = nullptr;
};
HWND FindTopLevelWindow(std::string_view className, std::string_view windowName);
std::vector<HWND> ChildWindows(HWND parent);  // in creation order
WindowInfo DescribeWindow(HWND window);
std::string WindowText(HWND window);
HWND FocusWindow();
HWND ActiveWindow();
struct Selection {
    int Start = 0, End = 0;
};
Selection EditSelection(HWND edit);

using TimerInfo = TimerSnapshot;
std::vector<TimerInfo> Timers();

using TrayIconInfo = NotifyIconRecord;
std::vector<TrayIconInfo> TrayIcons();
// The shell that holds the icons: while it is not running every icon
// operation fails; stopping it loses every icon, as a shell that ends does.
// It says nothing when it starts again: a test sends "TaskbarCreated".
void SetShellRunning(bool running);

int BeepCount();

// --- Call log ---------------------------------------------------------------
// Kept only in tests, from Reset on (or StartCallLog); stopped by
// StopCallLog. One line per platform operation the program made, in order:
//   "GetLocalTime"
//   "GetTickCount"
//   "ShowWindow WndClass 0"           window, command
//   "SetTimer WndClass 2 300000"      window, id, interval as passed
//   "KillTimer WndClass 2"
//   "SetFocus EDIT#1"
//   "Shell_NotifyIconA 0 WndClass 1"  message, hWnd, uID of the record
//   "SetText STATIC#1 Fertig"         WM_SETTEXT through SendMessageA
//   "GetText EDIT#1 10"               WM_GETTEXT through SendMessageA
//   "MessageBeep 32"
//   "RedrawWindow WndClass 389"       window, flags
//   "PlaySoundA klang 262148"         name, flags
//   "PlaySoundA memory 4"             an image in memory, flags
//   "FindResourceA klang SOUND"       name, type as passed ("#n" for numbers)
//   "LoadResource KLANG SOUND"        the found resource ("0" for none);
//                                     also LockResource, SizeofResource
//   "mciSendCommandA 0 2051 8704"     device, message, flags
//   "PostQuitMessage 0"
// Windows appear as their class (top-level) or class#id (child).
const std::vector<std::string>& CallLog();
void ClearCallLog();
void StartCallLog();
void StopCallLog();

// --- Sound -------------------------------------------------------------
// Runs once each time the sound output has opened its device and is about
// to write the first samples, on the thread that plays (the program's).
void OnSoundStart(std::function<void()> observer);

}  // namespace standin::testing
