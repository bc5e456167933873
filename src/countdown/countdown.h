// What a countdown does: start, show the time left, ring at the end.
#pragma once

#include <cstdint>

#include "countdown/program_state.h"

struct WholeNumber {
    std::int32_t Value;
    bool IsWholeNumber;
};

// A decimal number with an optional sign, or '$' and hexadecimal digits,
// after leading blanks. On failure Value holds the digits read before the
// fault, without sign.
WholeNumber TextToWholeNumber(const char* text);

// How long from the reading to the alarm for a field text of any length;
// false for wrong input.
bool CountdownLengthMs(const char* fieldText, const SYSTEMTIME& now, std::int32_t& lengthMs);

void StartCountdown();
// Adds the countdown's notification icon; whether the shell holds it now,
// added or there already.
bool ShowTrayIcon();
void ShowInputError();

// Writes "noch: " and the minutes left into text (at least 32 bytes).
void FormatRemainingTime(std::int64_t remainingMs, char* text);
void ToggleRemainingView();

// The countdown's timer stood still while the machine slept, the tick
// count did not: a timer that is still set is set anew for what the tick
// count says is left. Nothing happens without one.
void CatchUpAfterSleep();

void HandleCountdownTimer(HWND window);
void FinishCountdown();
