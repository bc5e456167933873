#include "winmm/sound_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace standin {

namespace {

// ALSA reports to stderr by default; the program reports nothing.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::mutex& ObserverLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& Observer() {
    static std::function<void()> observer;
    return observer;
}

void AnnounceSoundStart() {
    std::function<void()> observer;
    {
        const std::lock_guard guard(ObserverLock());
        observer = Observer();
    }
    if (observer) observer();
}

snd_pcm_format_t FormatOf(SampleDepth depth) {
    switch (depth) {
        case SampleDepth::Int24: return SND_PCM_FORMAT_S24_3LE;
        case SampleDepth::Int32: return SND_PCM_FORMAT_S32;
        case SampleDepth::Float: return SND_PCM_FORMAT_FLOAT;
        default: return SND_PCM_FORMAT_S16;
    }
}

std::size_t BytesOf(SampleDepth depth) { return depth == SampleDepth::Int16 ? 2 : depth == SampleDepth::Int24 ? 3 : 4; }

Speaker SpeakerOf(unsigned position) {
    switch (position) {
        case SND_CHMAP_MONO: return Speaker::Mono;
        case SND_CHMAP_FL: return Speaker::FrontLeft;
        case SND_CHMAP_FR: return Speaker::FrontRight;
        case SND_CHMAP_RL: return Speaker::RearLeft;
        case SND_CHMAP_RR: return Speaker::RearRight;
        case SND_CHMAP_FC: return Speaker::FrontCenter;
        case SND_CHMAP_LFE: return Speaker::LowFrequency;
        case SND_CHMAP_SL: return Speaker::SideLeft;
        case SND_CHMAP_SR: return Speaker::SideRight;
        case SND_CHMAP_RC: return Speaker::RearCenter;
        case SND_CHMAP_FLC: return Speaker::FrontLeftOfCenter;
        case SND_CHMAP_FRC: return Speaker::FrontRightOfCenter;
        case SND_CHMAP_TC: return Speaker::TopCenter;
        case SND_CHMAP_TFL: return Speaker::TopFrontLeft;
        case SND_CHMAP_TFR: return Speaker::TopFrontRight;
        case SND_CHMAP_TFC: return Speaker::TopFrontCenter;
        case SND_CHMAP_TRL: return Speaker::TopRearLeft;
        case SND_CHMAP_TRR: return Speaker::TopRearRight;
        case SND_CHMAP_TRC: return Speaker::TopRearCenter;
        default: return Speaker::Unknown;
    }
}

// As the device reports its channels once set up, or ALSA's order for so
// many when it does not say.
std::vector<Speaker> LayoutOf(snd_pcm_t* pcm, unsigned channels) {
    std::vector<Speaker> layout = AlsaDeviceLayout(static_cast<int>(channels));
    snd_pcm_chmap_t* map = snd_pcm_get_chmap(pcm);
    if (map != nullptr && map->channels == channels) {
        for (unsigned i = 0; i < channels; ++i) layout[i] = SpeakerOf(map->pos[i] & SND_CHMAP_POSITION_MASK);
    }
    std::free(map);
    return layout;
}

// A float sample at full scale `scale`, clipped; what is not a number is
// silence.
long long Scaled(float sample, double scale) {
    if (!std::isfinite(sample)) return 0;
    return std::llrint(std::clamp(static_cast<double>(sample) * scale, -scale, scale - 1));
}

std::int16_t To16(std::int16_t sample) { return sample; }
std::int16_t To16(std::int32_t sample) { return static_cast<std::int16_t>(sample >> 16); }
std::int16_t To16(float sample) { return static_cast<std::int16_t>(Scaled(sample, 32768.0)); }
std::int32_t To32(std::int16_t sample) { return static_cast<std::int32_t>(sample) * 65536; }
std::int32_t To32(std::int32_t sample) { return sample; }
std::int32_t To32(float sample) { return static_cast<std::int32_t>(Scaled(sample, 2147483648.0)); }
float ToFloat(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }
float ToFloat(std::int32_t sample) { return static_cast<float>(static_cast<double>(sample) / 2147483648.0); }
float ToFloat(float sample) { return std::isfinite(sample) ? sample : 0.0f; }

