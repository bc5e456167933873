// user32: windows, messages and timers, focus and activation, the
// controls, the keyboard, icons, cursors and the screen's size.
#pragma once

#include "windef.h"

// One queued message as the loop passes it along. Hand the same MSG to TranslateMessage that
// GetMessageA filled, since a copy built by hand lacks the characters in lPrivate.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    // The stand-in's own: the Windows-1252 characters a WM_KEYDOWN stands
    // for, read by TranslateMessage: the first in the low byte, a second
    // (an accent that found nothing to sit on, then the key's own) in the
    // next; 0 for none; with the top bit set, an accent that waits.
    DWORD lPrivate;
};
using LPMSG = MSG*;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    // Each window copies this pointer when it is created, so replacing a window's procedure later
    // leaves its class and its sister windows alone.
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    // Either a string or a small integer in the pointer's place; test with IS_INTRESOURCE before
    // reading it as text.
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// What WM_CREATE carries in lParam
struct CREATESTRUCTA {
    // Keep the order of the fields: CreateWindowExA fills them by position, and swapping cy with
    // cx or y with x would still compile.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_MOUSEACTIVATE 0x0021
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
// The four SYS key messages lie 4 above their plain forms: WM_KEYDOWN 0x0100 gives 0x0104, WM_CHAR
// 0x0102 gives 0x0106.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
// Each button has three numbers in a row, for down, up and double click.
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_POWERBROADCAST 0x0218
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// Numbers from here to 0x7FFF are for a window class's own messages.
#define WM_USER 0x0400

// Control messages and notifications
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1

#define BM_CLICK 0x00F5

// Notification codes travel in the high word of WM_COMMAND's wParam, with the control's id in the
// low word. EN_CHANGE from control 1 arrives as 0x03000001.
#define BN_CLICKED 0

#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501

// What WM_POWERBROADCAST reports in wParam
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012

// What WM_MOUSEACTIVATE answers
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

#define HTCLIENT 1

// Compare after masking wParam with 0xFFF0, because the system uses the low four bits of
// WM_SYSCOMMAND's wParam itself.
#define SC_CLOSE 0xF060

// Window styles
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_CLIENTEDGE 0x00000200L

#define WS_OVERLAPPED 0x00000000L
// The bit that decides how a window is made: with it, the menu argument is an id and a valid
// parent is required.
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
// Two bits, WS_BORDER and WS_DLGFRAME together. Compare against the whole value, since a window
// with only a border also gives a nonzero AND.
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Shares its bit with WS_MAXIMIZEBOX, as WS_GROUP does with WS_MINIMIZEBOX. Which one is meant
// depends on whether the window is a control or has a frame.
#define WS_TABSTOP 0x00010000L
#define WS_GROUP 0x00020000L
#define WS_POPUP 0x80000000L
#define WS_MINIMIZE 0x20000000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L

// Control styles
#define ES_LEFT 0x0000L
#define ES_NOHIDESEL 0x0100L
#define ES_AUTOHSCROLL 0x0080L

#define BS_PUSHBUTTON 0x00000000L

// The alignments are values, not separate flags: left is 0 and cannot be found with a bit test.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

// The lowest int there is, so ordinary negative coordinates are not mistaken for it.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// The indexes are negative because the platform uses those from 0 up for a window's extra bytes.
#define GWL_WNDPROC (-4)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// RedrawWindow acts on this flag, RDW_UPDATENOW and RDW_ERASENOW; it does not test the other two.
// 0x0101 marks the widget for update and then paints it before returning.
#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define COLOR_INACTIVEBORDER 11

#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L

#define IDOK 1

// Virtual keys
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The keypad digits follow in order, so 5 is 0x65.
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// The function keys are consecutive too: F4 is 0x70 + 3 = 0x73.
#define VK_F1 0x70
#define VK_F4 0x73
// The characters on the OEM keys depend on the keyboard layout, so do not derive text from these
// codes.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Pointer-wide on 64-bit hosts, as the platform's SetWindowLongPtrA is, so
// that a window procedure fits.
LONG_PTR WINAPI SetWindowLongA(HWND hwnd, int index, LONG_PTR newLong);
LONG_PTR WINAPI GetWindowLongA(HWND hwnd, int index);
// Returns the window procedure's answer, so the handler has run to its end by then.
LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A message number of the range 0xC000 to 0xFFFF that every program asking
// for the same name gets; 0 on failure.
UINT WINAPI RegisterWindowMessageA(LPCSTR name);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);
BOOL WINAPI ShowWindow(HWND hwnd, int command);
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetFocus();
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI GetWindowRect(HWND hwnd, RECT* rect);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* updateRect, HRGN updateRegion, UINT flags);
int WINAPI GetSystemMetrics(int index);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI MessageBeep(UINT type);
int WINAPI MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type);
