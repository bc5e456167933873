#include "countdown/countdown.h"

namespace {

constexpr WPARAM FieldTextLimit = 10;

// The window hides only while an icon is there to bring it back.
void HideBehindTrayIcon() {
    if (!ShowTrayIcon()) return;
    ShowWindow(Program.MainWindow, SW_HIDE);
    Program.WindowShown = false;
}

}  // namespace

bool ShowTrayIcon() {
    // An add fails as well for an icon that is there already; changing it
    // to what it is tells the two apart.
    return Shell_NotifyIconA(NIM_ADD, &Program.TrayIconRecord) != FALSE ||
           Shell_NotifyIconA(NIM_MODIFY, &Program.TrayIconRecord) != FALSE;
}

void ShowInputError() {
    SetControlText(Program.StatusLabel, "falsche Eingabe");
    MessageBeep(MB_ICONQUESTION);
    Program.ErrorShown = true;
}

void StartCountdown() {
    if (Program.CountdownRunning) {
        HideBehindTrayIcon();
        return;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    const DWORD startTicks = GetTickCount();
    char fieldText[11] = {};
    SendMessageA(Program.InputField, WM_GETTEXT, FieldTextLimit, reinterpret_cast<LPARAM>(fieldText));

    std::int32_t lengthMs = 0;
    // A rejected text leaves the running countdown's times as they are.
    if (!CountdownLengthMs(fieldText, now, lengthMs)) {
        ShowInputError();
        return;
    }

    Program.CountdownRunning = true;
    Program.StartTimeMs = TimeOfDayMs(now);
    Program.StartDay = DayNumber(now);
    Program.StartTicks = startTicks;
    Program.DurationMs = lengthMs;
    SetTimer(Program.MainWindow, CountdownTimerId, static_cast<UINT>(Program.DurationMs), nullptr);
    Program.TrayIconRecord.hWnd = Program.MainWindow;
    Program.TrayIconWanted = true;
    HideBehindTrayIcon();
    SetControlText(Program.StatusLabel, "Tockmar l\xE4uft");
}
