// The building blocks of the sound generator: a seeded noise source, a sound bus to mix notes into,
// envelopes, filters and a small room reverb. Everything is deterministic, so the same source
// always writes the same sounds.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr double kPi = 3.14159265358979323846;

// MIDI note number to frequency (A4 = 69 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -200.0; }

// xorshift64*: the same numbers on every machine and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Noise() { return Uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

// One or two channels of float samples that notes are added into; it grows as notes land past its
// end. `pan` is -1 (left) .. 1 (right), equal power; a mono bus ignores it.
struct Bus {
    int rate = 22050;
    int channels = 1;
    std::vector<float> left, right;

    Bus(int sampleRate, int channelCount) : rate(sampleRate), channels(channelCount) {}
    size_t Frames() const { return left.size(); }
    double Seconds() const { return static_cast<double>(left.size()) / rate; }
    void Resize(size_t frames) {
        left.resize(frames, 0.0f);
        if (channels == 2) right.resize(frames, 0.0f);
    }
    void Add(size_t frame, double value, double pan = 0) {
        if (frame >= left.size()) Resize(frame + 1 + rate / 4);
        if (channels == 1) {
            left[frame] += static_cast<float>(value);
            return;
        }
        double angle = (pan + 1.0) * kPi / 4.0;
        // Scaled so that a centred note has the same level as on a mono bus.
        left[frame] += static_cast<float>(value * std::cos(angle) * std::sqrt(2.0));
        right[frame] += static_cast<float>(value * std::sin(angle) * std::sqrt(2.0));
    }
    void Scale(double gain);
    // Mixes `other` (same rate) into this bus starting at `atSeconds`, times `gain`.
    void Mix(const Bus& other, double atSeconds, double gain);
    // Cuts or pads to `seconds`.
    void SetLength(double seconds) { Resize(static_cast<size_t>(seconds * rate)); }
};

// A rise from 0 to 1 over `seconds` shaped as half a cosine, which starts and ends without a kink.
inline double SmoothRise(double t, double seconds) {
    if (seconds <= 0 || t >= seconds) return 1.0;
    if (t <= 0) return 0.0;
    return 0.5 - 0.5 * std::cos(kPi * t / seconds);
}

// Biquad filter (RBJ cookbook forms), one channel.
class Biquad {
public:
    static Biquad LowPass(double rate, double hz, double q = 0.7071);
    static Biquad HighPass(double rate, double hz, double q = 0.7071);
    static Biquad BandPass(double rate, double hz, double q);
    static Biquad Raw(double b0, double b1, double b2, double a0, double a1, double a2);
    double Process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    void Apply(std::vector<float>& samples) {
        for (float& s : samples) s = static_cast<float>(Process(s));
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A Schroeder-Moorer room (eight damped combs into four all-passes per channel, the right channel's
// delays a little longer for width). Returns only the reverberated signal.
struct ReverbSettings {
    double room = 0.6;     // 0..1: longer decay
    double damping = 0.5;  // 0..1: darker tail
    double predelay = 0.012;  // seconds
};
void AddReverb(Bus& bus, const ReverbSettings& settings, double wet);

// Clean-up every finished sound gets: a 20 Hz high-pass against DC offset, then a fade-in of
// `fadeIn` and a fade-out over the last `fadeOut` seconds so the file starts and ends at zero.
void Finish(Bus& bus, double fadeIn, double fadeOut);

}  // namespace sfx
