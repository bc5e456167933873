// mciSendCommandA's "waveaudio" device, heard through a device of the
// test's own.
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "sound_device.h"
#include "standin/winmm/sound_output.h"
#include "standin/winmm/sound_reset.h"
#include "seam/testing.h"
#include "win32.h"

namespace {

// Both results of an open, since the tests for failures need the id as well as the error. Id 0
// stands for no device.
struct Opened {
    MCIERROR Result = 0;
    MCIDEVICEID Id = 0;
};

// Sends MCI_OPEN to device 0, because there is no id yet, and takes the new one from the parameter
// block. The block starts zeroed, so a refused open that leaves it alone reads as id 0. The flags
// are a parameter so that tests can leave out a needed one or add an unsupported one.
Opened OpenWave(const char* deviceType, const std::string& path, DWORD_PTR flags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT) {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = deviceType;
    open.lpstrElementName = path.c_str();
    const MCIERROR result = mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
    return {result, open.wDeviceID};
}

Opened OpenWave(const std::string& path) { return OpenWave("waveaudio", path); }

// By default starts at fromMs and returns when the sound is over. The block's dwFrom counts only
// with MCI_FROM among the flags; passing MCI_WAIT alone plays on from the current position,
// whatever fromMs says.
MCIERROR Play(MCIDEVICEID id, DWORD fromMs = 0, DWORD_PTR flags = MCI_FROM | MCI_WAIT) {
    MCI_PLAY_PARMS play{};
    play.dwFrom = fromMs;
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
}

MCIERROR Close(MCIDEVICEID id) { return mciSendCommandA(id, MCI_CLOSE, 0, 0); }

std::string Dec(unsigned long long value) { return std::to_string(value); }

using standin::testing::CallLog;

class MediaControlTest : public SoundDeviceTest {};

// --- Playing ---------------------------------------------------------------

TEST_F(MediaControlTest, PlaysTheChimeFileAsItsOwnSamples) {
    // The chime's samples are unsigned bytes; the device gets them as
    // 16-bit values around 0.
    std::ifstream in(TOCKMAR_CHIME_FILE, std::ios::binary);
    const std::string wave{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A 44-byte header and 16646 samples of one byte each. The exact size justifies both the
    // offset 44 and the sample count used below.
    ASSERT_EQ(wave.size(), 16690u);

    const Opened opened = OpenWave(TOCKMAR_CHIME_FILE);
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(Play(opened.Id), 0u);
    EXPECT_EQ(Close(opened.Id), 0u);

    const std::vector<std::int16_t> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 16646u);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // Moves the unsigned middle 128 to 0 and scales to 16 bits: byte 0 becomes -32768, 128
        // becomes 0 and 255 becomes 32512.
        ASSERT_EQ(recorded[i], (static_cast<unsigned char>(wave[44 + i]) - 128) * 256) << "sample " << i;
    }
}

TEST_F(MediaControlTest, TakesTheNameAsTheBytesOfThePath) {
    // Blanks and a Windows-1252 "ä" (0xE4), neither quoted nor re-encoded.
    const auto samples = TestSignal(2000, 1);
    const auto path = WriteWave("mein Kl\xE4ng.wav", {SF_FORMAT_PCM_16, 8000, 1}, samples);
    // The device type is spelled with capitals here and in small letters elsewhere; both must open
    // the same device.
    const Opened opened = OpenWave("WaveAudio", path.string());
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(Play(opened.Id), 0u);
    EXPECT_EQ(Close(opened.Id), 0u);
    EXPECT_EQ(Recorded(), samples);
}

