// Any text into the field-text reader. What it takes for a whole number is
// what the C library reads from the same text, and what it accepts as a
// countdown is a length that the countdown can hold, ending at a whole
// minute for a clock time.
#include <cerrno>
#include <cctype>

#include "countdown/countdown.h"
#include "fuzz_support.h"

namespace {

constexpr std::int64_t MsPerMinute = 60000;
constexpr std::int64_t LongestMinutes = 35791;
// 24:60 read just after midnight.
constexpr std::int64_t LongestClockTimeMs = 90000000;

// The reader's number, read independently: blanks, then a sign and decimal
// digits or '$' and hexadecimal digits, nothing else, within 32 bits.
bool LibraryNumber(const char* text, std::int32_t& value) {
    while (*text == ' ') ++text;
    const bool hex = *text == '$';
    const char* digits = hex ? text + 1 : text;
    // strtoll would also skip white space, and strtoull take a sign or "0x".
    if (*digits == '\0' || std::isspace(static_cast<unsigned char>(*digits))) return false;
    if (hex && (!std::isxdigit(static_cast<unsigned char>(*digits)) || std::strpbrk(digits, "xX") != nullptr)) return false;
    char* end = nullptr;
    errno = 0;
    if (hex) {
        const unsigned long long number = std::strtoull(digits, &end, 16);
        if (errno != 0 || *end != '\0' || number > 0xFFFFFFFFull) return false;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
        return true;
    }
    const long long number = std::strtoll(digits, &end, 10);
    if (errno != 0 || *end != '\0' || number > INT32_MAX || number < INT32_MIN) return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

void CheckWholeNumber(const char* text) {
    const WholeNumber number = TextToWholeNumber(text);
    std::int32_t expected = 0;
    const bool isNumber = LibraryNumber(text, expected);
    if (number.IsWholeNumber != isNumber) FuzzFault("whole number or not, unlike the C library", text);
    if (isNumber && number.Value != expected) FuzzFault("a whole number other than the C library's", text);
}

SYSTEMTIME ClockAt(WORD hour, WORD minute, WORD second) {
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 18;
    now.wHour = hour;
    now.wMinute = minute;
    now.wSecond = second;
    return now;
}

void CheckCountdownLength(const char* text, const SYSTEMTIME& now) {
    constexpr std::int32_t Untouched = -12345;
    std::int32_t lengthMs = Untouched;
    if (!CountdownLengthMs(text, now, lengthMs)) {
        if (lengthMs != Untouched) FuzzFault("a rejected text wrote a length", text);
        return;
    }
    const WholeNumber minutes = TextToWholeNumber(text);
    if (minutes.IsWholeNumber) {
        if (minutes.Value < 0 || minutes.Value > LongestMinutes) FuzzFault("minutes beyond a countdown accepted", text);
        if (lengthMs != minutes.Value * MsPerMinute) FuzzFault("a length that is not the minutes", text);
        return;
    }
    if (lengthMs < 0 || lengthMs > LongestClockTimeMs) FuzzFault("a clock time's length out of range", text);
    const std::int64_t alarmMs = now.wSecond * 1000 + lengthMs;
    if (alarmMs % MsPerMinute != 0) FuzzFault("a clock time that does not ring at a whole minute", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzText input = TextFromInput(data, size);
    const char* text = input.Text.get();
    CheckWholeNumber(text);
    for (const SYSTEMTIME& now : {ClockAt(14, 30, 20), ClockAt(0, 0, 0), ClockAt(23, 59, 59)}) {
        CheckCountdownLength(text, now);
    }
    return 0;
}
