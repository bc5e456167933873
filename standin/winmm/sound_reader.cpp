/*
 * Decodes a sound from an open descriptor or a block of memory, through one libsndfile handle kept
 * in State. Both open functions build a State, open it and read the channel layout before a
 * SoundReader exists, so a reader starts with a handle that gave at least one channel and a
 * positive rate. The reads share that handle and pass their results through Advanced, which moves
 * State's Position along with the decoder. Seek compares against that Position to skip needless
 * work, and may reopen the handle, which puts it back at frame 0.
 */
#include "winmm/sound_reader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace standin {

namespace {

// libsndfile reads the resource bytes in place through these.
struct MemoryStream {
    const unsigned char* Bytes = nullptr;
    sf_count_t Size = 0;
    // Stays between 0 and Size: MemorySeek refuses other targets and MemoryRead stops at Size.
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
    // Bounding the offset first keeps an extreme one from overflowing the sum. With Size 100,
    // SEEK_END and -10 give 90, while SEEK_END and 5 would give 105, so -1 is returned and
    // Position stays put.
    if (offset > stream.Size || offset < -stream.Size) return -1;
    const sf_count_t target = base + offset;
    if (target < 0 || target > stream.Size) return -1;
    stream.Position = target;
    return target;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto& stream = *static_cast<MemoryStream*>(user);
    // A read near the end is cut short: Size 100, Position 90 and count 16 give 10 bytes, and the
    // next read gives 0. The inner max turns a negative count into 0, as clamp needs an upper
    // bound no lower than its lower one.
    const sf_count_t available =
        std::clamp<sf_count_t>(stream.Size - stream.Position, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(out, stream.Bytes + stream.Position, static_cast<std::size_t>(available));
    stream.Position += available;
    return available;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryStream*>(user)->Position; }

SampleDepth DepthOf(int format) {
    // The mask drops the container and byte order, so 24-bit PCM gives Int24 from WAV and AIFF
    // alike.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_DWVW_24:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
            return SampleDepth::Int24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_DWVW_N:
        case SF_FORMAT_ALAC_32:
            return SampleDepth::Int32;
        // Lossy codecs decode to floating point.
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return SampleDepth::Float;
        // Also where a subtype not named above ends up, 8-bit PCM among them.
        default:
            return SampleDepth::Int16;
    }
}

Speaker SpeakerOf(int place) {
    switch (place) {
        case SF_CHANNEL_MAP_MONO: return Speaker::Mono;
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT: return Speaker::FrontLeft;
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return Speaker::FrontRight;
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER: return Speaker::FrontCenter;
        case SF_CHANNEL_MAP_REAR_CENTER: return Speaker::RearCenter;
        case SF_CHANNEL_MAP_REAR_LEFT: return Speaker::RearLeft;
        case SF_CHANNEL_MAP_REAR_RIGHT: return Speaker::RearRight;
        case SF_CHANNEL_MAP_LFE: return Speaker::LowFrequency;
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return Speaker::FrontLeftOfCenter;
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return Speaker::FrontRightOfCenter;
        case SF_CHANNEL_MAP_SIDE_LEFT: return Speaker::SideLeft;
        case SF_CHANNEL_MAP_SIDE_RIGHT: return Speaker::SideRight;
        case SF_CHANNEL_MAP_TOP_CENTER: return Speaker::TopCenter;
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return Speaker::TopFrontLeft;
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return Speaker::TopFrontRight;
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return Speaker::TopFrontCenter;
        case SF_CHANNEL_MAP_TOP_REAR_LEFT: return Speaker::TopRearLeft;
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return Speaker::TopRearRight;
        case SF_CHANNEL_MAP_TOP_REAR_CENTER: return Speaker::TopRearCenter;
        default: return Speaker::Unknown;
    }
}

// More channels than any speaker layout has are only numbered.
constexpr int MostNamedChannels = 64;

}  // namespace

struct SoundReader::State {
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    int Descriptor = -1;
    MemoryStream Memory;
    SF_VIRTUAL_IO Io{};
    std::vector<Speaker> Layout;
    // The frame the next read starts at.
    std::int64_t Position = 0;

    ~State() {
        // The handle goes before the descriptor it reads from; sf_close leaves that one open
        // because of SF_FALSE in Open.
        if (File != nullptr) sf_close(File);
        if (Descriptor >= 0) ::close(Descriptor);
    }

