#include "countdown/countdown.h"
#include "shell/shell.h"

namespace {

constexpr BYTE BackspaceKey = 8;
constexpr BYTE EnterKey = 13;
constexpr BYTE EscapeKey = 27;

bool IsEditingKey(BYTE code) { return code == BackspaceKey || code == '.' || code == ':' || (code >= '0' && code <= '9'); }

// An edit during a countdown offers a new start; the old one rings unless
// that start replaces it.
void OnEditingKey(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (Program.CountdownRunning) {
        Program.CountdownRunning = false;
        // "Start" without the ampersand of "&Start": after an edit no letter
        // is marked. Both texts have always been shown; do not unify them.
        SetControlText(Program.StartButton, "Start");
        SetControlText(Program.StatusLabel, "");
        SetControlText(Program.RemainingLabel, "");
    }
    CallWindowProcA(Program.PreviousInputProc, hwnd, WM_CHAR, wParam, lParam);
    if (Program.ErrorShown) {
        Program.ErrorShown = false;
        SetControlText(Program.StatusLabel, "");
    }
}

}  // namespace

LRESULT CALLBACK InputFilterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return CallWindowProcA(Program.PreviousInputProc, hwnd, message, wParam, lParam);
    const auto code = static_cast<BYTE>(wParam);
    if (code == EnterKey) {
        StartCountdown();
    } else if (code == EscapeKey) {
        QuitProgram();
    } else if (IsEditingKey(code)) {
        OnEditingKey(hwnd, wParam, lParam);
    }
    // Every other character is dropped: the field never sees it.
    return 0;
}
