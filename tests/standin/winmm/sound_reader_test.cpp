// Sounds read through libsndfile in their own depth, with their channels'
// places, from files and from memory.
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "sound_device.h"
#include "standin/winmm/sound_reader.h"

namespace {

using standin::SampleDepth;
using standin::SoundReader;
using standin::Speaker;

// Writes short sounds to disk with the base fixture's WriteSound, opens them through SoundReader
// and compares the samples, depth and speaker layout that come back. Tone supplies the samples to
// write, Bytes turns a written file into an image for OpenMemory, and ReadAll drains an open
// reader. ReadAll begins wherever the reader stands, so a test that wants a given frame must call
// Seek first.
class SoundReaderTest : public SoundDeviceTest {
protected:
    // The samples are interleaved: 100 frames of 6 channels give 600 values. The sine runs on from
    // one value to the next, and its peak of 0.5 is half of full scale.
    std::vector<double> Tone(int frames, int channels) {
        std::vector<double> samples;
        for (int i = 0; i < frames * channels; ++i) samples.push_back(0.5 * std::sin(i * 0.05));
        return samples;
    }

    // The stream buffer iterators skip no whitespace, and the string takes its length from the
    // range, so zero bytes inside the file are kept. A file that cannot be opened gives an empty
    // string.
    std::string Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Read counts frames while the vectors count samples, hence the factor of Channels. Only the
    // frames reported are appended, so a short last chunk adds nothing left over from the one
    // before; 0 frames ends the loop.
    std::vector<std::int16_t> ReadAll(SoundReader& sound) {
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> chunk(500 * static_cast<std::size_t>(sound.Channels()));
        while (const std::size_t frames = sound.Read(chunk.data(), 500))
            all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames) * sound.Channels());
        return all;
    }
};

// libsndfile cannot seek in GSM 6.10 at all.
TEST_F(SoundReaderTest, PlaysASoundThatCannotSeekFromItsStartAndAgainFromAnyFrame) {
    // GSM 6.10 in a wave file is packed in blocks of 320 samples, so 3200 frames fill ten blocks
    // exactly and no padding blurs the length checked below.
    const auto path = WriteSound("gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, Tone(3200, 1));
    const std::string image = Bytes(path);
    auto failure = SoundReader::Failure::None;
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "from memory" : "from the file");
        // The image is declared outside the loop and so outlives the reader that is given a
        // pointer into it.
        auto sound = inMemory ? SoundReader::OpenMemory(reinterpret_cast<const unsigned char*>(image.data()), image.size())
                              : SoundReader::OpenFile(path.c_str(), failure);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->Depth(), SampleDepth::Int16);
        ASSERT_TRUE(sound->Seek(0));
        const std::vector<std::int16_t> first = ReadAll(*sound);
        ASSERT_EQ(first.size(), 3200u);
        // A reader that gave only silence would satisfy every comparison below, so silence is
        // ruled out here.
        EXPECT_NE(first, std::vector<std::int16_t>(3200, 0));

        // ReadAll has left the reader at the end, so this seek has to go backwards.
        ASSERT_TRUE(sound->Seek(0));
        EXPECT_EQ(ReadAll(*sound), first);
        // Frame 1234 lies inside a block: three blocks end at 960, which leaves 274 frames of the
        // fourth to pass over. 1966 frames remain to be read.
        ASSERT_TRUE(sound->Seek(1234));
        EXPECT_EQ(ReadAll(*sound), std::vector<std::int16_t>(first.begin() + 1234, first.end()));
        EXPECT_FALSE(sound->Seek(3201));
    }
}

// The depth follows the encoding, not the container: 8-bit and A-law sounds are widened to Int16,
// doubles come as Float, and 24 bits stay Int24 in both wave and FLAC. Only the depth is checked;
// no samples are read.
TEST_F(SoundReaderTest, ReadsEachKindInItsOwnDepth) {
    struct Kind {
        int Format;
        SampleDepth Depth;
    };
    auto failure = SoundReader::Failure::None;
    for (const Kind& kind : {Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_U8, SampleDepth::Int16},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_16, SampleDepth::Int16},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_ALAW, SampleDepth::Int16},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_24, SampleDepth::Int24},
                             Kind{SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SampleDepth::Int24},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_PCM_32, SampleDepth::Int32},
                             Kind{SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, SampleDepth::Float},
                             Kind{SF_FORMAT_WAV | SF_FORMAT_DOUBLE, SampleDepth::Float},
                             Kind{SF_FORMAT_OGG | SF_FORMAT_VORBIS, SampleDepth::Float}}) {
        const auto path = WriteSound("sound-" + std::to_string(kind.Format), kind.Format, 44100, 1, Tone(1000, 1));
        const auto sound = SoundReader::OpenFile(path.c_str(), failure);
        ASSERT_TRUE(sound) << std::hex << kind.Format;
        EXPECT_EQ(sound->Depth(), kind.Depth) << std::hex << kind.Format;
    }
}

// Where the file names places, those decide the layout; otherwise the channel count does. One
// channel shows the difference: unnamed it is Mono, named as centre it is FrontCenter.
TEST_F(SoundReaderTest, KnowsWhereEachChannelIsMeantToBeHeard) {
    struct Layout {
        int Format;
        int Channels;
        std::vector<int> Places;  // as written; none: the file names none
        std::vector<Speaker> Expected;
    };
    using enum standin::Speaker;
    auto failure = SoundReader::Failure::None;
    for (const Layout& layout :
         {Layout{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {}, {Mono}},
          Layout{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, {}, {FrontLeft, FrontRight}},
          Layout{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, {},
                 {FrontLeft, FrontRight, FrontCenter, LowFrequency, RearLeft, RearRight}},
          // A wave file names its front speakers left, right and centre.
          Layout{SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 4,
                 {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT},
                 {FrontLeft, FrontRight, SideLeft, SideRight}},
          Layout{SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 3, {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_LFE},
                 {FrontLeft, FrontRight, LowFrequency}},
          Layout{SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 1, {SF_CHANNEL_MAP_CENTER}, {FrontCenter}}}) {
        // Every layout is written under the same name. The reader lives only for one pass of the
        // loop, so it is gone before the next sound is written.
        const auto path = WriteSound("layout.wav", layout.Format, 8000, layout.Channels, Tone(100, layout.Channels),
                                     layout.Places);
        const auto sound = SoundReader::OpenFile(path.c_str(), failure);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->Layout(), layout.Expected) << layout.Channels << " channels";
    }
}

}  // namespace
