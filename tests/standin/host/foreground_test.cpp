// The foreground rule's comparison of the X server's input times.
#include <gtest/gtest.h>

#include <cstdint>

#include "standin/host/foreground.h"

namespace {

// Tests how two 32-bit millisecond times are compared. Each row holds the last input on the
// device, the program's own last input and the expected verdict; the single parameterised test
// hands the pair to UsedElsewhereSince, and the row's name becomes the test's name.
struct InputTimes {
    const char* Name;
    std::uint32_t LastDeviceInput;
    std::uint32_t LastProgramInput;
    bool Elsewhere;
};

void PrintTo(const InputTimes& c, std::ostream* out) { *out << c.Name; }

class ForegroundRuleTest : public ::testing::TestWithParam<InputTimes> {};

TEST_P(ForegroundRuleTest, InputElsewhereIsInputAfterTheProgramsOwnAndItsKeysRelease) {
    const InputTimes& c = GetParam();
    EXPECT_EQ(standin::UsedElsewhereSince(c.LastDeviceInput, c.LastProgramInput), c.Elsewhere);
}

// Gaps have to be taken modulo 2^32: 0x00000100 - 0xFFFFFF00 is 512 ms, still a key's release,
// while 0x00010000 gives 65792 ms and counts. In the last row the program's time is the later by
// 272 ms, which must not read as a huge unsigned gap.
INSTANTIATE_TEST_SUITE_P(
    Times, ForegroundRuleTest,
    ::testing::Values(InputTimes{"TheProgramsOwn", 5000000, 5000000, false},
                      // Started, then nothing: the start counts as the program's.
                      InputTimes{"BeforeTheProgramStarted", 4990000, 5000000, false},
                      InputTimes{"AKeysReleaseAfterItsPress", 5000900, 5000000, false},
                      InputTimes{"JustBeyondARelease", 5001001, 5000000, true},
                      InputTimes{"TypingElsewhereAMinuteLater", 5060000, 5000000, true},
                      // The server's time wraps after 49.7 days.
                      InputTimes{"AReleaseAcrossTheWrap", 0x00000100, 0xFFFFFF00, false},
                      InputTimes{"TypingElsewhereAcrossTheWrap", 0x00010000, 0xFFFFFF00, true},
                      InputTimes{"TheProgramsOwnJustAfterTheWrap", 0xFFFFFF00, 0x00000010, false}),
    [](const ::testing::TestParamInfo<InputTimes>& c) { return std::string(c.param.Name); });

}  // namespace