template <typename Value>
unsigned char* Store(Value value, unsigned char* out) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

template <typename Sample>
void Encode(const Sample* samples, std::size_t count, SampleDepth depth, unsigned char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        switch (depth) {
            case SampleDepth::Int16: out = Store(To16(samples[i]), out); break;
            case SampleDepth::Int24: {
                const auto value = static_cast<std::uint32_t>(To32(samples[i]));
                *out++ = static_cast<unsigned char>(value >> 8);
                *out++ = static_cast<unsigned char>(value >> 16);
                *out++ = static_cast<unsigned char>(value >> 24);
                break;
            }
            case SampleDepth::Int32: out = Store(To32(samples[i]), out); break;
            case SampleDepth::Float: out = Store(ToFloat(samples[i]), out); break;
        }
    }
}

DeviceClock::duration FramesTime(std::int64_t frames, int rate) {
    return std::chrono::duration_cast<DeviceClock::duration>(std::chrono::duration<double>(
        static_cast<double>(frames) / rate));
}

struct HwParamsFree {
    void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};

template <typename Sample>
void Pump(SoundReader& sound, PcmOutput& output) {
    const ChannelMix mix(sound.Layout(), output.Layout());
    const bool asTheyAre = mix.IsIdentity();
    constexpr std::size_t chunkFrames = 2048;
    std::vector<Sample> read(chunkFrames * static_cast<std::size_t>(mix.Inputs()));
    std::vector<Sample> mixed(asTheyAre ? 0 : chunkFrames * static_cast<std::size_t>(mix.Outputs()));
    for (;;) {
        const std::size_t frames = sound.Read(read.data(), chunkFrames);
        if (frames == 0) return;
        if (!asTheyAre) mix.Apply(read.data(), frames, mixed.data());
        if (!output.Write(asTheyAre ? read.data() : mixed.data(), frames)) return;
    }
}

}  // namespace

// --- PcmOutput -----------------------------------------------------------

// Lives as long as the last task that uses it: a call given up on may
// still be running on the device thread. Its ALSA calls are all made
// there.
struct PcmOutput::State {
    snd_pcm_t* Pcm = nullptr;
    int Rate = 0;
    int Channels = 0;
    SampleDepth Depth = SampleDepth::Int16;
    std::vector<Speaker> Layout;
    std::vector<unsigned char> Encoded;
    DeviceClock::duration BufferTime{};
    bool TellFailures = true;
    // Set on the caller's side once a call was given up on or failed for
    // good: nothing more is asked of the device but its close.
    bool GivenUp = false;
    DeviceClock::time_point FinishBy = DeviceClock::time_point::max();
    int Result = 0;

    // On the device thread.
    void Close() {
        if (Pcm == nullptr) return;
        if (GivenUp) snd_pcm_drop(Pcm);
        snd_pcm_close(Pcm);
        Pcm = nullptr;
    }
};