TEST_F(MediaControlTest, PlaysFromTheGivenMillisecondAndThenFromWhereItStopped) {
    const auto samples = TestSignal(8000, 2);  // one second at 8000 Hz
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 2}, samples);
    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);

    EXPECT_EQ(Play(opened.Id, 250), 0u);
    // 250 ms at 8000 Hz are 2000 frames, and a stereo frame is two samples, so the tail starts at
    // sample 4000.
    const std::vector<std::int16_t> tail(samples.begin() + 2 * 2000, samples.end());
    EXPECT_EQ(Recorded(), tail);

    // At the end now: a play without MCI_FROM has nothing left.
    EXPECT_EQ(Play(opened.Id, 0, MCI_WAIT), 0u);
    EXPECT_EQ(Recorded().size(), tail.size());

    // The sound is exactly 1000 ms long, so 1001 lies past its end. The play is refused and the
    // recording does not grow.
    EXPECT_EQ(Play(opened.Id, 1001), static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
    EXPECT_EQ(Recorded().size(), tail.size());

    EXPECT_EQ(Play(opened.Id, 0), 0u);
    // The recording is appended to by each play, so its size now is the tail from 250 ms plus the
    // whole sound. The play from 0 also shows that neither reaching the end nor the refused start
    // left the device stuck.
    EXPECT_EQ(Recorded().size(), tail.size() + samples.size());
    EXPECT_EQ(Close(opened.Id), 0u);
}

TEST_F(MediaControlTest, PlaysWhatThereIsOfACutDataChunk) {
    const auto samples = TestSignal(4000, 1);
    const auto path = WriteWave("whole.wav", {SF_FORMAT_PCM_16, 8000, 1}, samples);
    // Keeps the 44 header bytes and 1000 frames of two bytes. Playing must stop where the data
    // does, without an error and without filling up to the length claimed.
    std::filesystem::resize_file(path, 44 + 2 * 1000);  // the header still claims 4000 frames

    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(Play(opened.Id), 0u);
    EXPECT_EQ(Close(opened.Id), 0u);
    EXPECT_EQ(Recorded(), std::vector<std::int16_t>(samples.begin(), samples.begin() + 1000));
}

// --- Every kind of file, as the device takes it ----------------------------

// The devices a file is played into: each records what it is given.
enum class Device {
    Any,        // every depth and channel count, ALSA's own channel order
    WaveOrder,  // six channels in a wave file's order, as some cards have them
    Stereo16,   // two channels of 16 bits and nothing else, as a plain card
};

// How the device is given the samples, and how they are read back.
enum class Arrives { Int16, Int24, Int32, Float };

// One row of the table: what file to write, which device to play it into, and what must arrive
// there. Depth and DeviceChannels describe the recording, not the file, and decide how its bytes
// are read back.
struct KindCase {
    const char* Name;
    int Format;  // libsndfile's container | subtype
    int Rate;
    int Channels;
    Device Target;
    Arrives Depth;
    int DeviceChannels;
    // What each recorded channel is made of, file channel by file channel;
    // empty: each channel as it is.
    std::vector<std::vector<double>> Gains;
    // In units of full scale and used for the tone levels alone. With a tone of 0.5 and a
    // tolerance of 0.1, a level from 0.4 to 0.6 passes. The comparison sample by sample has its
    // own, much tighter bound from StepOf.
    double LevelTolerance = 0.01;  // codecs that lose detail come out a little off
    std::vector<int> Places = {};  // the file's channel mask (SF_CHANNEL_MAP_*), if it has one
};
void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.Name; }

constexpr int KindFrames = 1600;  // whole blocks of every codec in the table
constexpr double ToneLevel = 0.5;

// Channel c holds a tone of its own, a whole number of periods long, so
// that each channel's tone can be told from every other's.
int ToneCycles(int channel) { return 40 + 20 * channel; }

// The level of channel `channel`'s tone in the recorded samples of one
// channel: how strong their periodic part of that frequency is.
double ToneIn(const std::vector<double>& samples, int channel) {
    // Whole periods over the measured stretch make the tones orthogonal, so another channel's tone
    // adds nothing here. Channel 0 has 40 periods in 1600 frames, 40 samples each; channel 5 has
    // 140, still far below the limit of 800.
    const double step = 2 * std::numbers::pi * ToneCycles(channel) / KindFrames;
    double re = 0;
    double im = 0;
    // Stops at KindFrames even if a codec padded the sound, because the tones are periodic over
    // exactly that stretch and the result is divided by it.
    for (std::size_t n = 0; n < KindFrames && n < samples.size(); ++n) {
        re += samples[n] * std::cos(step * static_cast<double>(n));
        im -= samples[n] * std::sin(step * static_cast<double>(n));
    }
    // A sine of level 0.5 correlates to 0.5 × 1600 / 2 = 400, and 2 × 400 / 1600 gives 0.5 back.
    // Taking the length of both parts makes the result independent of phase, so a small delay from
    // a codec does not lower it.
    return 2 * std::hypot(re, im) / KindFrames;
}

