// A sound device of the test's own: ALSA's default device is a file plugin
// that writes the raw samples it gets into a file in the test's directory,
// in front of a null device, so the tests hear exactly what was played.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct WaveShape {
    int Format = 0;  // libsndfile's SF_FORMAT_* subtype
    int Rate = 0;
    int Channels = 0;
};

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The default device becomes one that cannot be opened.
    void UseNoDevice();

    std::filesystem::path Directory() const { return directory_; }
    std::filesystem::path Recording() const { return directory_ / "device.raw"; }
    bool DeviceWasOpened() const { return std::filesystem::exists(Recording()); }
    std::uintmax_t RecordedBytes() const;
    // What reached the device: 16-bit little-endian samples, interleaved.
    std::vector<std::int16_t> Recorded() const;

    // Writes a wave file through libsndfile.
    std::filesystem::path WriteWave(const std::string& name, WaveShape shape,
                                    const std::vector<std::int16_t>& samples) const;
    std::filesystem::path WriteBytes(const std::string& name, std::string_view bytes) const;
    // Writes a sound of any kind libsndfile writes (`format`: container |
    // subtype) from interleaved samples at full scale 1, the channels at
    // the places `places` names (SF_CHANNEL_MAP_*) if it is not empty.
    std::filesystem::path WriteSound(const std::string& name, int format, int rate, int channels,
                                     const std::vector<double>& samples, const std::vector<int>& places = {}) const;

    // Counts the start announcements and notes what the device had got by
    // then and on which thread.
    void WatchSoundStart();
    int starts_ = 0;
    std::uintmax_t recordedAtStart_ = 0;
    std::thread::id startThread_;

    // ALSA's whole configuration, in place of the recording device.
    void UseConfiguration(const std::string& text);
    // A device, in ALSA's configuration, that records what reaches it to
    // Recording() on its way to `slave`.
    std::string RecordingDevice(const std::string& slave = "{ type null }") const;

private:
    std::filesystem::path directory_;
    int configurations_ = 0;
};

// A sound's samples as libsndfile decodes them, at full scale 1, one
// vector for each channel; none when it cannot.
std::vector<std::vector<double>> DecodedChannels(const std::filesystem::path& path);

// Raw 16-bit little-endian samples as numbers.
std::vector<std::int16_t> SamplesOf(const std::vector<unsigned char>& bytes);

// The built-in chime as the program hands it to PlaySoundA: a wave file's
// image in memory.
const char* ChimeImage();
// The chime's samples as the device should get them.
std::vector<std::int16_t> ChimeAsPlayed();

// Test signals of a known shape: a ramp that differs per channel, so that
// swapped, dropped or shifted samples show.
std::vector<std::int16_t> TestSignal(int frames, int channels, int step = 37);

// Runs the call on a thread of its own and gives back its result. A call
// that does not come back is a hang, not a slow call: the process stops
// with a message instead of waiting for the test runner's timeout.
template <typename Call>
auto ReturnsFromHang(Call call) {
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        std::fputs("a sound call did not return\n", stderr);
        std::abort();
    }
    return result.get();
}
