#include "countdown/countdown.h"

namespace {

constexpr WPARAM FieldTextLimit = 10;

}  // namespace

void ShowInputError() {
    SetControlText(Program.StatusLabel, "falsche Eingabe");
    MessageBeep(MB_ICONQUESTION);
    Program.ErrorShown = true;
}

void StartCountdown() {
    if (Program.CountdownRunning) {
        ShowWindow(Program.MainWindow, SW_HIDE);
        Program.WindowShown = false;
        return;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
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
    Program.DurationMs = lengthMs;
    ShowWindow(Program.MainWindow, SW_HIDE);
    SetTimer(Program.MainWindow, CountdownTimerId, static_cast<UINT>(Program.DurationMs), nullptr);
    Program.TrayIconRecord.hWnd = Program.MainWindow;
    Shell_NotifyIconA(NIM_ADD, &Program.TrayIconRecord);
    SetControlText(Program.StatusLabel, "Tockmar l\xE4uft");
    Program.WindowShown = false;
}
