#include "countdown/countdown.h"
#include "sound/chime.h"

// Shown, then restored, and the timer killed here and again in
// FinishCountdown: the sequence the shell and the tests have always seen.
// The second of each does no harm (killing a dead timer just fails), so
// leave it.
void HandleCountdownTimer(HWND window) {
    ShowWindow(window, SW_SHOWNORMAL);
    Program.WindowShown = true;
    KillTimer(window, CountdownTimerId);
    ShowWindow(window, SW_RESTORE);
    FinishCountdown();
}

void FinishCountdown() {
    static const char DoneText[11] = "Fertig";
    KillTimer(Program.MainWindow, CountdownTimerId);
    SetControlText(Program.StartButton, "&Start");
    SetControlText(Program.RemainingLabel, "");
    SetFocus(Program.InputField);
    SetControlText(Program.StatusLabel, DoneText);
    Shell_NotifyIconA(NIM_DELETE, &Program.TrayIconRecord);
    // Nothing is painted while the chime plays: the window is drawn first.
    RedrawWindow(Program.MainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The chime plays to its end; only then is the countdown over.
    PlayChime(Program.SoundFile);
    Program.CountdownRunning = false;
}
