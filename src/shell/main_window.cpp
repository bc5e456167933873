#include <cstdlib>
#include <cstring>

#include "countdown/countdown.h"
#include "shell/shell.h"

namespace {

constexpr DWORD ControlStyle = WS_CHILD | WS_VISIBLE;

HWND CreateControl(HWND parent, DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width,
                   int height, UINT_PTR id) {
    return CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent, reinterpret_cast<HMENU>(id),
                           Program.MainWindowClass.hInstance, nullptr);
}

void CentreOnScreen(HWND window) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(window, screenWidth / 2 - MainWindowWidth / 2, screenHeight / 2 - MainWindowHeight / 2, MainWindowWidth,
               MainWindowHeight, -1);
}

void GiveStatusLabelItsFont() {
    Program.LabelFont = CreateFontA(-16, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (Program.LabelFont != nullptr) {
        SendMessageA(Program.StatusLabel, WM_SETFONT, reinterpret_cast<WPARAM>(Program.LabelFont), 1);
    }
}

// The argument is taken whole, however long: it can be no longer than the
// line it comes from.
void TakeSoundFileFromCommandLine() {
    const char* commandLine = GetCommandLineA();
    Program.SoundFile = static_cast<char*>(std::malloc(std::strlen(commandLine) + 1));
    if (Program.SoundFile != nullptr) CommandLineArgument(commandLine, 1, Program.SoundFile);
}

LRESULT OnCreate(HWND hwnd) {
    CentreOnScreen(hwnd);
    Program.InputField =
        CreateControl(hwnd, WS_EX_CLIENTEDGE, "EDIT", "5", ControlStyle | ES_NOHIDESEL, 10, 15, 60, 20, InputFieldId);
    SetFocus(Program.InputField);
    // Past the end of "5", so the first key typed replaces it.
    SendMessageA(Program.InputField, EM_SETSEL, 0, 10);
    Program.StartButton =
        CreateControl(hwnd, WS_EX_CLIENTEDGE, "BUTTON", "&Start", ControlStyle | BS_PUSHBUTTON, 100, 15, 50, 20, StartButtonId);
    Program.StatusLabel = CreateControl(hwnd, 0, "STATIC", "", ControlStyle | SS_CENTER, 10, 45, 150, 30, StatusLabelId);
    Program.RemainingLabel = CreateControl(hwnd, 0, "STATIC", "", ControlStyle | SS_CENTER, 10, 70, 150, 30, RemainingLabelId);
    GiveStatusLabelItsFont();
    TakeSoundFileFromCommandLine();
    Program.PreviousInputProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(Program.InputField, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(InputFilterProc)));
    Program.ErrorShown = false;
    Program.CountdownRunning = false;
    Program.WindowShown = true;
    return 0;
}

void OnCommand(WPARAM wParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == StartButtonId) StartCountdown();
}

void OnTrayCallback(LPARAM lParam) {
    if (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP) ToggleRemainingView();
}

// A shell that has started again holds none of the icons it had: the
// countdown's comes back, or, failing that, the window it stood for.
void OnTaskbarCreated() {
    if (!Program.TrayIconWanted || ShowTrayIcon()) return;
    if (!Program.WindowShown) ToggleRemainingView();
}

// Every power event is answered TRUE, as the platform expects.
LRESULT OnPowerBroadcast(WPARAM event) {
    if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) CatchUpAfterSleep();
    return TRUE;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_CLOSE:
        QuitProgram();
        return 0;
    case WM_MOUSEACTIVATE:
        SetFocus(Program.InputField);
        return 0;
    case WM_COMMAND:
        OnCommand(wParam);
        return 0;
    case WM_TIMER:
        // The alarm takes the icon away.
        Program.TrayIconWanted = false;
        HandleCountdownTimer(hwnd);
        return 0;
    case TrayCallbackMessage:
        OnTrayCallback(lParam);
        return 0;
    case WM_POWERBROADCAST:
        return OnPowerBroadcast(wParam);
    default:
        // A registered number, so not a case of its own.
        if (message == Program.TaskbarCreatedMessage && message != 0) {
            OnTaskbarCreated();
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
