// Where each channel of a sound is meant to be heard, and how a sound's
// channels are laid onto a device's: by place, so that a file's centre
// reaches the device's centre whatever order either keeps them in, and
// mixed together where the device has fewer places than the sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

// The places both wave files and sound devices name.
enum class Speaker {
    Unknown,
    Mono,
    FrontLeft,
    FrontRight,
    FrontCenter,
    LowFrequency,
    RearLeft,
    RearRight,
    RearCenter,
    SideLeft,
    SideRight,
    FrontLeftOfCenter,
    FrontRightOfCenter,
    TopCenter,
    TopFrontLeft,
    TopFrontRight,
    TopFrontCenter,
    TopRearLeft,
    TopRearRight,
    TopRearCenter,
};

// A wave file's places when it names none: its channels in the order of a
// WAVE_FORMAT_EXTENSIBLE speaker mask; one channel is mono.
std::vector<Speaker> WaveFileLayout(int channels);

// A device's places when it names none: ALSA's order of its surround
// devices (front, rear, centre, LFE, side); other counts stay Unknown.
std::vector<Speaker> AlsaDeviceLayout(int channels);

class ChannelMix {
public:
    ChannelMix(const std::vector<Speaker>& from, const std::vector<Speaker>& to);

    int Inputs() const { return inputs_; }
    int Outputs() const { return outputs_; }
    // Every output channel is one input channel as it is (or silence).
    bool IsPlainCopy() const { return plainCopy_; }
    // The input channels in the output's order, the samples left as they are.
    bool IsIdentity() const;
    double Gain(int output, int input) const;

    // `frames` frames of Inputs() samples each into as many of Outputs().
    void Apply(const std::int16_t* in, std::size_t frames, std::int16_t* out) const;
    void Apply(const std::int32_t* in, std::size_t frames, std::int32_t* out) const;
    void Apply(const float* in, std::size_t frames, float* out) const;

private:
    template <typename Sample>
    void Mix(const Sample* in, std::size_t frames, Sample* out) const;

    int inputs_ = 0;
    int outputs_ = 0;
    std::vector<double> gains_;  // outputs_ rows of inputs_
    std::vector<int> copyFrom_;  // for a plain copy: the input of each output, -1 for silence
    bool plainCopy_ = true;
};

}  // namespace standin