namespace {

constexpr const char* DeviceName = "default";

// The one line that says why a sound is not heard, once: after it the
// output is given up and says nothing more.
void GiveUp(PcmOutput::State& state, const char* what, const char* reason) {
    if (state.GivenUp) return;
    state.GivenUp = true;
    if (!state.TellFailures) return;
    std::fprintf(stderr, "%s: %s on ALSA device \"%s\": %s\n", program_invocation_short_name, what, DeviceName,
                 reason);
    std::fflush(stderr);
}

std::string NoAnswer() {
    return "no answer within " + std::to_string(SoundMargin.count() / 1000) + " s";
}

// On the device thread: the device, set up, or an error of ALSA's.
int OpenDevice(PcmOutput::State& state, int channels, SampleDepth depth) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });
    // Read afresh for each sound: what the configuration makes the
    // default device can depend on whether a sound server runs now, as
    // the pulse plugin's "if running" does.
    snd_config_update_free_global();
    // A device another program holds would keep a blocking open waiting
    // until it is free; busy counts as no device. Once open, writes block
    // as the device takes the frames.
    if (const int error = snd_pcm_open(&state.Pcm, DeviceName, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); error < 0) {
        state.Pcm = nullptr;
        return error;
    }
    snd_pcm_t* pcm = state.Pcm;
    if (const int error = snd_pcm_nonblock(pcm, 0); error < 0) return error;

    // What the device offers: the sound's own depth and channel count if
    // it takes them, else 16-bit and the nearest count.
    snd_pcm_hw_params_t* rawParams = nullptr;
    if (const int error = snd_pcm_hw_params_malloc(&rawParams); error < 0) return error;
    const std::unique_ptr<snd_pcm_hw_params_t, HwParamsFree> params(rawParams);
    if (const int error = snd_pcm_hw_params_any(pcm, params.get()); error < 0) return error;
    if (const int error = snd_pcm_hw_params_set_access(pcm, params.get(), SND_PCM_ACCESS_RW_INTERLEAVED); error < 0)
        return error;
    const SampleDepth preference[] = {depth, SampleDepth::Int16, SampleDepth::Int32, SampleDepth::Float,
                                      SampleDepth::Int24};
    const auto taken = std::find_if(std::begin(preference), std::end(preference), [&](SampleDepth candidate) {
        return snd_pcm_hw_params_test_format(pcm, params.get(), FormatOf(candidate)) == 0;
    });
    if (taken == std::end(preference)) return -EINVAL;
    if (const int error = snd_pcm_hw_params_set_format(pcm, params.get(), FormatOf(*taken)); error < 0) return error;
    auto count = static_cast<unsigned>(channels);
    if (const int error = snd_pcm_hw_params_set_channels_near(pcm, params.get(), &count); error < 0) return error;

    // ALSA resamples for devices that cannot take the sound's own rate.
    constexpr unsigned latencyUs = 100000;
    if (const int error = snd_pcm_set_params(pcm, FormatOf(*taken), SND_PCM_ACCESS_RW_INTERLEAVED, count,
                                             static_cast<unsigned>(state.Rate), 1, latencyUs);
        error < 0)
        return error;
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0) bufferFrames = state.Rate * latencyUs / 1000000;
    state.BufferTime = FramesTime(static_cast<std::int64_t>(bufferFrames), state.Rate);
    state.Channels = static_cast<int>(count);
    state.Depth = *taken;
    state.Layout = LayoutOf(pcm, count);
    return 0;
}

}  // namespace

PcmOutput::PcmOutput(std::shared_ptr<State> state) : Inner(std::move(state)) {}

PcmOutput::~PcmOutput() {
    std::shared_ptr<State> state = Inner;
    // A device still answering is closed before the call returns, so that
    // the next sound finds it free; one that has stopped answering is
    // closed whenever it comes back.
    if (state->GivenUp) {
        QueueOnDeviceThread([state] { state->Close(); });
    } else {
        FinishOnDeviceThread([state] { state->Close(); },
                             std::min(state->FinishBy, DeviceClock::now() + SoundMargin));
    }
}

std::unique_ptr<PcmOutput> PcmOutput::Open(int rate, int channels, SampleDepth depth, Failures failures) {
    if (rate < 1 || channels < 1) return nullptr;
    auto state = std::make_shared<State>();
    state->Rate = rate;
    state->TellFailures = failures == Failures::Told;
    const bool answered = RunOnDeviceThread([state, channels, depth] { state->Result = OpenDevice(*state, channels, depth); },
                                            DeviceClock::now() + SoundMargin);
    if (!answered) {
        // The open may still come back; what it opened is closed then.
        GiveUp(*state, "the sound cannot play", NoAnswer().c_str());
        QueueOnDeviceThread([state] { state->Close(); });
        return nullptr;
    }
    if (state->Result < 0) {
        GiveUp(*state, "the sound cannot play", snd_strerror(state->Result));
        QueueOnDeviceThread([state] { state->Close(); });
        return nullptr;
    }
    return std::unique_ptr<PcmOutput>(new PcmOutput(std::move(state)));
}

int PcmOutput::Channels() const { return Inner->Channels; }

SampleDepth PcmOutput::Depth() const { return Inner->Depth; }

const std::vector<Speaker>& PcmOutput::Layout() const { return Inner->Layout; }

DeviceClock::duration PcmOutput::BufferTime() const { return Inner->BufferTime; }

void PcmOutput::FinishBy(DeviceClock::time_point deadline) { Inner->FinishBy = deadline; }

