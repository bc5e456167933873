/*
 * Turns two speaker layouts into a table of gains and runs interleaved samples through it. Layouts
 * that name no places of their own can come from the two layout functions. The constructor settles
 * everything in order: it places each input channel, scales down rows that add up to more than 1,
 * then works out whether the result is mere copying. Afterwards the object is only read, and the
 * sample loop picks copying or summing from what the constructor found.
 */
#include "winmm/channel_mix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace standin {

namespace {

enum class Side { Left, Right, Centre };

// Centre is also the answer for Mono, LowFrequency and Unknown, so the constructor has to deal
// with those three before it acts on the side.
Side SideOf(Speaker speaker) {
    switch (speaker) {
        case Speaker::FrontLeft:
        case Speaker::RearLeft:
        case Speaker::SideLeft:
        case Speaker::FrontLeftOfCenter:
        case Speaker::TopFrontLeft:
        case Speaker::TopRearLeft:
            return Side::Left;
        case Speaker::FrontRight:
        case Speaker::RearRight:
        case Speaker::SideRight:
        case Speaker::FrontRightOfCenter:
        case Speaker::TopFrontRight:
        case Speaker::TopRearRight:
            return Side::Right;
        default:
            return Side::Centre;
    }
}

// Half the power on each of two speakers sounds as loud as all of it on one.
constexpr double HalfPower = 0.7071067811865476;

// The first match wins, so where a layout names a place twice, only the earlier channel is found.
// -1 means the place is absent.
int Find(const std::vector<Speaker>& layout, Speaker speaker) {
    const auto found = std::find(layout.begin(), layout.end(), speaker);
    return found == layout.end() ? -1 : static_cast<int>(found - layout.begin());
}

// Floating-point samples pass unlimited. Integers are clamped before rounding, because a rounded
// sum may fall just outside the range and converting it would not give a usable sample.
template <typename Sample>
Sample Clamped(double value) {
    if constexpr (std::is_floating_point_v<Sample>) {
        return static_cast<Sample>(value);
    } else {
        constexpr double low = std::numeric_limits<Sample>::min();
        constexpr double high = std::numeric_limits<Sample>::max();
        return static_cast<Sample>(std::lrint(std::clamp(value, low, high)));
    }
}

}  // namespace

std::vector<Speaker> WaveFileLayout(int channels) {
    if (channels == 1) return {Speaker::Mono};
    // The position in this table is the channel number, and it differs from the order of the enum:
    // TopFrontCenter comes before TopFrontRight here.
    static constexpr Speaker maskOrder[] = {
        Speaker::FrontLeft,         Speaker::FrontRight,         Speaker::FrontCenter,    Speaker::LowFrequency,
        Speaker::RearLeft,          Speaker::RearRight,          Speaker::FrontLeftOfCenter,
        Speaker::FrontRightOfCenter, Speaker::RearCenter,        Speaker::SideLeft,       Speaker::SideRight,
        Speaker::TopCenter,         Speaker::TopFrontLeft,       Speaker::TopFrontCenter, Speaker::TopFrontRight,
        Speaker::TopRearLeft,       Speaker::TopRearCenter,      Speaker::TopRearRight,
    };
    // A negative count gives an empty layout, and channels beyond the 18 in the table stay
    // Unknown.
    std::vector<Speaker> layout(static_cast<std::size_t>(std::max(channels, 0)), Speaker::Unknown);
    std::copy_n(maskOrder, std::min(layout.size(), std::size(maskOrder)), layout.begin());
    return layout;
}

// With six channels the centre is number 4 here but number 2 in WaveFileLayout, which is why
// channels are matched by place and not by number.
std::vector<Speaker> AlsaDeviceLayout(int channels) {
    using enum Speaker;
    switch (channels) {
        case 1: return {Mono};
        case 2: return {FrontLeft, FrontRight};
        case 4: return {FrontLeft, FrontRight, RearLeft, RearRight};
        case 5: return {FrontLeft, FrontRight, RearLeft, RearRight, FrontCenter};
        case 6: return {FrontLeft, FrontRight, RearLeft, RearRight, FrontCenter, LowFrequency};
        case 8: return {FrontLeft, FrontRight, RearLeft, RearRight, FrontCenter, LowFrequency, SideLeft, SideRight};
        default: return std::vector<Speaker>(static_cast<std::size_t>(std::max(channels, 0)), Unknown);
    }
}

