// Renders the chime from its score (a short text of strikes and partials)
// into an 8-bit mono RIFF/WAVE file.
//
//   make_chime <score> <out.wav>
//
// Every strike sounds the same set of partials, each a sine that rises
// over the attack and then decays exponentially. The sum is rounded to
// 8 bits with triangular dither from a seeded generator, so the same score
// always gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tool_io.h"

namespace {

struct Strike {
    double Time = 0;       // s
    double Frequency = 0;  // Hz, of the fundamental
    double Level = 0;      // of full scale
};

struct Partial {
    double Ratio = 1;   // to the fundamental
    double Level = 1;   // to the strike's level
    double Decay = 1;   // s for the amplitude to fall to 1/e
};

struct Score {
    unsigned Rate = 11025;
    unsigned Samples = 0;
    std::uint32_t Seed = 1;
    double Attack = 0.003;  // s
    double Fade = 0;        // s of fade-out before the last sample
    double Peak = 0;        // when set, the loudest sample's level; strike levels are then relative
    std::vector<Strike> Strikes;
    std::vector<Partial> Partials;
};

bool ReadScore(const std::string& path, Score& score) {
    const auto lines = tools::ReadLines(path, "make_chime");
    if (!lines) return false;
    int number = 0;
    for (std::string line : *lines) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        bool ok = true;
        if (key == "rate") {
            ok = static_cast<bool>(words >> score.Rate);
        } else if (key == "samples") {
            ok = static_cast<bool>(words >> score.Samples);
        } else if (key == "seed") {
            ok = static_cast<bool>(words >> score.Seed);
        } else if (key == "attack") {
            ok = static_cast<bool>(words >> score.Attack);
        } else if (key == "fade") {
            ok = static_cast<bool>(words >> score.Fade);
        } else if (key == "peak") {
            ok = static_cast<bool>(words >> score.Peak) && score.Peak > 0 && score.Peak <= 1;
        } else if (key == "strike") {
            Strike s;
            ok = static_cast<bool>(words >> s.Time >> s.Frequency >> s.Level);
            score.Strikes.push_back(s);
        } else if (key == "partial") {
            Partial p;
            ok = static_cast<bool>(words >> p.Ratio >> p.Level >> p.Decay);
            score.Partials.push_back(p);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: cannot read \"%s\"\n", path.c_str(), number, line.c_str());
            return false;
        }
    }
    if (score.Samples == 0 || score.Rate == 0 || score.Strikes.empty() || score.Partials.empty()) {
        std::fprintf(stderr, "%s: needs rate, samples, a strike and a partial\n", path.c_str());
        return false;
    }
    return true;
}

// A raised cosine from 0 to 1 over `length` seconds.
double Rise(double t, double length) {
    if (t >= length) return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

std::vector<double> Render(const Score& score) {
    std::vector<double> signal(score.Samples, 0.0);
    const double rate = score.Rate;
    const double nyquist = rate / 2;
    for (const Strike& strike : score.Strikes) {
        const auto first = static_cast<std::size_t>(std::ceil(strike.Time * rate));
        for (const Partial& partial : score.Partials) {
            const double frequency = strike.Frequency * partial.Ratio;
            if (frequency >= nyquist) continue;
            const double omega = 2 * std::numbers::pi * frequency;
            for (std::size_t i = first; i < signal.size(); ++i) {
                const double t = static_cast<double>(i) / rate - strike.Time;
                const double envelope = Rise(t, score.Attack) * std::exp(-t / partial.Decay);
                signal[i] += strike.Level * partial.Level * envelope * std::sin(omega * t);
            }
        }
    }
    const double fadeSamples = score.Fade * rate;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double left = static_cast<double>(signal.size() - 1 - i);
        if (left < fadeSamples) signal[i] *= Rise(left, fadeSamples);
    }
    if (score.Peak > 0) {
        double loudest = 0;
        for (double value : signal) loudest = std::max(loudest, std::abs(value));
        if (loudest > 0)
            for (double& value : signal) value *= score.Peak / loudest;
    }
    return signal;
}

// Uniform in [0, 1) from a 32-bit linear congruential generator.
double NextUniform(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
}

std::vector<unsigned char> Quantize(const std::vector<double>& signal, std::uint32_t seed) {
    std::vector<unsigned char> samples;
    samples.reserve(signal.size());
    std::uint32_t state = seed;
    for (double value : signal) {
        const double dither = NextUniform(state) - NextUniform(state);
        const double level = std::floor(128.0 + 127.0 * value + dither + 0.5);
        samples.push_back(static_cast<unsigned char>(std::clamp(level, 0.0, 255.0)));
    }
    return samples;
}

tools::Bytes WaveFile(unsigned rate, const std::vector<unsigned char>& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    tools::Bytes out;
    tools::PutText(out, "RIFF");
    tools::PutDword(out, 36 + dataSize + (dataSize & 1));
    tools::PutText(out, "WAVE");
    tools::PutText(out, "fmt ");
    tools::PutDword(out, 16);
    tools::PutWord(out, 1);      // PCM
    tools::PutWord(out, 1);      // mono
    tools::PutDword(out, rate);
    tools::PutDword(out, rate);  // bytes per second: one byte a sample
    tools::PutWord(out, 1);      // block align
    tools::PutWord(out, 8);      // bits per sample
    tools::PutText(out, "data");
    tools::PutDword(out, dataSize);
    out.insert(out.end(), samples.begin(), samples.end());
    if (dataSize & 1) tools::PutByte(out, 0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_chime <score> <out.wav>\n");
        return 2;
    }
    Score score;
    if (!ReadScore(argv[1], score)) return 1;
    const auto samples = Quantize(Render(score), score.Seed);
    if (!tools::WriteFile(argv[2], WaveFile(score.Rate, samples))) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
