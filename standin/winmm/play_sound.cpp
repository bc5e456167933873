// PlaySoundA for wave files held in memory and wave resources of the
// program's own module, and MessageBeep, which sounds on a worker of its
// own so that the caller never waits for it.
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <system_error>
#include <thread>

#include "kernel32/call_hook.h"
#include "kernel32/embedded_resources.h"
#include "winmm/play_sound.h"
#include "winmm/sound_output.h"
#include "win32.h"

namespace standin {

namespace {

// The bit that tells a resource's name from a memory image's address;
// SND_RESOURCE carries SND_MEMORY as well.
constexpr DWORD ResourceSource = SND_RESOURCE & ~SND_MEMORY;

bool IsMemoryImage(DWORD flags) { return (flags & SND_RESOURCE) == SND_MEMORY; }

BOOL PlayWave(const ResourceData& wave) {
    auto sound = SoundReader::OpenMemory(wave.Bytes, wave.Size);
    if (!sound) {
        return FALSE;
    }
    auto output = PcmOutput::Open(sound->Rate(), sound->Channels(), sound->Depth());
    if (!output) {
        return FALSE;
    }
    PlayToEnd(*sound, *output, 0);
    return TRUE;
}

// An image in memory carries no length but its RIFF header's.
BOOL PlayMemoryImage(const unsigned char* image) {
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) {
        return FALSE;
    }
    const std::size_t chunkSize = image[4] | image[5] << 8 | image[6] << 16 | static_cast<std::size_t>(image[7]) << 24;
    return PlayWave({image, 8 + chunkSize});
}

// The platform looks a sound resource up as type "WAVE"; the program
// carries none, and plays its chime from memory.
BOOL PlayResource(LPCSTR name) { return PlayWave(FindEmbeddedResource("WAVE", name)); }

// One beep at a time: a beep asked for while another still sounds is
// counted but not played again.
struct Beeper {
    std::thread Worker;
    std::atomic<bool> Sounding{false};
    std::atomic<int> Count{0};

    // Static destruction waits the few milliseconds a beep lasts, so the
    // worker never outlives the state it uses.
    ~Beeper() { Join(); }

    void Join() {
        if (Worker.joinable()) {
            Worker.join();
        }
    }

    void Start() {
        if (Sounding.exchange(true)) {
            return;
        }
        Join();
        try {
            Worker = std::thread([this] {
                const std::vector<std::int16_t> tone = BeepTone();
                if (auto output = PcmOutput::Open(BeepRate, 1, SampleDepth::Int16, PcmOutput::Failures::Kept)) {
                    output->Write(tone.data(), tone.size());
                    output->Drain();
                }
                Sounding = false;
            });
        } catch (const std::system_error&) {
            Sounding = false;
        }
    }
};

Beeper& TheBeeper() {
    static Beeper beeper;
    return beeper;
}

}  // namespace

std::vector<std::int16_t> BeepTone() {
    // 120 ms of a soft 880 Hz tone with a little octave above it: a quick
    // rise, then an exponential fall that ends at rest.
    constexpr int frames = BeepRate * 120 / 1000;
    constexpr double attackFrames = BeepRate * 0.004;
    std::vector<std::int16_t> tone(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / BeepRate;
        const double rise = i < attackFrames ? 0.5 - 0.5 * std::cos(std::numbers::pi * i / attackFrames) : 1.0;
        const double fall = std::exp(-t * 25.0) * (1.0 - static_cast<double>(i) / frames);
        const double wave = std::sin(2 * std::numbers::pi * 880 * t) + 0.25 * std::sin(2 * std::numbers::pi * 1760 * t);
        tone[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(7000.0 * rise * fall * wave));
    }
    return tone;
}

void ResetBeeps() {
    auto& beeper = TheBeeper();
    beeper.Join();
    beeper.Sounding = false;
    beeper.Count = 0;
}

int BeepsSounded() { return TheBeeper().Count; }

}  // namespace standin

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    using namespace standin;
    LogCall([&] {
        return "PlaySoundA " + (sound != nullptr && IsMemoryImage(flags) ? "memory" : ResourceLogName(sound)) + " " +
               std::to_string(flags);
    });
    // Nothing ever plays on after a call returns, so there is nothing for
    // a null sound to stop.
    if (sound == nullptr) {
        return TRUE;
    }
    // Only synchronous playing from memory or of a resource; SND_ASYNC and
    // the other sources are refused.
    if ((flags & SND_MEMORY) == 0 || (flags & ~(SND_RESOURCE | SND_NODEFAULT)) != 0) {
        return FALSE;
    }
    if ((flags & ResourceSource) != 0) {
        return PlayResource(sound);
    }
    return PlayMemoryImage(reinterpret_cast<const unsigned char*>(sound));
}

BOOL WINAPI MessageBeep(UINT type) {
    standin::LogCall([&] { return "MessageBeep " + std::to_string(type); });
    auto& beeper = standin::TheBeeper();
    ++beeper.Count;
    beeper.Start();
    return TRUE;
}