ChannelMix::ChannelMix(const std::vector<Speaker>& from, const std::vector<Speaker>& to)
    : inputs_(static_cast<int>(from.size())), outputs_(static_cast<int>(to.size())),
      gains_(from.size() * to.size(), 0.0) {
    auto gain = [this](int output, int input) -> double& {
        return gains_[static_cast<std::size_t>(output * inputs_ + input)];
    };
    // One Unknown on either side is enough; with equal counts, even the named channels then go by
    // number.
    const bool unknownPlaces = std::find(from.begin(), from.end(), Speaker::Unknown) != from.end() ||
                               std::find(to.begin(), to.end(), Speaker::Unknown) != to.end();
    const int frontLeft = Find(to, Speaker::FrontLeft);
    const int frontRight = Find(to, Speaker::FrontRight);
    // A mono output stands in for the centre when there is no front-centre speaker.
    const int centre = Find(to, Speaker::FrontCenter) >= 0 ? Find(to, Speaker::FrontCenter) : Find(to, Speaker::Mono);
    for (int input = 0; input < inputs_; ++input) {
        // A single channel is the one sound there is, whatever place a
        // file names for it (sox names front-centre for 32-bit mono): as
        // the platform's mixer plays it, whole on the front pair.
        const Speaker named = from[static_cast<std::size_t>(input)];
        const Speaker place = inputs_ == 1 && named != Speaker::Unknown ? Speaker::Mono : named;
        // Where either side does not say, channels keep their number.
        if (unknownPlaces && inputs_ == outputs_) {
            gain(input, input) = 1.0;
            continue;
        }
        if (place == Speaker::Unknown) {
            // With unequal counts, an Unknown channel numbered past the last output is dropped.
            if (input < outputs_) gain(input, input) = 1.0;
            continue;
        }
        if (const int same = Find(to, place); same >= 0) {
            gain(same, input) = 1.0;
            continue;
        }
        const Side side = SideOf(place);
        if (place == Speaker::Mono) {
            // The one sound there is, whole on every speaker that fronts.
            if (frontLeft >= 0 && frontRight >= 0) {
                gain(frontLeft, input) = 1.0;
                gain(frontRight, input) = 1.0;
            } else if (centre >= 0) {
                gain(centre, input) = 1.0;
            } else {
                for (int output = 0; output < outputs_; ++output) gain(output, input) = 1.0;
            }
        } else if (place == Speaker::LowFrequency) {
            // Left out where there is no speaker for it, as a sound card's
            // own mixer does.
        } else if (side == Side::Left && frontLeft >= 0) {
            gain(frontLeft, input) = HalfPower;
        } else if (side == Side::Right && frontRight >= 0) {
            gain(frontRight, input) = HalfPower;
        } else if (side == Side::Centre && centre < 0 && frontLeft >= 0 && frontRight >= 0) {
            gain(frontLeft, input) = HalfPower;
            gain(frontRight, input) = HalfPower;
        } else if (centre >= 0) {
            // Stereo into one mono output ends here for both channels: 0.7071 each, a sum of
            // 1.4142, scaled below to 0.5 each.
            gain(centre, input) = HalfPower;
        }
    }
    // A channel fed from several is scaled down so that it never clips.
    for (int output = 0; output < outputs_; ++output) {
        // Each row is scaled on its own. Six wave-file channels into stereo give the left row 1 +
        // 0.7071 + 0.7071 = 2.4142, so front left ends at 0.4142, centre and rear left at 0.2929
        // each.
        double sum = 0;
        for (int input = 0; input < inputs_; ++input) sum += gain(output, input);
        if (sum > 1.0)
            for (int input = 0; input < inputs_; ++input) gain(output, input) /= sum;
    }
    copyFrom_.assign(static_cast<std::size_t>(outputs_), -1);
    for (int output = 0; output < outputs_; ++output) {
        for (int input = 0; input < inputs_; ++input) {
            const double g = gain(output, input);
            if (g == 0.0) continue;
            // Comparing exactly is sound, since a gain of 1.0 is stored as such and its row is
            // divided only if something else adds to it. One blended output sends the whole mix
            // down the summing path, and copyFrom_ then has no use.
            if (g != 1.0 || copyFrom_[static_cast<std::size_t>(output)] >= 0) plainCopy_ = false;
            copyFrom_[static_cast<std::size_t>(output)] = input;
        }
    }
}

// Swapped, repeated or silent channels make this false even though they are plain copies.
bool ChannelMix::IsIdentity() const {
    if (!plainCopy_ || inputs_ != outputs_) return false;
    for (int output = 0; output < outputs_; ++output)
        if (copyFrom_[static_cast<std::size_t>(output)] != output) return false;
    return true;
}

// Gives the gain after scaling, and 0.0 for a channel number outside the table.
double ChannelMix::Gain(int output, int input) const {
    if (output < 0 || output >= outputs_ || input < 0 || input >= inputs_) return 0.0;
    return gains_[static_cast<std::size_t>(output * inputs_ + input)];
}

// The buffers must not overlap when channels move: with left and right swapped, writing output 0
// would overwrite the sample output 1 still has to read.
template <typename Sample>
void ChannelMix::Mix(const Sample* in, std::size_t frames, Sample* out) const {
    const auto inputs = static_cast<std::size_t>(inputs_);
    const auto outputs = static_cast<std::size_t>(outputs_);
    for (std::size_t frame = 0; frame < frames; ++frame, in += inputs, out += outputs) {
        for (std::size_t output = 0; output < outputs; ++output) {
            // With no inputs plainCopy_ stays true, so the empty gain table is never indexed and
            // the outputs are filled with silence.
            if (plainCopy_) {
                const int from = copyFrom_[output];
                out[output] = from >= 0 ? in[from] : Sample{};
                continue;
            }
            // Summing in double keeps several full-scale 32-bit samples from overflowing before
            // the clamp.
            double sum = 0;
            const double* row = &gains_[output * inputs];
            for (std::size_t input = 0; input < inputs; ++input) sum += row[input] * static_cast<double>(in[input]);
            out[output] = Clamped<Sample>(sum);
        }
    }
}

void ChannelMix::Apply(const std::int16_t* in, std::size_t frames, std::int16_t* out) const { Mix(in, frames, out); }

void ChannelMix::Apply(const std::int32_t* in, std::size_t frames, std::int32_t* out) const { Mix(in, frames, out); }

void ChannelMix::Apply(const float* in, std::size_t frames, float* out) const { Mix(in, frames, out); }

}  // namespace standin
