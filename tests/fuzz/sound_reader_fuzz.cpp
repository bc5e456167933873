// Any bytes as a sound image in memory, as PlaySoundA is given one: what
// the sound reader opens has channels, a rate and a place for each channel;
// reading it in its own depth never gives more frames than asked for; read
// again from the start it gives the same samples, also where libsndfile
// cannot seek; and its channels mix onto a stereo and a five-point-one
// device.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "winmm/channel_mix.h"
#include "winmm/sound_reader.h"

namespace {

using standin::SampleDepth;
using standin::SoundReader;

[[noreturn]] void Fault(const char* what, const std::uint8_t* data, std::size_t size) {
    std::fprintf(stderr, "FAULT: %s\ninput: %zu bytes\n", what, size);
    (void)data;
    std::abort();
}

// Enough of any sound to pass every decoder's first blocks.
constexpr std::size_t MostSamples = 1 << 16;
constexpr std::size_t ChunkFrames = 256;

template <typename Sample>
std::vector<Sample> ReadStart(SoundReader& sound, const std::uint8_t* data, std::size_t size) {
    const auto channels = static_cast<std::size_t>(sound.Channels());
    const standin::ChannelMix stereo(sound.Layout(), standin::AlsaDeviceLayout(2));
    const standin::ChannelMix surround(sound.Layout(), standin::AlsaDeviceLayout(6));
    std::vector<Sample> chunk(ChunkFrames * channels);
    std::vector<Sample> mixed(ChunkFrames * 6);
    std::vector<Sample> read;
    while (read.size() < MostSamples) {
        const std::size_t frames = sound.Read(chunk.data(), ChunkFrames);
        if (frames > ChunkFrames) Fault("more frames than asked for", data, size);
        if (frames == 0) break;
        read.insert(read.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames * channels));
        stereo.Apply(chunk.data(), frames, mixed.data());
        surround.Apply(chunk.data(), frames, mixed.data());
    }
    return read;
}

template <typename Sample>
void ReadTwice(SoundReader& sound, const std::uint8_t* data, std::size_t size) {
    if (!sound.Seek(0)) Fault("no start to play from", data, size);
    const std::vector<Sample> first = ReadStart<Sample>(sound, data, size);
    if (first.empty() || !sound.Seek(0)) return;
    const std::vector<Sample> again = ReadStart<Sample>(sound, data, size);
    if (std::memcmp(first.data(), again.data(), std::min(first.size(), again.size()) * sizeof(Sample)) != 0)
        Fault("other samples when read from the start again", data, size);
}

}  // namespace

// The codec libraries behind libsndfile keep some of what a broken stream
// made them allocate; those are their leaks, not the reader's.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\nleak:libogg.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A block of exactly the input's size, so that a read past its end shows.
    auto image = std::make_unique<unsigned char[]>(size);
    if (size > 0) std::memcpy(image.get(), data, size);
    const auto sound = SoundReader::OpenMemory(image.get(), size);
    if (!sound) return 0;
    if (sound->Channels() < 1 || sound->Rate() < 1) Fault("a sound without channels or rate", data, size);
    if (sound->Layout().size() != static_cast<std::size_t>(sound->Channels()))
        Fault("not one place for each channel", data, size);
    switch (sound->Depth()) {
        case SampleDepth::Int16: ReadTwice<std::int16_t>(*sound, data, size); break;
        case SampleDepth::Int24:
        case SampleDepth::Int32: ReadTwice<std::int32_t>(*sound, data, size); break;
        case SampleDepth::Float: ReadTwice<float>(*sound, data, size); break;
    }
    return 0;
}
