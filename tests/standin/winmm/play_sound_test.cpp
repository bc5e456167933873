// PlaySoundA with wave images in memory and resources, and MessageBeep,
// heard through a device of the test's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound_device.h"
#include "standin/winmm/sound_output.h"
#include "standin/winmm/sound_reset.h"
#include "seam/testing.h"
#include "win32.h"

namespace {

using standin::testing::BeepCount;
using standin::testing::CallLog;

class PlaySoundTest : public SoundDeviceTest {};

TEST_F(PlaySoundTest, PlaysTheWholeChimeBeforeReturning) {
    const std::vector<std::int16_t> chime = ChimeAsPlayed();
    ASSERT_EQ(chime.size(), 16646u);
    WatchSoundStart();
    const std::thread::id caller = std::this_thread::get_id();

    EXPECT_EQ(PlaySoundA(ChimeImage(), nullptr, SND_MEMORY), TRUE);

    EXPECT_EQ(Recorded(), chime);
    EXPECT_EQ(starts_, 1);
    EXPECT_EQ(recordedAtStart_, 0u) << "the start is announced before any sample is written";
    EXPECT_EQ(startThread_, caller);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"PlaySoundA memory 4"});
}

// Any wave file's image in the caller's memory, not only the chime's.
TEST_F(PlaySoundTest, PlaysAWaveImageOfAnotherShape) {
    const std::vector<std::int16_t> signal = TestSignal(5000, 2);
    const auto file = WriteWave("stereo.wav", {SF_FORMAT_PCM_16, 22050, 2}, signal);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(image.size(), 44u);

    EXPECT_EQ(PlaySoundA(image.data(), nullptr, SND_MEMORY | SND_NODEFAULT), TRUE);
    EXPECT_EQ(Recorded(), signal);
}

TEST_F(PlaySoundTest, RefusesAtOnceWhatItCannotPlay) {
    struct Case {
        const char* Name;
        DWORD Flags;
    };
    WatchSoundStart();
    static const char notAWave[] = "RIFF\x04\0\0\0WAVEjunk";
    for (const Case& request : {
             // The platform looks resources up as type "WAVE"; the chime
             // is of type "SOUND".
             Case{"klang", SND_RESOURCE},
             Case{"gong", SND_RESOURCE | SND_NODEFAULT},
             Case{"klang", SND_MEMORY},  // not a RIFF image
             Case{notAWave, SND_MEMORY},
             Case{ChimeImage(), SND_MEMORY | SND_ASYNC},  // would play on after returning
             Case{"klang", 0x00020000},                   // a file name
             Case{"klang", 0}}) {
        EXPECT_EQ(ReturnsFromHang([&] { return PlaySoundA(request.Name, nullptr, request.Flags); }), FALSE)
            << request.Flags;
    }
    EXPECT_EQ(starts_, 0);
    EXPECT_FALSE(DeviceWasOpened());
    EXPECT_EQ(CallLog().back(), "PlaySoundA klang 0");
}

TEST_F(PlaySoundTest, WithoutASoundDeviceReturnsAtOnceInSilence) {
    UseNoDevice();
    WatchSoundStart();
    EXPECT_EQ(ReturnsFromHang([] { return PlaySoundA(ChimeImage(), nullptr, SND_MEMORY); }), FALSE);
    EXPECT_EQ(starts_, 0);
    // The beep gives up on its own thread; the reset waits for it.
    EXPECT_EQ(ReturnsFromHang([] { return MessageBeep(MB_ICONQUESTION); }), TRUE);
    EXPECT_EQ(BeepCount(), 1);
    ReturnsFromHang([] { standin::ResetSound(); return 0; });
    EXPECT_FALSE(DeviceWasOpened());
}

// The device writes into a pipe that nobody reads until the test says so:
// the beep cannot sound before then, so a MessageBeep that waited for its
// sound would never return.
class MessageBeepTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        std::filesystem::remove(Recording());
        ASSERT_EQ(mkfifo(Recording().c_str(), 0600), 0);
    }

    void TearDown() override {
        // Whatever the test did, let a waiting beep finish before the reset
        // joins it.
        if (!listened_) {
            Listen();
        }
        SoundDeviceTest::TearDown();
    }

    // Everything the beeps wrote, read until the device closes the pipe.
    std::vector<std::int16_t> Listen() {
        listened_ = true;
        return ReturnsFromHang([this] {
            std::vector<unsigned char> bytes;
            const int pipe = ::open(Recording().c_str(), O_RDONLY);
            if (pipe < 0) {
                return std::vector<std::int16_t>{};
            }
            unsigned char buffer[4096];
            for (ssize_t got; (got = ::read(pipe, buffer, sizeof buffer)) > 0;) {
                bytes.insert(bytes.end(), buffer, buffer + got);
            }
            ::close(pipe);
            return SamplesOf(bytes);
        });
    }

    bool listened_ = false;
};

TEST_F(MessageBeepTest, ReturnsBeforeItsSoundIsPlayedAndCountsEveryBeep) {
    WatchSoundStart();
    EXPECT_EQ(ReturnsFromHang([] { return MessageBeep(MB_ICONQUESTION); }), TRUE);
    // Still sounding: a second beep is counted, not played over the first.
    EXPECT_EQ(ReturnsFromHang([] { return MessageBeep(MB_ICONQUESTION); }), TRUE);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"MessageBeep 32", "MessageBeep 32"}));

    EXPECT_EQ(Listen(), standin::BeepTone());
    EXPECT_EQ(starts_, 0) << "a beep is no play of the program's";

    standin::ResetSound();
    EXPECT_EQ(BeepCount(), 0);
}

TEST(BeepToneTest, IsAShortSoftTone) {
    const std::vector<std::int16_t> tone = standin::BeepTone();
    EXPECT_EQ(tone.size(), static_cast<std::size_t>(standin::BeepRate * 120 / 1000));
    const auto loudest = std::ranges::max(tone, {}, [](std::int16_t sample) { return std::abs(sample); });
    EXPECT_GT(std::abs(loudest), 2000) << "audible";
    EXPECT_LT(std::abs(loudest), 16384) << "soft: under half the full level";
    EXPECT_LT(std::abs(tone.back()), 100) << "ends at rest, without a click";
}

}  // namespace
