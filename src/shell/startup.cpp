/*
 * Brings the program up, runs its message loop and ends it. StartUp completes the window class and
 * tray icon record in the shared Program state before it registers the class and creates the
 * window, because WM_CREATE is handled inside CreateWindowExA and already reads that state.
 * QuitProgram posts the quit message that makes RunMessageLoop return.
 */
#include <cstring>

#include "countdown/program_state.h"
#include "shell/shell.h"

namespace {

// The tip is copied whole, zero padding included.
const char TrayTip[64] = "Tockmar l\xE4uft";

void CompleteMainWindowClass(HINSTANCE instance) {
    Program.MainWindowClass.lpfnWndProc = MainWindowProc;
    Program.MainWindowClass.hInstance = instance;
    Program.MainWindowClass.hIcon = LoadIconA(instance, IconResourceName);
    Program.MainWindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
}

void FillTrayIconRecord(HINSTANCE instance) {
    Program.TrayIconRecord.cbSize = NOTIFYICONDATAA_V1_SIZE;
    Program.TrayIconRecord.uID = TrayIconId;
    Program.TrayIconRecord.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    Program.TrayIconRecord.uCallbackMessage = TrayCallbackMessage;
    Program.TrayIconRecord.hIcon = LoadIconA(instance, IconResourceName);
    std::memcpy(Program.TrayIconRecord.szTip, TrayTip, sizeof TrayTip);
}

}  // namespace

bool StartUp() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    CompleteMainWindowClass(instance);
    FillTrayIconRecord(instance);
    // A failed registration gives 0, which MainWindowProc explicitly refuses to match.
    Program.TaskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    if (RegisterClassExA(&Program.MainWindowClass) == 0) return false;
    // Program.MainWindow is assigned only after WM_CREATE has been handled, so code run from there
    // must use its own hwnd.
    Program.MainWindow = CreateWindowExA(WS_EX_TOPMOST, MainWindowClassName, MainWindowCaption,
                                         WS_VISIBLE | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                                         MainWindowWidth, MainWindowHeight, nullptr, nullptr, instance, nullptr);
    return Program.MainWindow != nullptr;
}

int RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // GetMessageA returned 0 for WM_QUIT, whose wParam is the value given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

int TockmarMain() {
    // Without a window nothing could ever end the loop: say so and stop.
    if (!StartUp()) {
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // two f's would become part of it.
        MessageBoxA(nullptr, "Das Fenster kann nicht ge\xF6" "ffnet werden.", "Tockmar", MB_OK | MB_ICONERROR);
        return 1;
    }
    return RunMessageLoop();
}

void QuitProgram() {
    // Cleared first, so a TaskbarCreated message still in the queue does not bring the icon back.
    Program.TrayIconWanted = false;
    Shell_NotifyIconA(NIM_DELETE, &Program.TrayIconRecord);
    PostQuitMessage(0);
}
