#include <cstring>

#include "countdown/countdown.h"

namespace {

constexpr std::int32_t MsPerMinute = 60000;
constexpr std::int32_t MsPerSecond = 1000;
constexpr std::int32_t MsPerDay = 86400000;
// The longest count of minutes whose length still fits 32 bits.
constexpr std::int32_t LongestMinutes = 35791;
constexpr std::int32_t LargestHour = 24;
constexpr std::int32_t LargestMinute = 60;
constexpr WPARAM FieldTextLimit = 10;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return static_cast<std::uint32_t>(c - 'a' + 10);
}

WholeNumber HexNumber(const char* digits) {
    std::uint32_t value = 0;
    const char* p = digits;
    for (; IsHexDigit(*p); ++p) {
        if (value > 0x0FFFFFFFu) return {static_cast<std::int32_t>(value), false};
        value = value * 16 + HexDigitValue(*p);
    }
    const bool complete = p != digits && *p == '\0';
    return {static_cast<std::int32_t>(value), complete};
}

WholeNumber DecimalNumber(const char* text) {
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    std::int64_t magnitude = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (magnitude > 214748364) return {static_cast<std::int32_t>(magnitude), false};
        magnitude = magnitude * 10 + (*p - '0');
    }
    if (p == text || *p != '\0') return {static_cast<std::int32_t>(magnitude), false};
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647 || value < -2147483647 - 1) return {0, false};
    return {static_cast<std::int32_t>(value), true};
}

// The part of a clock time, hours or minutes, as the number it really is.
bool ClockPartInRange(const char* partText, std::int32_t largest, std::int32_t& value) {
    value = TextToWholeNumber(partText).Value;
    return value >= 0 && value <= largest;
}

bool ClockTimeLengthMs(const char* fieldText, const SYSTEMTIME& now, std::int32_t& lengthMs) {
    const char* separator = std::strchr(fieldText, ':');
    if (separator == nullptr) separator = std::strchr(fieldText, '.');
    // Neither a number nor a clock time.
    if (separator == nullptr) return false;

    char hourText[16] = {};
    std::memcpy(hourText, fieldText, static_cast<std::size_t>(separator - fieldText));
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    const bool hourInRange = ClockPartInRange(hourText, LargestHour, hour);
    const bool minuteInRange = ClockPartInRange(separator + 1, LargestMinute, minute);
    if (!hourInRange || !minuteInRange) return false;

    lengthMs = ((hour - now.wHour) * 60 + (minute - now.wMinute)) * MsPerMinute - now.wSecond * MsPerSecond;
    if (lengthMs < 0) lengthMs += MsPerDay;
    return true;
}

}  // namespace

WholeNumber TextToWholeNumber(const char* text) {
    while (*text == ' ') ++text;
    if (*text == '$') return HexNumber(text + 1);
    return DecimalNumber(text);
}

bool CountdownLengthMs(const char* fieldText, const SYSTEMTIME& now, std::int32_t& lengthMs) {
    const WholeNumber minutes = TextToWholeNumber(fieldText);
    if (minutes.IsWholeNumber) {
        if (minutes.Value < 0 || minutes.Value > LongestMinutes) return false;
        lengthMs = minutes.Value * MsPerMinute;
        return true;
    }
    return ClockTimeLengthMs(fieldText, now, lengthMs);
}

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
