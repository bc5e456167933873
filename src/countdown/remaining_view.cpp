/*
 * Switches the main window between hidden and shown with the time left written on it.
 * ToggleRemainingView picks the side by Program.WindowShown, so code that shows or hides the
 * window must keep that flag in step. The time left is DurationMs minus CountdownElapsedMs, worded
 * by FormatRemainingTime.
 */
#include <cstring>

#include "countdown/countdown.h"

namespace {

constexpr std::int64_t MsPerMinute = 60000;

// Returns the address of the terminator it wrote, so the next append overwrites it and the pieces
// join up.
char* AppendText(char* end, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(end, text, length + 1);
    return end + length;
}

char* AppendDecimal(char* end, unsigned value) {
    char digits[12];
    int count = 0;
    // Digits come out lowest first and are copied back reversed; the do-while makes 0 yield "0".
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) *end++ = digits[--count];
    *end = '\0';
    return end;
}

void HideMainWindow() {
    ShowWindow(Program.MainWindow, SW_HIDE);
    Program.WindowShown = false;
}

void ShowRemainingTime() {
    SetControlText(Program.StartButton, "weiter");
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    FormatRemainingTime(Program.DurationMs - CountdownElapsedMs(now), text);
    SetControlText(Program.RemainingLabel, text);
    ShowWindow(Program.MainWindow, SW_SHOWNORMAL);
    Program.WindowShown = true;
    SetFocus(Program.InputField);
}

}  // namespace

// 5400000 ms gives 91 minutes, "noch: 1:31"; anything under 60000 ms gives 1, "noch: < 1".
void FormatRemainingTime(std::int64_t remainingMs, char* text) {
    // Whole minutes left, plus one: the minute that is running counts.
    std::int64_t minuteCount = remainingMs / MsPerMinute + 1;
    // Overdue by two minutes or more: nothing is left, not a negative count.
    if (minuteCount < 0) minuteCount = 0;
    const auto hours = static_cast<unsigned>(minuteCount / 60);
    const auto minutes = static_cast<unsigned>(minuteCount % 60);

    char* end = AppendText(text, "noch: ");
    if (hours > 0) {
        end = AppendDecimal(end, hours);
        end = AppendText(end, ":");
        if (minutes < 10) end = AppendText(end, "0");
        AppendDecimal(end, minutes);
    } else if (minutes == 1) {
        AppendText(end, "< 1");
    } else {
        AppendDecimal(end, minutes);
    }
}

void ToggleRemainingView() {
    if (Program.WindowShown) {
        HideMainWindow();
    } else {
        ShowRemainingTime();
    }
}
