// How a sound's channels are laid onto a device's: by place, and mixed
// where the device has fewer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "standin/winmm/channel_mix.h"

namespace {

using standin::ChannelMix;
using standin::Speaker;
using enum standin::Speaker;

// The square root of one half: a channel scaled by it carries half its power.
constexpr double Half = 0.7071067811865476;

struct MixCase {
    const char* Name;
    std::vector<Speaker> From;
    std::vector<Speaker> To;
    std::vector<std::vector<double>> Gains;  // device channel × sound channel
    // True where each device channel takes at most one sound channel at gain 1 and the rest at 0.
    // Silent device channels and dropped sound channels do not spoil it; a fractional gain does.
    bool PlainCopy;
};
// GoogleTest finds this overload by the argument's type and names a failing case with it instead
// of dumping the struct's bytes.
void PrintTo(const MixCase& mix, std::ostream* out) { *out << mix.Name; }

class ChannelMixTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(ChannelMixTest, FeedsEachDeviceChannelFromTheSameOrTheNearestPlaces) {
    const MixCase& mix = GetParam();
    const ChannelMix channels(mix.From, mix.To);
    ASSERT_EQ(channels.Inputs(), static_cast<int>(mix.From.size()));
    ASSERT_EQ(channels.Outputs(), static_cast<int>(mix.To.size()));
    // Checked with ASSERT before the loops, since they index Gains by device channel.
    ASSERT_EQ(mix.Gains.size(), mix.To.size());
    for (std::size_t out = 0; out < mix.To.size(); ++out)
        for (std::size_t in = 0; in < mix.From.size(); ++in)
            EXPECT_NEAR(channels.Gain(static_cast<int>(out), static_cast<int>(in)), mix.Gains[out][in], 1e-9)
                << "device channel " << out << " from sound channel " << in;
    EXPECT_EQ(channels.IsPlainCopy(), mix.PlainCopy);
}

// About 0.414. A side takes its front at that gain and the centre and its rear at 0.7071 × 0.414 =
// 0.293 each; the three add up to 1, so full-scale input on all of them cannot exceed full scale.
const double Side51 = 1 / (1 + 2 * Half);  // a side of five point one on two

// Read a row as one device channel and a column as one sound channel. In the first case the third
// row has its 1 in column 4, so device channel 2 plays sound channel 4. In the seven point one
// case, sound channels 6 and 7 go into the front pair at 0.7071 / 1.7071 = 0.414, beside the
// front's own 0.586, while channels 4 and 5 pass unmixed.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ChannelMixTest,
    ::testing::Values(
        MixCase{"WaveFivePointOneOntoAlsas", standin::WaveFileLayout(6), standin::AlsaDeviceLayout(6),
                {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1},
                 {0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}},
                true},
        MixCase{"FivePointOneOntoStereo", standin::WaveFileLayout(6), standin::AlsaDeviceLayout(2),
                {{Side51, 0, Half * Side51, 0, Half * Side51, 0}, {0, Side51, Half * Side51, 0, 0, Half * Side51}},
                false},
        MixCase{"SevenPointOneOntoFivePointOne", standin::WaveFileLayout(8), standin::AlsaDeviceLayout(6),
                {{1 / (1 + Half), 0, 0, 0, 0, 0, Half / (1 + Half), 0},
                 {0, 1 / (1 + Half), 0, 0, 0, 0, 0, Half / (1 + Half)},
                 {0, 0, 0, 0, 1, 0, 0, 0},
                 {0, 0, 0, 0, 0, 1, 0, 0},
                 {0, 0, 1, 0, 0, 0, 0, 0},
                 {0, 0, 0, 1, 0, 0, 0, 0}},
                false},
        MixCase{"MonoOntoStereo", standin::WaveFileLayout(1), standin::AlsaDeviceLayout(2), {{1}, {1}}, true},
        MixCase{"MonoOntoFivePointOne", {Mono}, standin::AlsaDeviceLayout(6), {{1}, {1}, {0}, {0}, {0}, {0}}, true},
        MixCase{"MonoOntoACentre", {Mono}, {FrontCenter, LowFrequency}, {{1}, {0}}, true},
        // One channel is mono whatever place a file's mask names for it.
        MixCase{"FrontCentreAloneOntoStereo", {FrontCenter}, standin::AlsaDeviceLayout(2), {{1}, {1}}, true},
        MixCase{"FrontCentreAloneOntoFivePointOne", {FrontCenter}, standin::AlsaDeviceLayout(6),
                {{1}, {1}, {0}, {0}, {0}, {0}}, true},
        MixCase{"RearLeftAloneOntoStereo", {RearLeft}, {FrontLeft, FrontRight}, {{1}, {1}}, true},
        MixCase{"StereoOntoMono", {FrontLeft, FrontRight}, {Mono}, {{0.5, 0.5}}, false},
        MixCase{"StereoOntoFivePointOne", {FrontLeft, FrontRight}, standin::AlsaDeviceLayout(6),
                {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, true},
        MixCase{"CentreOntoStereo", {FrontLeft, FrontRight, FrontCenter}, {FrontLeft, FrontRight},
                {{1 / (1 + Half), 0, Half / (1 + Half)}, {0, 1 / (1 + Half), Half / (1 + Half)}}, false},
        // Without a speaker of its own, LFE is left out, as a card's mixer does.
        MixCase{"LowFrequencyOntoStereo", {FrontLeft, FrontRight, LowFrequency}, {FrontLeft, FrontRight},
                {{1, 0, 0}, {0, 1, 0}}, true},
        // Places that are not known keep their number.
        MixCase{"UnknownPlacesOfTheSameCount", {Unknown, Unknown, Unknown}, standin::AlsaDeviceLayout(3),
                {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true},
        MixCase{"UnknownPlacesOntoFewer", {Unknown, Unknown, Unknown}, {FrontLeft, FrontRight},
                {{1, 0, 0}, {0, 1, 0}}, true}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// Apply takes a count of frames, not of samples: the six values in loud are three stereo frames
// and give three mono samples.
TEST(ChannelMixSamplesTest, MixesWithoutWrappingAndCopiesExactly) {
    const ChannelMix down({FrontLeft, FrontRight}, {Mono});
    const std::int16_t loud[] = {32767, 32767, -32768, -32768, 1000, -1000};
    std::int16_t mono[3] = {};
    down.Apply(loud, 3, mono);
    // The sum 32767 + 32767 = 65534 does not fit into 16 bits, so it must be halved in a wider
    // type. The lower limit is tried the same way, and 1000 with -1000 cancels to 0.
    EXPECT_EQ(mono[0], 32767);
    EXPECT_EQ(mono[1], -32768);
    EXPECT_EQ(mono[2], 0);

    const ChannelMix reorder(standin::WaveFileLayout(6), standin::AlsaDeviceLayout(6));
    // A reordering is a plain copy in the sense of the gains but not an identity, because channels
    // change places. IsIdentity holds below for stereo onto stereo, where they do not.
    EXPECT_FALSE(reorder.IsIdentity());
    // The second frame has the same numbers negated, so a mistake in stepping from frame to frame
    // shows up as a wrong sign. Each frame turns 1 2 3 4 5 6 into 1 2 5 6 3 4.
    const std::int32_t wave[] = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
    std::int32_t alsa[12] = {};
    reorder.Apply(wave, 2, alsa);
    EXPECT_EQ(std::vector<std::int32_t>(alsa, alsa + 12),
              (std::vector<std::int32_t>{1, 2, 5, 6, 3, 4, -1, -2, -5, -6, -3, -4}));

    const ChannelMix same(standin::WaveFileLayout(2), standin::AlsaDeviceLayout(2));
    EXPECT_TRUE(same.IsIdentity());
    const float up[] = {0.25f, -1.5f};
    float stereo[4] = {};
    // Floats pass through unclamped: -1.5 lies outside full scale and still arrives exactly, on
    // both sides.
    ChannelMix({Mono}, {FrontLeft, FrontRight}).Apply(up, 2, stereo);
    EXPECT_EQ(std::vector<float>(stereo, stereo + 4), (std::vector<float>{0.25f, 0.25f, -1.5f, -1.5f}));
}

}  // namespace
