// The sound output behind mciSendCommandA, PlaySoundA and MessageBeep:
// libsndfile decodes (winmm/sound_reader.h), ALSA's "default" device plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "winmm/channel_mix.h"
#include "winmm/device_thread.h"
#include "winmm/sound_reader.h"

namespace standin {

// An open playback handle on ALSA's default device, set up for one rate,
// in the depth and with the channels asked for where the device takes
// them: otherwise 16-bit, and the channel count nearest. Every call on it
// is bounded (winmm/device_thread.h): a device that does not answer in
// time is given up, as one that fails, and says nothing more.
class PcmOutput {
public:
    // Whether a device that cannot play says so, in one line on standard
    // error that names the device and ALSA's reason.
    enum class Failures { Told, Kept };

    // Null at once when there is no device, another program holds it, or
    // it refuses the rate or every depth; null after SoundMargin when it
    // does not answer.
    static std::unique_ptr<PcmOutput> Open(int rate, int channels, SampleDepth depth = SampleDepth::Int16,
                                           Failures failures = Failures::Told);

    ~PcmOutput();
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    int Channels() const;
    SampleDepth Depth() const;
    // Where the device plays each of its channels.
    const std::vector<Speaker>& Layout() const;
    // How much the device holds before it plays it.
    DeviceClock::duration BufferTime() const;
    // No write or drain waits past this; each waits no longer than its
    // frames take to play, the buffer and SoundMargin.
    void FinishBy(DeviceClock::time_point deadline);
    // Frames of Channels() samples, in whatever depth they come: each is
    // given to the device in its own depth. Blocks while the device takes
    // them; false when it fails for good or does not take them in time.
    bool Write(const std::int16_t* samples, std::size_t frames);
    bool Write(const std::int32_t* samples, std::size_t frames);
    bool Write(const float* samples, std::size_t frames);
    // Returns once the device has played everything written, ready for
    // more, or once it has not done so in time.
    void Drain();

    struct State;

private:
    explicit PcmOutput(std::shared_ptr<State> state);
    template <typename Sample>
    bool Put(const Sample* samples, std::size_t frames);
    bool WriteBytes(std::size_t frames);
    std::shared_ptr<State> Inner;
};

// Plays the sound from `firstFrame` to its end, its channels laid onto
// the device's, and returns once the device has drained, or once the
// sound's length, the device's buffer and SoundMargin have passed. Tells
// the test seam's observer first.
void PlayToEnd(SoundReader& sound, PcmOutput& output, std::int64_t firstFrame);

// The beep MessageBeep plays, at BeepRate frames a second, mono.
inline constexpr int BeepRate = 22050;
std::vector<std::int16_t> BeepTone();

void ClearSoundStartObserver();

// Runs once each time playback is about to write its first samples, on
// the thread that plays.
void SetSoundStartObserver(std::function<void()> observer);

}  // namespace standin