// The recording's samples at full scale 1, one vector for each channel.
std::vector<std::vector<double>> ReadRecording(const std::filesystem::path& path, Arrives depth, int channels) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t width = depth == Arrives::Int16 ? 2 : depth == Arrives::Int24 ? 3 : 4;
    std::vector<std::vector<double>> recorded(static_cast<std::size_t>(channels));
    // Takes whole samples only; a leftover shorter than one sample at the end is not read.
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        const unsigned char* b = &bytes[i];
        double value = 0;
        switch (depth) {
            case Arrives::Int16:
                // The low byte comes first. The cast to 16 bits brings in the sign: bytes 00 80
                // form 0x8000, which becomes -32768 and so -1.0.
                value = static_cast<std::int16_t>(b[0] | b[1] << 8) / 32768.0;
                break;
            case Arrives::Int24:
                // The three bytes go into the top of a 32-bit word, so that their sign bit becomes
                // the word's. Bytes 00 00 40 give 0x40000000, which divided by 2^31 is 0.5.
                value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0] << 8 | b[1] << 16 | b[2] << 24)) /
                        2147483648.0;
                break;
            case Arrives::Int32:
                value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) |
                                                  static_cast<std::uint32_t>(b[3]) << 24) /
                        2147483648.0;
                break;
            case Arrives::Float: {
                float f = 0;
                // Copying the bytes reads them as a float without pointing a float at a byte
                // buffer, which alignment and aliasing rules forbid.
                std::memcpy(&f, b, sizeof f);
                value = f;
                break;
            }
        }
        // Samples lie interleaved, so the sample's number modulo the channel count is its channel.
        // With two bytes and two channels, offset 6 is sample 3 and belongs to channel 1.
        recorded[(i / width) % static_cast<std::size_t>(channels)].push_back(value);
    }
    return recorded;
}

// One step of the depth the device was given, and a little more for the
// rounding of a mix.
double StepOf(Arrives depth) {
    switch (depth) {
        case Arrives::Int16: return 2.0 / 32768;
        case Arrives::Int24: return 2.0 / 8388608;
        case Arrives::Int32: return 4.0 / 2147483648.0;
        // Float samples have no fixed step, so this is simply a small bound for rounding.
        case Arrives::Float: return 1e-6;
    }
    return 0;
}

class MediaControlKindTest : public SoundDeviceTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // Puts a limiting plugin in front of the recording device and makes it ALSA's default, so the
    // code under test meets a card with just these abilities. It has to run before the open, which
    // is when the default device is first needed.
    void UseDevice(Device device) {
        const char* abilities = "";
        switch (device) {
            // Three layouts are offered: mono, stereo and six channels with the rear pair before
            // the centre. The order inside a map is the order in which the device expects its
            // samples.
            case Device::Any: abilities = "chmaps [ \"MONO\" \"FL,FR\" \"FL,FR,RL,RR,FC,LFE\" ]"; break;
            case Device::WaveOrder: abilities = "chmaps [ \"FL,FR,FC,LFE,RL,RR\" ]"; break;
            case Device::Stereo16: abilities = "formats [ \"S16_LE\" ] channels [ 2 ]"; break;
        }
        // The macro and the literals beside it are joined at compile time, so the macro has to be
        // a string literal. The part with the abilities is known only at run time and is joined
        // with +.
        UseConfiguration("pcm_type.limited { lib \"" TOCKMAR_LIMITED_PCM "\" }\n"
                         "pcm.!default {\n"
                         "    type limited\n"
                         "    " + std::string(abilities) + "\n"
                         "    slave.pcm " + RecordingDevice() + "\n"
                         "}\n");
    }
};

