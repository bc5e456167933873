// The committed resource files: their formats, and what the chime and the
// icon hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "resources_support.h"

namespace {

using resources_test::Bytes;
using resources_test::Little;
using resources_test::ReadResource;
using resources_test::Text;

struct Field {
    const char* Name;
    std::size_t Offset;
    std::size_t Width;
    std::uint32_t Value;
};

// A wrong field does not stop the loop, so one run names every one that differs. Callers assert
// the file's size first, which keeps the offsets inside it.
void ExpectFields(const Bytes& bytes, const std::vector<Field>& fields) {
    for (const Field& field : fields)
        EXPECT_EQ(Little(bytes, field.Offset, field.Width), field.Value) << field.Name << " at " << field.Offset;
}

// --- The chime ---------------------------------------------------------------

constexpr double Rate = 11025;
// One byte per sample: the 16690 bytes of the file less its 44 of header.
constexpr std::size_t SampleCount = 16646;

// Each test reads the file afresh. The helpers take times in seconds, turn them into sample
// positions with At and measure the distance from 128, the byte that stands for silence.
class Chime : public testing::Test {
protected:
    void SetUp() override {
        File = ReadResource("klang.wav");
        // A failed assertion here keeps the test body from running, and the helpers rely on that:
        // they index Samples without checking.
        ASSERT_EQ(File.size(), 16690u);
        Samples.assign(File.begin() + 44, File.end());
    }

    // Cuts off the fraction: 0.41 s is 4520.25 samples and gives 4520.
    static std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * Rate); }

    // Distance from the rest level 128, the loudest in [from, to) seconds.
    int Loudest(double from, double to) const {
        int loudest = 0;
        for (std::size_t i = At(from); i < At(to); ++i) loudest = std::max(loudest, std::abs(Samples[i] - 128));
        return loudest;
    }

    // Power at one frequency over [from, to) seconds, Hann-windowed (Goertzel).
    double Power(double frequency, double from, double to) const {
        // The window divides by count - 1, so a range needs at least two samples. The result grows
        // with the count, so powers are comparable only between ranges of equal length.
        const std::size_t first = At(from), count = At(to) - At(from);
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / Rate);
        double previous = 0, beforePrevious = 0;
        for (std::size_t n = 0; n < count; ++n) {
            // The weight falls to 0 at both ends of the range, which keeps a strong tone from
            // spilling into the frequencies around it; 616 and 780 Hz sound at once in part of the
            // chime.
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count - 1));
            const double x = (Samples[first + n] - 128.0) * window;
            // A step needs just the last two values, so one frequency costs a single pass. For 780
            // Hz the coefficient is about 1.806.
            const double current = x + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    }

    // The frequency of most power in [low, high] Hz over [from, to) seconds.
    double StrongestFrequency(double low, double high, double from, double to) const {
        // Starting at -1 lets the first frequency take the lead even in silence, where its power
        // is 0. On a tie the lower frequency stays.
        double best = low, bestPower = -1;
        for (double f = low; f <= high; f += 1) {
            const double power = Power(f, from, to);
            if (power > bestPower) bestPower = power, best = f;
        }
        return best;
    }

    Bytes File;
    std::vector<unsigned char> Samples;
};

TEST_F(Chime, HeaderIsPlainEightBitMonoPcm) {
    EXPECT_EQ(Text(File, 0, 4), "RIFF");
    EXPECT_EQ(Text(File, 8, 4), "WAVE");
    EXPECT_EQ(Text(File, 12, 4), "fmt ");
    EXPECT_EQ(Text(File, 36, 4), "data");
    // The RIFF size leaves out the file's first 8 bytes: 16690 - 8 = 16682. With one channel of
    // one byte, bytes per second equal samples per second.
    ExpectFields(File, {
                           {"RIFF size", 4, 4, 16682},
                           {"fmt size", 16, 4, 16},
                           {"format tag", 20, 2, 1},
                           {"channels", 22, 2, 1},
                           {"samples per second", 24, 4, 11025},
                           {"bytes per second", 28, 4, 11025},
                           {"block align", 32, 2, 1},
                           {"bits per sample", 34, 2, 8},
                           {"data size", 40, 4, SampleCount},
                       });
    // The data chunk ends the file: nothing after it, not even a pad byte.
    EXPECT_EQ(44 + Little(File, 40, 4), File.size());
}

TEST_F(Chime, LastsOnePointFiftyOneSeconds) {
    // 16646 / 11025 = 1.50984 s, about 0.00016 from 1.51 and inside the 0.0005 allowed.
    EXPECT_NEAR(static_cast<double>(Samples.size()) / Rate, 1.51, 0.0005);
}

TEST_F(Chime, FirstToneIsNearSevenHundredEightyHertz) {
    // The range skips the strike itself and ends before the second tone comes in at 0.41 s.
    EXPECT_NEAR(StrongestFrequency(400, 1400, 0.05, 0.40), 780, 25);
}

