// mciSendCommandA's "waveaudio" device, heard through a device of the
// test's own.
#include <sndfile.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "sound_device.h"
#include "standin/winmm/sound_output.h"
#include "standin/winmm/sound_reset.h"
#include "seam/testing.h"
#include "win32.h"

namespace {

struct Opened {
    MCIERROR Result = 0;
    MCIDEVICEID Id = 0;
};

Opened OpenWave(const char* deviceType, const std::string& path, DWORD_PTR flags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT) {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = deviceType;
    open.lpstrElementName = path.c_str();
    const MCIERROR result = mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
    return {result, open.wDeviceID};
}

Opened OpenWave(const std::string& path) { return OpenWave("waveaudio", path); }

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

struct FormatCase {
    const char* Name;
    WaveShape Shape;
    int Tolerance;  // in 16-bit steps: float does not round-trip exactly
};
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.Name; }

class MediaControlFormatTest : public SoundDeviceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MediaControlFormatTest, PlaysTheWholeFileBeforeReturning) {
    const FormatCase& format = GetParam();
    const int frames = format.Shape.Rate / 4;
    std::vector<std::int16_t> samples = TestSignal(frames, format.Shape.Channels);
    if (format.Shape.Format == SF_FORMAT_PCM_U8) {
        // Eight bits keep only the high byte.
        for (auto& sample : samples) {
            sample = static_cast<std::int16_t>(sample & ~0xFF);
        }
    }
    const auto path = WriteWave("sound.wav", format.Shape, samples);
    WatchSoundStart();
    const std::thread::id caller = std::this_thread::get_id();

    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_GE(opened.Id, 1u);
    EXPECT_EQ(starts_, 0) << "opening plays nothing";
    EXPECT_EQ(Play(opened.Id), 0u);
    // Complete before the close: the play itself waited for the device.
    const std::vector<std::int16_t> recorded = Recorded();
    EXPECT_EQ(Close(opened.Id), 0u);

    ASSERT_EQ(recorded.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_NEAR(recorded[i], samples[i], format.Tolerance) << "sample " << i;
    }
    EXPECT_EQ(starts_, 1);
    EXPECT_EQ(recordedAtStart_, 0u) << "the start is announced before any sample is written";
    EXPECT_EQ(startThread_, caller);

    const std::string id = Dec(opened.Id);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"mciSendCommandA 0 2051 8704", "mciSendCommandA " + id + " 2054 6",
                                                   "mciSendCommandA " + id + " 2052 0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MediaControlFormatTest,
    ::testing::Values(FormatCase{"Pcm16Stereo44100", {SF_FORMAT_PCM_16, 44100, 2}, 0},
                      FormatCase{"Unsigned8Mono11025", {SF_FORMAT_PCM_U8, 11025, 1}, 0},
                      FormatCase{"Pcm24Mono48000", {SF_FORMAT_PCM_24, 48000, 1}, 0},
                      FormatCase{"FloatStereo22050", {SF_FORMAT_FLOAT, 22050, 2}, 1}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(MediaControlTest, PlaysTheChimeFileAsItsOwnSamples) {
    // The chime's samples are unsigned bytes; the device gets them as
    // 16-bit values around 0.
    std::ifstream in(TOCKMAR_CHIME_FILE, std::ios::binary);
    const std::string wave{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(wave.size(), 16690u);

    const Opened opened = OpenWave(TOCKMAR_CHIME_FILE);
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(Play(opened.Id), 0u);
    EXPECT_EQ(Close(opened.Id), 0u);

    const std::vector<std::int16_t> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 16646u);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(recorded[i], (static_cast<unsigned char>(wave[44 + i]) - 128) * 256) << "sample " << i;
    }
}

TEST_F(MediaControlTest, TakesTheNameAsTheBytesOfThePath) {
    // Blanks and a Windows-1252 "ä" (0xE4), neither quoted nor re-encoded.
    const auto samples = TestSignal(2000, 1);
    const auto path = WriteWave("mein Kl\xE4ng.wav", {SF_FORMAT_PCM_16, 8000, 1}, samples);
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
    const std::vector<std::int16_t> tail(samples.begin() + 2 * 2000, samples.end());
    EXPECT_EQ(Recorded(), tail);

    // At the end now: a play without MCI_FROM has nothing left.
    EXPECT_EQ(Play(opened.Id, 0, MCI_WAIT), 0u);
    EXPECT_EQ(Recorded().size(), tail.size());

    EXPECT_EQ(Play(opened.Id, 1001), static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
    EXPECT_EQ(Recorded().size(), tail.size());

    EXPECT_EQ(Play(opened.Id, 0), 0u);
    EXPECT_EQ(Recorded().size(), tail.size() + samples.size());
    EXPECT_EQ(Close(opened.Id), 0u);
}

TEST_F(MediaControlTest, PlaysWhatThereIsOfACutDataChunk) {
    const auto samples = TestSignal(4000, 1);
    const auto path = WriteWave("whole.wav", {SF_FORMAT_PCM_16, 8000, 1}, samples);
    std::filesystem::resize_file(path, 44 + 2 * 1000);  // the header still claims 4000 frames

    const Opened opened = OpenWave(path.string());
    ASSERT_EQ(opened.Result, 0u);
    EXPECT_EQ(Play(opened.Id), 0u);
    EXPECT_EQ(Close(opened.Id), 0u);
    EXPECT_EQ(Recorded(), std::vector<std::int16_t>(samples.begin(), samples.begin() + 1000));
}

// --- Devices and ids ---------------------------------------------------------

TEST_F(MediaControlTest, EachOpenGetsAnIdOfItsOwnUntilClosed) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(100, 1));
    const Opened first = OpenWave(path.string());
    const Opened second = OpenWave(path.string());
    ASSERT_EQ(first.Result, 0u);
    ASSERT_EQ(second.Result, 0u);
    EXPECT_GE(first.Id, 1u);
    EXPECT_LE(first.Id, 0xFFFFu);
    EXPECT_NE(first.Id, second.Id);