TEST_P(MediaControlKindTest, PlaysEveryChannelAtItsLevelInTheDevicesDepthAndOrder) {
    const KindCase& kind = GetParam();
    UseDevice(kind.Target);
    std::vector<double> tones;
    // Frames outside, channels inside: the samples are written interleaved. Each channel gets its
    // own tone at half of full scale, which is how a swapped or mixed channel is recognised later.
    for (int frame = 0; frame < KindFrames; ++frame)
        for (int channel = 0; channel < kind.Channels; ++channel)
            tones.push_back(ToneLevel * std::sin(2 * std::numbers::pi * ToneCycles(channel) * frame / KindFrames));
    const auto path =
        WriteSound(std::string(kind.Name) + ".snd", kind.Format, kind.Rate, kind.Channels, tones, kind.Places);
    // What the file holds, the codec's losses included.
    const std::vector<std::vector<double>> decoded = DecodedChannels(path);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kind.Channels));
    const std::size_t frames = decoded[0].size();
    // At least, not exactly: a codec working in blocks may hand back more frames than were
    // written. The frame count used from here on is the decoded one.
    ASSERT_GE(frames, static_cast<std::size_t>(KindFrames));
    std::vector<std::vector<double>> gains = kind.Gains;
    // An empty table means that each file channel arrives unchanged on the device channel of the
    // same number, so an identity matrix is built. That only fits if both have equally many
    // channels, which the size check below enforces.
    if (gains.empty()) {
        for (int channel = 0; channel < kind.Channels; ++channel) {
            gains.emplace_back(static_cast<std::size_t>(kind.Channels), 0.0);
            gains.back()[static_cast<std::size_t>(channel)] = 1.0;
        }
    }
    ASSERT_EQ(gains.size(), static_cast<std::size_t>(kind.DeviceChannels));
    // Set before the open, so that a start announced too early, during the open, would be counted
    // as well.
    WatchSoundStart();
    const std::thread::id caller = std::this_thread::get_id();

    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(starts_, 0) << "opening plays nothing";
    EXPECT_EQ(Play(opened.Id), 0u);
    // Complete before the close: the play itself waited for the device.
    const auto recorded = ReadRecording(Recording(), kind.Depth, kind.DeviceChannels);
    EXPECT_EQ(Close(opened.Id), 0u);
    EXPECT_EQ(starts_, 1);
    EXPECT_EQ(recordedAtStart_, 0u) << "the start is announced before any sample is written";
    EXPECT_EQ(startThread_, caller);
    const std::string id = Dec(opened.Id);
    // The commands in decimal: 2051 is MCI_OPEN with 8704 = 0x2000 + 0x200 for type and element,
    // 2054 is MCI_PLAY with 6 = MCI_FROM + MCI_WAIT, and 2052 is MCI_CLOSE with no flags.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"mciSendCommandA 0 2051 8704", "mciSendCommandA " + id + " 2054 6",
                                                   "mciSendCommandA " + id + " 2052 0"}));

    // In the expected depth and channels: every frame, each sample what the
    // file holds.
    ASSERT_EQ(RecordedBytes(), frames * static_cast<std::size_t>(kind.DeviceChannels) *
                                   (kind.Depth == Arrives::Int16 ? 2 : kind.Depth == Arrives::Int24 ? 3 : 4));
    for (std::size_t out = 0; out < gains.size(); ++out) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            double expected = 0;
            for (std::size_t in = 0; in < decoded.size(); ++in) expected += gains[out][in] * decoded[in][frame];
            // Compared with the decoded file, not with the tones that were written, so a codec's
            // losses do not count against the playing. What remains is the mix and the conversion
            // to the device's depth.
            ASSERT_NEAR(recorded[out][frame], expected, StepOf(kind.Depth)) << "channel " << out << ", frame " << frame;
        }
        // And heard as the source sounds: each tone where it belongs, at
        // its level.
        for (std::size_t in = 0; in < decoded.size(); ++in) {
            // Measured against the original tones, this also catches what the comparison above
            // cannot: a wrong picture of the file itself. A gain of 0 demands that the tone be
            // absent, so leaking between channels fails too.
            EXPECT_NEAR(ToneIn(recorded[out], static_cast<int>(in)), gains[out][in] * ToneLevel, kind.LevelTolerance)
                << "the tone of file channel " << in << " in device channel " << out;
        }
    }
}