TEST_F(Chime, SecondToneNearSixHundredSixteenHertzStartsAtZeroPointFortyOne) {
    // Only after 0.41 s is there a tone around 616 Hz, and it is the lower
    // of the two that sound from then on.
    const double before = Power(616, 0.20, 0.405);
    // Both ranges hold 2260 samples, which makes the two powers comparable, and they leave out the
    // 10 ms around the strike.
    const double after = Power(616, 0.415, 0.62);
    EXPECT_GT(after, 20 * before);
    EXPECT_NEAR(StrongestFrequency(400, 700, 0.45, 0.85), 616, 25);
    // While the first still sounds.
    EXPECT_NEAR(StrongestFrequency(700, 1000, 0.45, 0.85), 780, 25);
    // It is struck: the level jumps at 0.41 s.
    EXPECT_GT(Loudest(0.410, 0.440), 2 * Loudest(0.380, 0.409));
}

TEST_F(Chime, StrikesAreLoudAndDecay) {
    EXPECT_GE(Loudest(0.0, 0.05), 85) << "first strike near full level";
    EXPECT_GE(Loudest(0.41, 0.46), 110) << "second strike at full level";
    EXPECT_LT(Loudest(0.30, 0.40), Loudest(0.0, 0.10) / 2);
    EXPECT_LT(Loudest(1.00, 1.10), Loudest(0.41, 0.51) / 4);
}

TEST_F(Chime, StartsAndEndsNearSilence) {
    EXPECT_LE(Loudest(0.0, 0.003), 3);
    // 1.5098 s falls on sample 16645, the last one, which this range leaves out; the check of
    // Samples.back() covers it more strictly.
    EXPECT_LE(Loudest(1.46, 1.5098), 4);
    // No click: the last sample is at rest.
    EXPECT_LE(std::abs(Samples.back() - 128), 1);
}

TEST_F(Chime, NeverClipsAndHasNoOffset) {
    // A peak may touch full scale; a run of samples stuck there is clipping.
    for (std::size_t i = 1; i < Samples.size(); ++i) {
        // Two neighbours at the same extreme are needed, so a single 0 or 255 passes. The loop
        // starts at 1 because it looks back one sample.
        const bool railed = (Samples[i] == 0 || Samples[i] == 255) && Samples[i] == Samples[i - 1];
        ASSERT_FALSE(railed) << "clipped at sample " << i;
    }
    double sum = 0;
    for (unsigned char s : Samples) sum += s;
    EXPECT_NEAR(sum / static_cast<double>(Samples.size()), 128.0, 0.5);
}

// --- The icon --------------------------------------------------------------

constexpr std::array<std::array<unsigned char, 3>, 16> VgaPalette{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};  // red, green, blue

// 40 bytes of header, 16 palette entries of 4, 32 rows of 16 bytes of colour and 32 rows of 4
// bytes of mask: 40 + 64 + 512 + 128 = 744.
constexpr std::uint32_t ImageBytes = 744;

class IconImage : public testing::Test {
protected:
    void SetUp() override { Image = ReadResource("tock32_image.bin"); ASSERT_EQ(Image.size(), ImageBytes); }

    // Rows counted from the top, as the picture is seen.
    unsigned ColourIndex(int row, int column) const {
        // Rows are stored from the bottom up and two pixels share a byte, the left one in the high
        // half. Row 8, column 15 is the low half of byte 104 + 23 * 16 + 7 = 479.
        const unsigned char pair = Image[104 + (31 - row) * 16 + column / 2];
        return column % 2 == 0 ? pair >> 4 : pair & 0x0Fu;
    }
    // A set bit means clear. The mask starts at 616, after the colours, with eight pixels to a
    // byte and the leftmost in the highest bit; row 0 starts at 616 + 31 * 4 = 740.
    bool Transparent(int row, int column) const {
        return (Image[616 + (31 - row) * 4 + column / 8] & (0x80 >> (column % 8))) != 0;
    }

    Bytes Image;
};

TEST_F(IconImage, HeaderDescribesThirtyTwoSquareSixteenColours) {
    // The height counts the picture and the mask together, 32 + 32, and the image size their
    // bytes, 512 + 128 = 640.
    ExpectFields(Image, {
                            {"header size", 0, 4, 40},
                            {"width", 4, 4, 32},
                            {"height of image and mask", 8, 4, 64},
                            {"planes", 12, 2, 1},
                            {"bit count", 14, 2, 4},
                            {"compression", 16, 4, 0},
                            {"image size", 20, 4, 640},
                            {"x resolution", 24, 4, 0},
                            {"y resolution", 28, 4, 0},
                            {"colours used", 32, 4, 0},
                            {"colours important", 36, 4, 0},
                        });
}

