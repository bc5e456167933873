// The sound output behind mciSendCommandA, PlaySoundA and MessageBeep:
// libsndfile decodes, ALSA's "default" device plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace standin {

// A sound that libsndfile can read, delivered as interleaved 16-bit frames
// whatever its own sample format.
class SoundReader {
public:
    enum class Failure { None, CannotOpen, CannotDecode };

    // The path's bytes are used as they are.
    static std::unique_ptr<SoundReader> OpenFile(const char* path, Failure& failure);
    // The bytes must outlive the reader.
    static std::unique_ptr<SoundReader> OpenMemory(const unsigned char* bytes, std::size_t size);

    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    int Rate() const;
    int Channels() const;
    std::int64_t Frames() const;
    bool Seek(std::int64_t frame);
    // Up to `frames` frames into `out` (frames × Channels() samples); 0 at the end.
    std::size_t Read(std::int16_t* out, std::size_t frames);

private:
    struct State;
    explicit SoundReader(std::unique_ptr<State> state);
    std::unique_ptr<State> Inner;
};

// An open playback handle on ALSA's default device, set up for one rate and
// channel count, 16-bit little-endian samples.
class PcmOutput {
public:
    // Null at once when there is no device, another program holds it, or
    // it refuses the format.
    static std::unique_ptr<PcmOutput> Open(int rate, int channels);

    ~PcmOutput();
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    int Channels() const;
    // Blocks while the device takes the frames; false when it fails for good.
    bool Write(const std::int16_t* samples, std::size_t frames);
    // Returns once the device has played everything written, ready for more.
    void Drain();

private:
    struct State;
    explicit PcmOutput(std::unique_ptr<State> state);
    std::unique_ptr<State> Inner;
};

// Plays the sound from `firstFrame` to its end and returns once the device
// has drained. Tells the test seam's observer first.
void PlayToEnd(SoundReader& sound, PcmOutput& output, std::int64_t firstFrame);

// The beep MessageBeep plays, at BeepRate frames a second, mono.
inline constexpr int BeepRate = 22050;
std::vector<std::int16_t> BeepTone();

void ClearSoundStartObserver();

// Runs once each time playback is about to write its first samples, on
// the thread that plays.
void SetSoundStartObserver(std::function<void()> observer);

}  // namespace standin