// The mix of five point one onto two: each side with half the power of the
// centre and of its rear, together no louder than full scale.
constexpr double Half = 0.7071067811865476;
// About 0.414, which makes 1 + 0.7071 + 0.7071 parts add up to full scale and no more.
constexpr double Side = 1 / (1 + 2 * Half);
// Rows are device channels, columns file channels. The third row takes file channel 4, since the
// device has its rear pair where the file has centre and low frequency.
const std::vector<std::vector<double>> WaveToAlsaOrder = {
    {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1},
    {0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}};

// The depth expected follows from what the file holds and what the card takes. Eight-bit, µ-law,
// ADPCM and GSM files arrive as 16 bits, double and Vorbis as float, and 24-bit FLAC keeps its 24
// bits. On the Stereo16 card the deeper formats come down to 16 bits, and mono goes whole to both
// sides.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MediaControlKindTest,
    ::testing::Values(
        KindCase{"Pcm16Stereo44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, Device::Any, Arrives::Int16, 2, {}},
        KindCase{"Unsigned8Mono11025", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, Device::Any, Arrives::Int16, 1, {}},
        KindCase{"Pcm24Mono48000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, Device::Any, Arrives::Int24, 1, {}},
        KindCase{"Pcm32Stereo96000", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 96000, 2, Device::Any, Arrives::Int32, 2, {}},
        KindCase{"FloatMono44100", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, Device::Any, Arrives::Float, 1, {}},
        KindCase{"FloatExtensibleStereo48000", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 48000, 2, Device::Any,
                 Arrives::Float, 2, {}},
        KindCase{"DoubleMono22050", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 22050, 1, Device::Any, Arrives::Float, 1, {}},
        KindCase{"UlawMono8000", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, Device::Any, Arrives::Int16, 1, {}, 0.02},
        KindCase{"ImaAdpcmStereo22050", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 2, Device::Any, Arrives::Int16, 2,
                 {}, 0.05},
        KindCase{"MsAdpcmMono11025", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 11025, 1, Device::Any, Arrives::Int16, 1, {},
                 0.05},
        KindCase{"Gsm610Mono8000", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, Device::Any, Arrives::Int16, 1, {}, 0.1},
        KindCase{"SixChannelsExtensible48000", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6, Device::Any,
                 Arrives::Int16, 6, WaveToAlsaOrder},
        KindCase{"SixChannelsPlain48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 6, Device::Any, Arrives::Int16, 6,
                 WaveToAlsaOrder},
        KindCase{"SixChannelsOnACardInWaveOrder", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 48000, 6, Device::WaveOrder,
                 Arrives::Int24, 6, {}},
        KindCase{"SixChannelsOnAStereoCard", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6, Device::Stereo16,
                 Arrives::Int16, 2,
                 {{Side, 0, Half * Side, 0, Half * Side, 0}, {0, Side, Half * Side, 0, 0, Half * Side}}},
        KindCase{"FloatMonoOnAStereo16Card", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, Device::Stereo16,
                 Arrives::Int16, 2, {{1}, {1}}},
        // As sox writes 32-bit mono: extensible, its one channel named
        // front-centre. Still the one sound, whole on both sides.
        KindCase{"Pcm32MonoFrontCentreOnAStereo16Card", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 48000, 1,
                 Device::Stereo16, Arrives::Int16, 2, {{1}, {1}}, 0.01, {SF_CHANNEL_MAP_CENTER}},
        KindCase{"Pcm24StereoOnAStereo16Card", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, Device::Stereo16,
                 Arrives::Int16, 2, {}},
        KindCase{"Flac24Stereo44100", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2, Device::Any, Arrives::Int24, 2, {}},
        KindCase{"VorbisMono44100", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, Device::Any, Arrives::Float, 1, {},
                 0.05}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// --- Devices and ids ---------------------------------------------------------

TEST_F(MediaControlTest, EachOpenGetsAnIdOfItsOwnUntilClosed) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(100, 1));
    const Opened first = OpenWave(path.string());
    const Opened second = OpenWave(path.string());
    ASSERT_EQ(first.Result, 0u);
    ASSERT_EQ(second.Result, 0u);
    // A valid id lies between 1 and 0xFFFF, which keeps 0 free to mean that no device was opened.
    EXPECT_GE(first.Id, 1u);
    EXPECT_LE(first.Id, 0xFFFFu);
    EXPECT_NE(first.Id, second.Id);

    EXPECT_EQ(Close(first.Id), 0u);
    // A closed id is dead for playing and for closing again, even while another device is open on
    // the same file.
    EXPECT_EQ(Play(first.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(Close(first.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(Play(second.Id), 0u) << "closing one leaves the other";
    EXPECT_EQ(Close(second.Id), 0u);
}

TEST_F(MediaControlTest, UnknownIdsAreRefused) {
    // Nothing has been opened yet. 0 is what a failed open leaves behind, 1 is the lowest possible
    // id and 0xFFFF the highest; none may be taken for a device or touch the sound card.
    for (const MCIDEVICEID id : {0u, 1u, 7u, 0xFFFFu}) {
        EXPECT_EQ(Play(id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID)) << id;
        EXPECT_EQ(Close(id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID)) << id;
    }
    EXPECT_FALSE(DeviceWasOpened());
}

TEST_F(MediaControlTest, ResetClosesOpenDevices) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(100, 1));
    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);
    // After the reset the program's old id must be refused like a closed one. As the sound was
    // opened but never played, the recording stays empty.
    standin::ResetSound();
    EXPECT_EQ(Play(opened.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(RecordedBytes(), 0u);
}

// --- What cannot be played ---------------------------------------------------

struct UnplayableCase {
    const char* Name;
    MCIERROR Expected;
};
void PrintTo(const UnplayableCase& file, std::ostream* out) { *out << file.Name; }

class MediaControlUnplayableTest : public SoundDeviceTest, public ::testing::WithParamInterface<UnplayableCase> {
protected:
    // Makes the file for a case and returns its path. Several cases are damaged copies of one good
    // wave file, so the damage itself is what makes the open fail.
    std::string MakeFile(const std::string& name) {
        const auto wave = WriteWave("good.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(800, 1));
        std::ifstream in(wave, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (name == "Missing") {
            return (Directory() / "nicht da.wav").string();
        }
        if (name == "TextRenamedWav") {
            return WriteBytes("notiz.wav", "Eier kochen: 5 Minuten\r\nNudeln: 9 Minuten\r\n").string();
        }
        if (name == "TruncatedHeader") {
            // Twenty bytes hold the RIFF header of 12 and the 8 that introduce the format chunk,
            // so the file ends before the first format field.
            return WriteBytes("cut.wav", bytes.substr(0, 20)).string();
        }
        if (name == "UnknownCodec") {
            std::string unknown = bytes;
            // The tag is two bytes with the low one first, making 0x1234. Everything else in the
            // file stays valid.
            unknown[20] = '\x34';  // the format tag
            unknown[21] = '\x12';
            return WriteBytes("codec.wav", unknown).string();
        }
        if (name == "EmptyFile") {
            return WriteBytes("empty.wav", "").string();
        }
        if (name == "Directory") {
            return Directory().string();
        }
        if (name == "PipeWithoutWriter") {
            const auto pipe = Directory() / "pipe.wav";
            // Opening a pipe for reading normally blocks until somebody opens it for writing, and
            // here nobody does. The open has to notice that this is no regular file instead of
            // waiting.
            EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
            return pipe.string();
        }
        return "";
    }
};

TEST_P(MediaControlUnplayableTest, FailsAtOnceLeavingNoDeviceAndNoSound) {
    const std::string path = MakeFile(GetParam().Name);
    WatchSoundStart();
    // The program's sequence: open, then play and close with whatever id
    // the open left.
    const Opened opened = ReturnsFromHang([&] { return OpenWave(path); });
    EXPECT_EQ(opened.Result, GetParam().Expected);
    EXPECT_EQ(opened.Id, 0u);
    // The id is 0 after the failed open, so both calls must be refused without harm: a program
    // that does not check the open's result gets errors, not a hang or a sound.
    EXPECT_EQ(ReturnsFromHang([&] { return Play(opened.Id); }), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(ReturnsFromHang([&] { return Close(opened.Id); }), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_FALSE(DeviceWasOpened());
    EXPECT_EQ(starts_, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, MediaControlUnplayableTest,
                         ::testing::Values(UnplayableCase{"Missing", MCIERR_FILE_NOT_FOUND},
                                           UnplayableCase{"TextRenamedWav", MCIERR_INVALID_FILE},
                                           UnplayableCase{"TruncatedHeader", MCIERR_INVALID_FILE},
                                           UnplayableCase{"UnknownCodec", MCIERR_INVALID_FILE},
                                           UnplayableCase{"EmptyFile", MCIERR_INVALID_FILE},
                                           UnplayableCase{"Directory", MCIERR_INVALID_FILE},
                                           UnplayableCase{"PipeWithoutWriter", MCIERR_INVALID_FILE}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(MediaControlTest, WithoutASoundDeviceTheOpenFailsAtOnce) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(800, 1));
    UseNoDevice();
    WatchSoundStart();
    const Opened opened = ReturnsFromHang([&] { return OpenWave(path.string()); });
    // The file is good, so the error must name the hardware. It is the open that reports it, not
    // the later play, and no id is given out.
    EXPECT_EQ(opened.Result, static_cast<MCIERROR>(MCIERR_HARDWARE));
    EXPECT_EQ(opened.Id, 0u);
    EXPECT_EQ(Play(opened.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(starts_, 0);
    EXPECT_FALSE(DeviceWasOpened());
}

// --- What is not supported ---------------------------------------------------

TEST_F(MediaControlTest, RefusesRequestsItDoesNotCarryOut) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(800, 1)).string();

    // Each request differs from a working open in one point: another device type, no
    // MCI_OPEN_TYPE, an added MCI_NOTIFY, and no parameter block.
    EXPECT_EQ(OpenWave("cdaudio", path).Result, static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
    EXPECT_EQ(OpenWave("waveaudio", path, MCI_OPEN_ELEMENT).Result, static_cast<MCIERROR>(MCIERR_UNSUPPORTED_FUNCTION));
    EXPECT_EQ(OpenWave("waveaudio", path, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_NOTIFY).Result,
              static_cast<MCIERROR>(MCIERR_UNSUPPORTED_FUNCTION));
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, 0),
              static_cast<MCIERROR>(MCIERR_NULL_PARAMETER_BLOCK));

    const Opened opened = OpenWave(path);
    ASSERT_EQ(opened.Result, 0u);
    struct PlayCase {
        DWORD_PTR Flags;
        MCIERROR Expected;
    };
    // All on one open device, so the id is valid and the flags alone are the reason for refusing.
    // MCI_WAIT is required, and neither MCI_NOTIFY nor MCI_TO is accepted beside it.
    for (const PlayCase& play : {PlayCase{MCI_FROM, MCIERR_UNSUPPORTED_FUNCTION},  // would play on after returning
                                 PlayCase{MCI_FROM | MCI_WAIT | MCI_NOTIFY, MCIERR_UNSUPPORTED_FUNCTION},
                                 PlayCase{MCI_FROM | MCI_TO | MCI_WAIT, MCIERR_UNSUPPORTED_FUNCTION}}) {
        EXPECT_EQ(Play(opened.Id, 0, play.Flags), play.Expected) << play.Flags;
    }
    EXPECT_EQ(mciSendCommandA(opened.Id, MCI_PLAY, MCI_FROM | MCI_WAIT, 0), static_cast<MCIERROR>(MCIERR_NULL_PARAMETER_BLOCK));
    // The id is valid here too, so the error is about the command and not about the device.
    EXPECT_EQ(mciSendCommandA(opened.Id, 0x0808 /* MCI_STOP */, MCI_WAIT, 0),
              static_cast<MCIERROR>(MCIERR_UNRECOGNIZED_COMMAND));
    EXPECT_EQ(RecordedBytes(), 0u) << "nothing refused was played";
    // The refused requests must leave the device open; otherwise this close would report an
    // invalid id.
    EXPECT_EQ(Close(opened.Id), 0u);
}

}  // namespace