template <typename Sample>
bool PcmOutput::Put(const Sample* samples, std::size_t frames) {
    // A write given up on may still be reading the buffer.
    if (Inner->GivenUp) return false;
    const std::size_t count = frames * static_cast<std::size_t>(Inner->Channels);
    Inner->Encoded.resize(count * BytesOf(Inner->Depth));
    Encode(samples, count, Inner->Depth, Inner->Encoded.data());
    return WriteBytes(frames);
}

bool PcmOutput::Write(const std::int16_t* samples, std::size_t frames) { return Put(samples, frames); }

bool PcmOutput::Write(const std::int32_t* samples, std::size_t frames) { return Put(samples, frames); }

bool PcmOutput::Write(const float* samples, std::size_t frames) { return Put(samples, frames); }

bool PcmOutput::WriteBytes(std::size_t frames) {
    std::shared_ptr<State> state = Inner;
    // The device takes the frames as fast as it plays them, once its
    // buffer is full: a write waits for them to play, and the margin.
    const auto deadline = std::min(
        state->FinishBy, DeviceClock::now() + FramesTime(static_cast<std::int64_t>(frames), state->Rate) +
                             state->BufferTime + SoundMargin);
    const bool answered = RunOnDeviceThread(
        [state, frames] {
            const std::size_t frameBytes = BytesOf(state->Depth) * static_cast<std::size_t>(state->Channels);
            const unsigned char* bytes = state->Encoded.data();
            std::size_t left = frames;
            // An underrun or a suspend is mended and the write goes on; a
            // device that keeps failing ends the sound.
            int recoveries = 0;
            state->Result = 0;
            while (left > 0) {
                const snd_pcm_sframes_t written = snd_pcm_writei(state->Pcm, bytes, left);
                if (written <= 0) {
                    const int error = written < 0 ? static_cast<int>(written) : -EIO;
                    if (++recoveries > 8 || (written < 0 && snd_pcm_recover(state->Pcm, error, 1) < 0)) {
                        state->Result = error;
                        return;
                    }
                    continue;
                }
                bytes += static_cast<std::size_t>(written) * frameBytes;
                left -= static_cast<std::size_t>(written);
            }
        },
        deadline);
    if (!answered) {
        GiveUp(*state, "the sound stopped", NoAnswer().c_str());
        return false;
    }
    if (state->Result < 0) {
        GiveUp(*state, "the sound stopped", snd_strerror(state->Result));
        return false;
    }
    return true;
}

void PcmOutput::Drain() {
    std::shared_ptr<State> state = Inner;
    if (state->GivenUp) return;
    const auto deadline = std::min(state->FinishBy, DeviceClock::now() + state->BufferTime + SoundMargin);
    const bool answered = RunOnDeviceThread(
        [state] {
            snd_pcm_drain(state->Pcm);
            snd_pcm_prepare(state->Pcm);
        },
        deadline);
    if (!answered) GiveUp(*state, "the sound stopped", NoAnswer().c_str());
}

// --- Playing ------------------------------------------------------------

void PlayToEnd(SoundReader& sound, PcmOutput& output, std::int64_t firstFrame) {
    // The whole sound has its own length to play, and the margin.
    output.FinishBy(DeviceClock::now() + FramesTime(std::max<std::int64_t>(sound.Frames() - firstFrame, 0), sound.Rate()) +
                    output.BufferTime() + SoundMargin);
    AnnounceSoundStart();
    // No seek at the start: some sounds cannot seek at all.
    if (sound.Seek(firstFrame)) {
        switch (sound.Depth()) {
            case SampleDepth::Int16: Pump<std::int16_t>(sound, output); break;
            case SampleDepth::Int24:
            case SampleDepth::Int32: Pump<std::int32_t>(sound, output); break;
            case SampleDepth::Float: Pump<float>(sound, output); break;
        }
    }
    output.Drain();
}

void ClearSoundStartObserver() {
    const std::lock_guard guard(ObserverLock());
    Observer() = nullptr;
}

void SetSoundStartObserver(std::function<void()> observer) {
    const std::lock_guard guard(ObserverLock());
    Observer() = std::move(observer);
}

}  // namespace standin
