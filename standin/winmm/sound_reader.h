// A sound file or a wave image in memory, read through libsndfile in its
// own depth: 16-bit and narrower as 16-bit, 24- and 32-bit as 32-bit
// integers, floating point as floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "winmm/channel_mix.h"

namespace standin {

// The depth a sound's samples have, and the one a device is given.
enum class SampleDepth { Int16, Int24, Int32, Float };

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
    SampleDepth Depth() const;
    // Where each channel is meant to be heard: as the file names it, or in
    // a wave file's order.
    const std::vector<Speaker>& Layout() const;

    // Also in sounds that libsndfile cannot seek in, such as GSM 6.10: the
    // start needs no seek before the first read and is opened afresh after
    // it, and a frame libsndfile cannot seek to is reached by reading from
    // the start.
    bool Seek(std::int64_t frame);
    // Up to `frames` frames into `out` (frames × Channels() samples); 0 at
    // the end. A sound is read in its depth: Int16 as int16_t, Int24 and
    // Int32 as int32_t at full scale, Float as float.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    std::size_t Read(std::int32_t* out, std::size_t frames);
    std::size_t Read(float* out, std::size_t frames);

private:
    struct State;
    explicit SoundReader(std::unique_ptr<State> state);
    std::size_t Advanced(long long read);
    std::unique_ptr<State> Inner;
};

}  // namespace standin
