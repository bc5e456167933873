// What a field text means: a number of minutes or a clock time. Kept apart
// from the window's side of a start so that it builds on its own.
#include <cstring>

#include "countdown/countdown.h"

namespace {

constexpr std::int32_t MsPerMinute = 60000;
constexpr std::int32_t MsPerSecond = 1000;
constexpr std::int32_t MsPerDay = 86400000;
// The longest count of minutes whose length still fits 32 bits.
constexpr std::int32_t LongestMinutes = 35791;
// Inclusive on purpose: "24:00" and "24:60" have always been taken, the
// latter as 01:00 tomorrow. Narrowing them would refuse a time that worked.
constexpr std::int32_t LargestHour = 24;
constexpr std::int32_t LargestMinute = 60;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return static_cast<std::uint32_t>(c - 'a' + 10);
}

// Each reader takes the characters from text up to end, so that a part of
// a text is read in place, however long it is.
WholeNumber HexNumber(const char* digits, const char* end) {
    std::uint32_t value = 0;
    const char* p = digits;
    for (; p != end && IsHexDigit(*p); ++p) {
        if (value > 0x0FFFFFFFu) return {static_cast<std::int32_t>(value), false};
        value = value * 16 + HexDigitValue(*p);
    }
    return {static_cast<std::int32_t>(value), p != digits && p == end};
}

WholeNumber DecimalNumber(const char* text, const char* end) {
    bool negative = false;
    if (text != end && (*text == '-' || *text == '+')) {
        negative = *text == '-';
        ++text;
    }
    std::int64_t magnitude = 0;
    const char* p = text;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        if (magnitude > 214748364) return {static_cast<std::int32_t>(magnitude), false};
        magnitude = magnitude * 10 + (*p - '0');
    }
    if (p == text || p != end) return {static_cast<std::int32_t>(magnitude), false};
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647 || value < -2147483647 - 1) return {0, false};
    return {static_cast<std::int32_t>(value), true};
}

WholeNumber WholeNumberIn(const char* text, const char* end) {
    while (text != end && *text == ' ') ++text;
    // '$' marks a hexadecimal number: "$1E" is 30 minutes. Odd in a kitchen
    // timer, but it has always been taken; keep it.
    if (text != end && *text == '$') return HexNumber(text + 1, end);
    return DecimalNumber(text, end);
}

// The part of a clock time, hours or minutes, as the number it really is.
bool ClockPartInRange(const char* partText, const char* end, std::int32_t largest, std::int32_t& value) {
    value = WholeNumberIn(partText, end).Value;
    return value >= 0 && value <= largest;
}

bool ClockTimeLengthMs(const char* fieldText, const SYSTEMTIME& now, std::int32_t& lengthMs) {
    const char* separator = std::strchr(fieldText, ':');
    if (separator == nullptr) separator = std::strchr(fieldText, '.');
    // Neither a number nor a clock time.
    if (separator == nullptr) return false;

    const char* minuteText = separator + 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    const bool hourInRange = ClockPartInRange(fieldText, separator, LargestHour, hour);
    const bool minuteInRange = ClockPartInRange(minuteText, minuteText + std::strlen(minuteText), LargestMinute, minute);
    if (!hourInRange || !minuteInRange) return false;

    lengthMs = ((hour - now.wHour) * 60 + (minute - now.wMinute)) * MsPerMinute - now.wSecond * MsPerSecond;
    if (lengthMs < 0) lengthMs += MsPerDay;
    return true;
}

}  // namespace

WholeNumber TextToWholeNumber(const char* text) { return WholeNumberIn(text, text + std::strlen(text)); }

bool CountdownLengthMs(const char* fieldText, const SYSTEMTIME& now, std::int32_t& lengthMs) {
    const WholeNumber minutes = TextToWholeNumber(fieldText);
    if (minutes.IsWholeNumber) {
        if (minutes.Value < 0 || minutes.Value > LongestMinutes) return false;
        lengthMs = minutes.Value * MsPerMinute;
        return true;
    }
    return ClockTimeLengthMs(fieldText, now, lengthMs);
}
