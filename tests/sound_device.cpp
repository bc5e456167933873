/*
 * Gives sound tests a default ALSA device that records what is played into a file, and the sound
 * files and sample values to test with. SetUp makes a temporary directory and points ALSA at a
 * configuration there; played sound then ends up in the file that RecordedBytes and Recorded read.
 * The write functions put sound files into the same directory through libsndfile, or plain bytes
 * for files of the test's own making. The free functions give the samples a test can expect to
 * find in the recording.
 */
#include "sound_device.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "standin/kernel32/embedded_resources.h"
#include "standin/winmm/sound_output.h"
#include "standin/winmm/sound_reset.h"
#include "seam/testing.h"

void SoundDeviceTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sound-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    standin::ResetSound();
    standin::testing::StartCallLog();
    UseConfiguration("pcm.!default " + RecordingDevice() + "\n");
}

std::string SoundDeviceTest::RecordingDevice(const std::string& slave) const {
    // ALSA's file plugin writes a copy of the stream and passes it on to the slave. The raw format
    // has no header, so Recorded can take the bytes as samples from the first one on.
    return "{\n"
           "    type file\n"
           "    slave.pcm " + slave + "\n"
           "    file \"" + Recording().string() + "\"\n"
           "    format \"raw\"\n"
           "}";
}

void SoundDeviceTest::TearDown() {
    standin::ResetSound();
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(directory_, ignored);
}

// ALSA_CONFIG_PATH replaces the system's main configuration, so with nothing defined in this file
// opening the default device fails.
void SoundDeviceTest::UseNoDevice() { UseConfiguration("# no default device\n"); }

void SoundDeviceTest::UseConfiguration(const std::string& text) {
    // A fresh file each time: ALSA reads its configuration once and keeps
    // it until told to forget it.
    const auto path = directory_ / ("asound-" + std::to_string(++configurations_) + ".conf");
    std::ofstream(path) << text;
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    // Without this ALSA would go on using the configuration it has already read, and the new path
    // would have no effect.
    snd_config_update_free_global();
}

std::uintmax_t SoundDeviceTest::RecordedBytes() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(Recording(), error);
    // A recording that does not exist yet counts as 0 bytes, as when nothing was played.
    return error ? 0 : size;
}

std::vector<std::int16_t> SoundDeviceTest::Recorded() const {
    std::ifstream in(Recording(), std::ios::binary);
    return SamplesOf({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The samples are interleaved, and sf_write_short counts single samples, not frames: 100 stereo
// frames are 200 items. The number must be a multiple of the channels.
std::filesystem::path SoundDeviceTest::WriteWave(const std::string& name, WaveShape shape,
                                                 const std::vector<std::int16_t>& samples) const {
    const auto path = directory_ / name;
    SF_INFO info{};
    info.samplerate = shape.Rate;
    info.channels = shape.Channels;
    info.format = SF_FORMAT_WAV | shape.Format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. The
    // path is returned even after a failure.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file != nullptr) {
        EXPECT_EQ(sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())),
                  static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
    return path;
}

std::filesystem::path SoundDeviceTest::WriteBytes(const std::string& name, std::string_view bytes) const {
    const auto path = directory_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Unlike WriteWave this takes the complete libsndfile format, container included, and samples as
// doubles, where full scale is 1.0 for integer formats.
std::filesystem::path SoundDeviceTest::WriteSound(const std::string& name, int format, int rate, int channels,
                                                  const std::vector<double>& samples,
                                                  const std::vector<int>& places) const {
    const auto path = directory_ / name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr) return path;
    if (!places.empty()) {
        // sf_command wants a pointer it may write through, hence the copy. There must be one place
        // per channel, and the map is set before the first frame is written.
        std::vector<int> map(places);
        EXPECT_EQ(sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))),
                  SF_TRUE);
    }
    // Counted in frames this time; the division drops an incomplete last frame, so 7 samples in 2
    // channels make 3 frames.
    const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
    EXPECT_EQ(sf_writef_double(file, samples.data(), frames), frames);
    sf_close(file);
    return path;
}

// Splits the interleaved frames into one list per channel. A file that cannot be opened gives no
// lists at all, one without frames gives an empty list for each channel.
std::vector<std::vector<double>> DecodedChannels(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<std::vector<double>> channels(static_cast<std::size_t>(info.channels));
    std::vector<double> frame(channels.size());
    while (sf_readf_double(file, frame.data(), 1) == 1)
        for (std::size_t channel = 0; channel < frame.size(); ++channel) channels[channel].push_back(frame[channel]);
    sf_close(file);
    return channels;
}

void SoundDeviceTest::WatchSoundStart() {
    standin::testing::OnSoundStart([this] {
        // The count adds up over several starts, while the size and the thread are those of the
        // latest one.
        ++starts_;
        recordedAtStart_ = RecordedBytes();
        startThread_ = std::this_thread::get_id();
    });
}

std::vector<std::int16_t> SamplesOf(const std::vector<unsigned char>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // Low byte first: 00 80 becomes 0x8000, which is -32768 as a signed sample. An odd last byte
    // is left out.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

namespace {

const standin::ResourceData& Chime() {
    // Looked up once and kept, so the pointer from ChimeImage and the samples from ChimeAsPlayed
    // come from the same image.
    static const standin::ResourceData wave = standin::FindEmbeddedResource("SOUND", "KLANG");
    return wave;
}

}  // namespace

const char* ChimeImage() { return reinterpret_cast<const char*>(Chime().Bytes); }

// Each unsigned byte of the data chunk around the rest level 128, times 256.
std::vector<std::int16_t> ChimeAsPlayed() {
    const standin::ResourceData& wave = Chime();
    std::vector<std::int16_t> samples;
    // Takes everything after the first 44 bytes as samples, so the image must have a header of
    // just that size and nothing behind its data.
    for (std::size_t i = 44; i < wave.Size; ++i) {
        // A byte of 0 gives -32768, 128 gives 0 and 255 gives 32512, so the result always fits 16
        // bits.
        samples.push_back(static_cast<std::int16_t>((wave.Bytes[i] - 128) * 256));
    }
    return samples;
}

std::vector<std::int16_t> TestSignal(int frames, int channels, int step) {
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            // Each channel climbs at its own rate from its own start, so swapped or mixed channels
            // show. With step 100, frame 1 gives -29900 in channel 0 and -24800 in channel 1. For
            // a step that is not negative the values stay within -30000 to 29999, as long as the
            // product fits an int.
            const int value = (frame * step * (channel + 1) + channel * 5000) % 60000 - 30000;
            samples.push_back(static_cast<std::int16_t>(value));
        }
    }
    return samples;
}
