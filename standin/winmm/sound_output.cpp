#include "winmm/sound_output.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

namespace standin {

namespace {

// libsndfile reads the resource bytes in place through these.
struct MemoryStream {
    const unsigned char* Bytes = nullptr;
    sf_count_t Size = 0;
    sf_count_t Position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryStream*>(user)->Size; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto& stream = *static_cast<MemoryStream*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = stream.Position;
    } else if (whence == SEEK_END) {
        base = stream.Size;
    }
    const sf_count_t target = base + offset;
    if (target < 0 || target > stream.Size) return -1;
    stream.Position = target;
    return target;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto& stream = *static_cast<MemoryStream*>(user);
    const sf_count_t available =
        std::clamp<sf_count_t>(stream.Size - stream.Position, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(out, stream.Bytes + stream.Position, static_cast<std::size_t>(available));
    stream.Position += available;
    return available;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryStream*>(user)->Position; }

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

}  // namespace

// --- SoundReader ---------------------------------------------------------

struct SoundReader::State {
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    int Descriptor = -1;
    MemoryStream Memory;
    SF_VIRTUAL_IO Io{};

    ~State() {
        if (File != nullptr) sf_close(File);
        if (Descriptor >= 0) ::close(Descriptor);
    }
};

SoundReader::SoundReader(std::unique_ptr<State> state) : Inner(std::move(state)) {}

SoundReader::~SoundReader() = default;

std::unique_ptr<SoundReader> SoundReader::OpenFile(const char* path, Failure& failure) {
    auto state = std::make_unique<State>();
    // Without O_NONBLOCK a pipe would hold the caller until someone writes
    // to it; only plain files are sounds.
    state->Descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (state->Descriptor < 0) {
        failure = Failure::CannotOpen;
        return nullptr;
    }
    struct stat status {};
    if (::fstat(state->Descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        failure = Failure::CannotDecode;
        return nullptr;
    }
    // The descriptor stays ours, so it is closed exactly once whatever
    // libsndfile makes of the file.
    state->File = sf_open_fd(state->Descriptor, SFM_READ, &state->Info, SF_FALSE);
    if (state->File == nullptr || state->Info.channels < 1 || state->Info.samplerate < 1) {
        failure = Failure::CannotDecode;
        return nullptr;
    }
    failure = Failure::None;
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(state)));
}

std::unique_ptr<SoundReader> SoundReader::OpenMemory(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) return nullptr;
    auto state = std::make_unique<State>();
    state->Memory = MemoryStream{bytes, static_cast<sf_count_t>(size), 0};
    state->Io = SF_VIRTUAL_IO{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    state->File = sf_open_virtual(&state->Io, SFM_READ, &state->Info, &state->Memory);
    if (state->File == nullptr || state->Info.channels < 1 || state->Info.samplerate < 1) return nullptr;
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(state)));
}

int SoundReader::Rate() const { return Inner->Info.samplerate; }

int SoundReader::Channels() const { return Inner->Info.channels; }

std::int64_t SoundReader::Frames() const { return Inner->Info.frames; }

bool SoundReader::Seek(std::int64_t frame) { return sf_seek(Inner->File, frame, SEEK_SET) == frame; }

std::size_t SoundReader::Read(std::int16_t* out, std::size_t frames) {
    const sf_count_t read = sf_readf_short(Inner->File, out, static_cast<sf_count_t>(frames));
    return read > 0 ? static_cast<std::size_t>(read) : 0;
}

// --- PcmOutput -----------------------------------------------------------

struct PcmOutput::State {
    snd_pcm_t* Pcm = nullptr;
    int Channels = 0;

    ~State() {
        if (Pcm != nullptr) snd_pcm_close(Pcm);
    }
};

PcmOutput::PcmOutput(std::unique_ptr<State> state) : Inner(std::move(state)) {}

PcmOutput::~PcmOutput() = default;

std::unique_ptr<PcmOutput> PcmOutput::Open(int rate, int channels) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });

    auto state = std::make_unique<State>();
    state->Channels = channels;
    // A device another program holds would keep a blocking open waiting
    // until it is free; busy counts as no device. Once open, writes block
    // as the device takes the frames.
    if (snd_pcm_open(&state->Pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        state->Pcm = nullptr;
        return nullptr;
    }
    if (snd_pcm_nonblock(state->Pcm, 0) < 0) return nullptr;
    // ALSA converts and resamples for devices that cannot take the
    // sound's own format.
    constexpr unsigned latencyUs = 100000;
    if (snd_pcm_set_params(state->Pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, latencyUs) < 0) {
        return nullptr;
    }
    return std::unique_ptr<PcmOutput>(new PcmOutput(std::move(state)));
}

int PcmOutput::Channels() const { return Inner->Channels; }

bool PcmOutput::Write(const std::int16_t* samples, std::size_t frames) {
    // An underrun or a suspend is mended and the write goes on; a device
    // that keeps failing ends the sound.
    int recoveries = 0;
    while (frames > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(Inner->Pcm, samples, frames);
        if (written <= 0) {
            if (++recoveries > 8 || (written < 0 && snd_pcm_recover(Inner->Pcm, static_cast<int>(written), 1) < 0))
                return false;
            continue;
        }
        samples += static_cast<std::size_t>(written) * static_cast<std::size_t>(Inner->Channels);
        frames -= static_cast<std::size_t>(written);
    }
    return true;
}

void PcmOutput::Drain() {
    snd_pcm_drain(Inner->Pcm);
    snd_pcm_prepare(Inner->Pcm);
}

// --- Playing ------------------------------------------------------------

void PlayToEnd(SoundReader& sound, PcmOutput& output, std::int64_t firstFrame) {
    AnnounceSoundStart();
    if (sound.Seek(firstFrame)) {
        constexpr std::size_t chunkFrames = 2048;
        std::vector<std::int16_t> chunk(chunkFrames * static_cast<std::size_t>(sound.Channels()));
        for (;;) {
            const std::size_t frames = sound.Read(chunk.data(), chunkFrames);
            if (frames == 0 || !output.Write(chunk.data(), frames)) break;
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