    EXPECT_EQ(Close(first.Id), 0u);
    EXPECT_EQ(Play(first.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(Close(first.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(Play(second.Id), 0u) << "closing one leaves the other";
    EXPECT_EQ(Close(second.Id), 0u);
}

TEST_F(MediaControlTest, UnknownIdsAreRefused) {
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
            return WriteBytes("cut.wav", bytes.substr(0, 20)).string();
        }
        if (name == "EmptyFile") {
            return WriteBytes("empty.wav", "").string();
        }
        if (name == "Directory") {
            return Directory().string();
        }
        if (name == "PipeWithoutWriter") {
            const auto pipe = Directory() / "pipe.wav";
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
    EXPECT_EQ(ReturnsFromHang([&] { return Play(opened.Id); }), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(ReturnsFromHang([&] { return Close(opened.Id); }), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_FALSE(DeviceWasOpened());
    EXPECT_EQ(starts_, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, MediaControlUnplayableTest,
                         ::testing::Values(UnplayableCase{"Missing", MCIERR_FILE_NOT_FOUND},
                                           UnplayableCase{"TextRenamedWav", MCIERR_INVALID_FILE},
                                           UnplayableCase{"TruncatedHeader", MCIERR_INVALID_FILE},
                                           UnplayableCase{"EmptyFile", MCIERR_INVALID_FILE},
                                           UnplayableCase{"Directory", MCIERR_INVALID_FILE},
                                           UnplayableCase{"PipeWithoutWriter", MCIERR_INVALID_FILE}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(MediaControlTest, WithoutASoundDeviceTheOpenFailsAtOnce) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(800, 1));
    UseNoDevice();
    WatchSoundStart();
    const Opened opened = ReturnsFromHang([&] { return OpenWave(path.string()); });
    EXPECT_EQ(opened.Result, static_cast<MCIERROR>(MCIERR_HARDWARE));
    EXPECT_EQ(opened.Id, 0u);
    EXPECT_EQ(Play(opened.Id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(starts_, 0);
    EXPECT_FALSE(DeviceWasOpened());
}

// --- What is not supported ---------------------------------------------------

TEST_F(MediaControlTest, RefusesRequestsItDoesNotCarryOut) {
    const auto path = WriteWave("sound.wav", {SF_FORMAT_PCM_16, 8000, 1}, TestSignal(800, 1)).string();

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
    for (const PlayCase& play : {PlayCase{MCI_FROM, MCIERR_UNSUPPORTED_FUNCTION},  // would play on after returning
                                 PlayCase{MCI_FROM | MCI_WAIT | MCI_NOTIFY, MCIERR_UNSUPPORTED_FUNCTION},
                                 PlayCase{MCI_FROM | MCI_TO | MCI_WAIT, MCIERR_UNSUPPORTED_FUNCTION}}) {
        EXPECT_EQ(Play(opened.Id, 0, play.Flags), play.Expected) << play.Flags;
    }
    EXPECT_EQ(mciSendCommandA(opened.Id, MCI_PLAY, MCI_FROM | MCI_WAIT, 0), static_cast<MCIERROR>(MCIERR_NULL_PARAMETER_BLOCK));
    EXPECT_EQ(mciSendCommandA(opened.Id, 0x0808 /* MCI_STOP */, MCI_WAIT, 0),
              static_cast<MCIERROR>(MCIERR_UNRECOGNIZED_COMMAND));
    EXPECT_EQ(RecordedBytes(), 0u) << "nothing refused was played";
    EXPECT_EQ(Close(opened.Id), 0u);
}

}  // namespace