    // From the first byte, as the first open did.
    bool Open() {
        // Both branches below assign File again, null on failure, so the destructor cannot close
        // the old handle a second time.
        if (File != nullptr) sf_close(File);
        Info = SF_INFO{};
        Position = 0;
        if (Descriptor >= 0) {
            // The descriptor stays ours, so it is closed exactly once
            // whatever libsndfile makes of the file.
            File = ::lseek(Descriptor, 0, SEEK_SET) == 0 ? sf_open_fd(Descriptor, SFM_READ, &Info, SF_FALSE) : nullptr;
        } else {
            Memory.Position = 0;
            Io = SF_VIRTUAL_IO{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
            File = sf_open_virtual(&Io, SFM_READ, &Info, &Memory);
        }
        return File != nullptr && Info.channels >= 1 && Info.samplerate >= 1;
    }

    void ReadLayout() {
        // The wave order is set first and stands whenever the file gives no channel map.
        Layout = WaveFileLayout(Info.channels);
        if (Info.channels > MostNamedChannels) return;
        std::vector<int> places(static_cast<std::size_t>(Info.channels));
        // The size must match the channel count exactly: six channels take 24 bytes with a 4-byte
        // int.
        if (sf_command(File, SFC_GET_CHANNEL_MAP_INFO, places.data(),
                       static_cast<int>(places.size() * sizeof(int))) != SF_TRUE)
            return;
        // Overwrites one entry per channel, so Layout must already hold that many.
        std::transform(places.begin(), places.end(), Layout.begin(), SpeakerOf);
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
    // The file type is checked before any decoding, so a pipe or directory that could be opened
    // gives CannotDecode, not CannotOpen. Returning here destroys the state, which closes the
    // descriptor.
    if (::fstat(state->Descriptor, &status) != 0 || !S_ISREG(status.st_mode) || !state->Open()) {
        failure = Failure::CannotDecode;
        return nullptr;
    }
    state->ReadLayout();
    failure = Failure::None;
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(state)));
}

std::unique_ptr<SoundReader> SoundReader::OpenMemory(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) return nullptr;
    auto state = std::make_unique<State>();
    // Descriptor stays -1, which is what makes Open take the memory branch, on later reopens too.
    state->Memory = MemoryStream{bytes, static_cast<sf_count_t>(size), 0};
    if (!state->Open()) return nullptr;
    state->ReadLayout();
    return std::unique_ptr<SoundReader>(new SoundReader(std::move(state)));
}

int SoundReader::Rate() const { return Inner->Info.samplerate; }

int SoundReader::Channels() const { return Inner->Info.channels; }

std::int64_t SoundReader::Frames() const { return Inner->Info.frames; }

SampleDepth SoundReader::Depth() const { return DepthOf(Inner->Info.format); }

const std::vector<Speaker>& SoundReader::Layout() const { return Inner->Layout; }

// After false the position may have moved: to where libsndfile landed, or to the end of a sound
// shorter than the frame asked for.
bool SoundReader::Seek(std::int64_t frame) {
    if (frame < 0) return false;
    if (frame == Inner->Position) return true;
    // Some decoders carry state over a seek back (MPEG's, for one); the
    // start is where a fresh open begins.
    if (frame == 0) return Inner->Open();
    if (const sf_count_t reached = sf_seek(Inner->File, frame, SEEK_SET); reached >= 0) {
        Inner->Position = reached;
        return reached == frame;
    }
    // Reading on is only possible forwards, so the count starts again from frame 0, even for a
    // frame ahead of the old position.
    if (!Inner->Open()) return false;
    std::vector<float> skipped(1024 * static_cast<std::size_t>(Channels()));
    while (Inner->Position < frame) {
        // Frame 2500 is reached by reads of 1024, 1024 and 452. Read moves Position through
        // Advanced, which is what ends the loop; a read of 0 means the sound ended first.
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(1024, frame - Inner->Position));
        if (Read(skipped.data(), wanted) == 0) return false;
    }
    return true;
}

std::size_t SoundReader::Advanced(long long read) {
    // The end of the sound and an error both become 0 and leave Position alone.
    if (read <= 0) return 0;
    Inner->Position += read;
    return static_cast<std::size_t>(read);
}

// The sf_readf functions count frames, not samples, which keeps Position in frames: 512 stereo
// frames fill 1024 values and return 512.
std::size_t SoundReader::Read(std::int16_t* out, std::size_t frames) {
    return Advanced(sf_readf_short(Inner->File, out, static_cast<sf_count_t>(frames)));
}

std::size_t SoundReader::Read(std::int32_t* out, std::size_t frames) {
    return Advanced(sf_readf_int(Inner->File, out, static_cast<sf_count_t>(frames)));
}

std::size_t SoundReader::Read(float* out, std::size_t frames) {
    return Advanced(sf_readf_float(Inner->File, out, static_cast<sf_count_t>(frames)));
}

}  // namespace standin