TEST_F(IconImage, PaletteIsTheVgaPaletteAsBlueGreenRedZero) {
    for (std::size_t i = 0; i < VgaPalette.size(); ++i) {
        // The file holds blue first and VgaPalette red first, so the table's indices run 2, 1, 0.
        // Entry 1, dark red, is 00 00 80 00 at offset 44.
        const std::size_t at = 40 + 4 * i;
        EXPECT_EQ(Image[at + 0], VgaPalette[i][2]) << "blue of " << i;
        EXPECT_EQ(Image[at + 1], VgaPalette[i][1]) << "green of " << i;
        EXPECT_EQ(Image[at + 2], VgaPalette[i][0]) << "red of " << i;
        EXPECT_EQ(Image[at + 3], 0) << "fourth byte of " << i;
    }
}

TEST_F(IconImage, TransparentPixelsAndColours) {
    const std::set<unsigned> allowed{0, 1, 3, 7, 8, 15};  // black, dark red, olive, silver, grey, white
    std::set<unsigned> used;
    int transparent = 0;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            if (Transparent(row, column)) {
                ++transparent;
                // Under a set mask bit the colour is combined with the screen by exclusive or, so
                // an index other than 0 would tint the background.
                EXPECT_EQ(ColourIndex(row, column), 0u) << "transparent pixel " << row << "," << column;
            } else {
                used.insert(ColourIndex(row, column));
            }
        }
    EXPECT_EQ(transparent, 554);
    EXPECT_EQ(used, allowed);
}

TEST_F(IconImage, IsAnHourglassStandingUpright) {
    // The corners are clear, the upper bulb's middle is black, the waist
    // is narrower than both bulbs, and sand lies at the bottom.
    EXPECT_TRUE(Transparent(0, 0) && Transparent(0, 31) && Transparent(31, 0) && Transparent(31, 31));
    EXPECT_EQ(ColourIndex(8, 15), 0u);
    // Index 0 is also what clear pixels hold, so it takes both checks to show that this one is
    // black.
    EXPECT_FALSE(Transparent(8, 15));
    auto opaqueWidth = [&](int row) {
        int count = 0;
        for (int column = 7; column < 25; ++column) count += Transparent(row, column) ? 0 : 1;
        return count;
    };
    // At most 18 columns are counted, and 18 / 4 is 4 in whole numbers, so the waist can be no
    // wider than 3.
    EXPECT_LT(opaqueWidth(15), opaqueWidth(6) / 4);
    EXPECT_LT(opaqueWidth(16), opaqueWidth(25) / 4);
    const std::set<unsigned> sand{7, 8, 15};
    EXPECT_TRUE(sand.count(ColourIndex(26, 15)) == 1);
}

TEST(IconGroup, NamesImageOneOfSevenHundredFortyFourBytes) {
    const Bytes group = ReadResource("tock32_group.bin");
    ASSERT_EQ(group.size(), 20u);
    ExpectFields(group, {
                            {"reserved", 0, 2, 0},
                            {"type", 2, 2, 1},
                            {"count", 4, 2, 1},
                            {"width", 6, 1, 32},
                            {"height", 7, 1, 32},
                            {"colour count", 8, 1, 16},
                            {"reserved", 9, 1, 0},
                            {"planes", 10, 2, 0},
                            {"bits per pixel", 12, 2, 0},
                            {"bytes in the image", 14, 4, ImageBytes},
                            {"image id", 18, 2, 1},
                        });
}

TEST(IconFile, IsTheGroupsDirectoryWithAnOffsetThenTheImage) {
    const Bytes ico = ReadResource("tock32.ico");
    const Bytes group = ReadResource("tock32_group.bin");
    const Bytes image = ReadResource("tock32_image.bin");
    ASSERT_EQ(ico.size(), 766u);
    // The two directories match up to byte 18; there the group ends in a 2-byte id where the file
    // has a 4-byte offset. That makes 22 bytes before the image, and 22 + 744 = 766.
    EXPECT_EQ(Bytes(ico.begin(), ico.begin() + 18), Bytes(group.begin(), group.begin() + 18));
    EXPECT_EQ(Little(ico, 18, 4), 22u);
    EXPECT_EQ(Bytes(ico.begin() + 22, ico.end()), image);
}

// --- The manifest ----------------------------------------------------------

TEST(Manifest, IsElevenCrLfLinesOfUtf8WithoutBom) {
    const Bytes manifest = ReadResource("tockmar.manifest");
    EXPECT_EQ(manifest.size(), 577u);
    const std::string text(manifest.begin(), manifest.end());
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << "starts with the declaration, no byte-order mark";

    const std::vector<std::string> expected{
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
        R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
        R"(<assemblyIdentity version="1.6.0.0" processorArchitecture="X86" name="Morlin Tutorials.Morlin Tutorials.Sample Code" type="win32"/>)",
        R"(<description>Sample Code</description>)",
        R"(<dependency>)",
        R"(    <dependentAssembly>)",
        R"(        <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="X86" publicKeyToken="6595b64144ccf1df" language="*" />)",
        R"(    </dependentAssembly>)",
        R"(</dependency>)",
        R"(</assembly>)",
        "",
    };
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only CR and LF together end a line, so a lone one stays in its line for the last loop to
    // find. Text after the final pair is not collected, hence the check that start has reached the
    // end.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << line;
}

}  // namespace
