/*
 * Synthesises single notes by adding sine waves, or filtered noise, sample by sample into a bus
 * the caller owns. Two engines do most of the work: Struck sums partials that fade at their own
 * speeds, and Held runs detuned copies through an attack, a sustain and a release. The named
 * instruments just hand one of them a table of partials or a shape. Glide and NoiseBurst have
 * loops of their own, and Sparkle scatters Bell notes. The last two draw from the caller's Rng, so
 * the order of those calls affects the result.
 */
#include "tools/sfxgen/Instruments.h"

#include <algorithm>

namespace sfx {

// `start` must not be negative, as it becomes an unsigned frame index. `decay` and the decay
// scales must be above zero, because the envelope divides by their product.
void Struck(Bus& bus, double start, double hz, double amp, double decay, const std::vector<Partial>& partials,
            double attack, double pan) {
    double longest = 0;
    // The slowest partial sets the length of the whole note. With a decay of 0.35 s and a largest
    // scale of 1, that is 0.35 * 9.3, about 3.3 s after the attack.
    for (auto& p : partials) longest = std::max(longest, decay * p.decayScale);
    // Down to -80 dB, where nothing is heard any more.
    const size_t frames = static_cast<size_t>((attack + longest * 9.3) * bus.rate);
    const size_t first = static_cast<size_t>(start * bus.rate);
    for (auto& p : partials) {
        const double f = hz * p.ratio;
        // Keeps partials clear of half the sample rate, where they would fold back as false tones.
        // At 48 kHz the limit is 21600 Hz, so a 2200 Hz marimba loses its 9.87 partial (21714 Hz)
        // and keeps the other two.
        if (f >= bus.rate * 0.45) continue;
        const double tau = decay * p.decayScale;
        const double step = 2 * kPi * f / bus.rate;
        for (size_t i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / bus.rate;
            double env = SmoothRise(t, attack) * std::exp(-std::max(0.0, t - attack) / tau);
            // The pitch is fixed, so the phase comes straight from the sample index. Each partial
            // starts at sin(0) = 0, which avoids a click at the onset.
            bus.Add(first + i, amp * p.amp * env * std::sin(step * static_cast<double>(i)), pan);
        }
    }
}

void Marimba(Bus& bus, double start, double hz, double amp, double decay, double pan) {
    // Upper partials are both quieter and shorter. At the default decay the 3.93 partial has a
    // time constant of 0.22 * 0.35 = 0.077 s, so the bright knock is gone well before the
    // fundamental.
    Struck(bus, start, hz, amp, decay, {{1, 1, 1}, {3.93, 0.22, 0.22}, {9.87, 0.05, 0.08}}, 0.003, pan);
}

void Kalimba(Bus& bus, double start, double hz, double amp, double decay, double pan) {
    Struck(bus, start, hz, amp, decay, {{1, 1, 1}, {2.0, 0.05, 0.5}, {5.93, 0.16, 0.16}, {11.7, 0.03, 0.06}}, 0.004, pan);
}

void Bell(Bus& bus, double start, double hz, double amp, double decay, double pan) {
    Struck(bus, start, hz, amp, decay,
           {{1, 1, 1}, {2.0, 0.4, 0.6}, {2.76, 0.22, 0.45}, {5.40, 0.09, 0.25}, {8.93, 0.035, 0.15}}, 0.002, pan);
}

void ElectricPiano(Bus& bus, double start, double hz, double amp, double decay, double pan) {
    Struck(bus, start, hz, amp, decay, {{1, 1, 1}, {2.0, 0.28, 0.35}, {3.0, 0.08, 0.2}, {4.0, 0.03, 0.12}}, 0.006, pan);
}

void Held(Bus& bus, double start, double duration, double hz, double amp, const HeldShape& s, double pan) {
    // The release comes on top of `duration`, so a note sounds past its nominal end and can
    // overlap the next one.
    const size_t frames = static_cast<size_t>((duration + s.release) * bus.rate);
    const size_t first = static_cast<size_t>(start * bus.rate);
    const int voices = std::max(1, s.voices);
    for (int v = 0; v < voices; ++v) {
        // Spread evenly from -1 to 1 (a single voice sits in the middle).
        double spread = voices == 1 ? 0.0 : -1.0 + 2.0 * v / (voices - 1);
        // `detuneCents` is the distance between the outer voices, hence the half. With 14 cents
        // and three voices the offsets are -7, 0 and +7, which puts 440 Hz at about 438.2, 440 and
        // 441.8 Hz.
        double f = hz * std::pow(2.0, spread * s.detuneCents / 2.0 / 1200.0);
        double voicePan = std::clamp(pan + spread * s.width, -1.0, 1.0);
        double phase = 0.37 * v;  // copies that start in step would comb-filter at first
        for (size_t i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / bus.rate;
            double env = SmoothRise(t, s.attack);
            if (s.sustainDecay > 0) env *= std::exp(-t / s.sustainDecay);
            // Multiplies the envelope instead of replacing it, so a note released during its
            // attack fades from the level it had reached, without a jump.
            if (t > duration) env *= 1.0 - SmoothRise(t - duration, s.release);
            double vib = 1.0;
            if (s.vibratoDepth > 0 && t > s.vibratoDelay)
                vib += s.vibratoDepth * SmoothRise(t - s.vibratoDelay, 0.4) * std::sin(2 * kPi * s.vibratoHz * t);
            // Summed step by step because vibrato changes the frequency. Computing sin(2 * pi * f
            // * t) from a changing f would make the phase jump.
            phase += 2 * kPi * f * vib / bus.rate;
            double value = 0;
            for (auto& [ratio, a] : s.harmonics)
                if (f * ratio < bus.rate * 0.45) value += a * std::sin(phase * ratio);
            // Dividing by the voice count keeps the peak within the same bound however many copies
            // are added.
            bus.Add(first + i, amp * env * value / voices, voicePan);
        }
    }
}

void Pad(Bus& bus, double start, double duration, double hz, double amp) {
    // Built on the first call and then shared by later ones; Held takes it by const reference, so
    // it stays unchanged.
    static const HeldShape shape = [] {
        HeldShape s;
        s.harmonics = {{1, 1}, {2, 0.16}, {3, 0.05}, {4, 0.015}};
        s.attack = 1.1;
        s.release = 1.8;
        s.voices = 3;
        s.detuneCents = 14;
        s.width = 0.7;
        return s;
    }();
    Held(bus, start, duration, hz, amp, shape);
}

void Bass(Bus& bus, double start, double duration, double hz, double amp) {
    static const HeldShape shape = [] {
        HeldShape s;
        s.harmonics = {{1, 1}, {2, 0.3}, {3, 0.06}};
        s.attack = 0.025;
        s.release = 0.3;
        s.sustainDecay = 2.5;
        return s;
    }();
    Held(bus, start, duration, hz, amp, shape);
}

void Flute(Bus& bus, double start, double duration, double hz, double amp, double pan) {
    static const HeldShape shape = [] {
        HeldShape s;
        s.harmonics = {{1, 1}, {2, 0.12}, {3, 0.04}};
        s.attack = 0.09;
        s.release = 0.25;
        s.vibratoHz = 4.8;
        // A depth of 0.0035 moves a 440 Hz note by about 1.5 Hz either way, starting 0.25 s in, so
        // shorter notes stay straight until their release.
        s.vibratoDepth = 0.0035;
        s.vibratoDelay = 0.25;
        return s;
    }();
    Held(bus, start, duration, hz, amp, shape, pan);
}

void Glide(Bus& bus, double start, double duration, double hz0, double hz1, double glide, double amp, double attack,
           double decay, const std::vector<std::pair<double, double>>& harmonics, double pan) {
    // No release is added here: the tone stops at `duration` whatever its level. The decay has to
    // be short against the duration for the end to be quiet; at a fifth of it, the level has
    // dropped to about 1 %.
    const size_t frames = static_cast<size_t>(duration * bus.rate);
    const size_t first = static_cast<size_t>(start * bus.rate);
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / bus.rate;
        // A glide time of zero or less starts directly on hz1. One longer than `duration` ends
        // before the target is reached.
        double u = glide > 0 ? std::min(1.0, t / glide) : 1.0;
        // Eased so the slide settles gently on its target.
        double shaped = 1.0 - (1.0 - u) * (1.0 - u);
        // Interpolates the ratio, so equal steps are equal musical intervals; both frequencies
        // must be above zero. From 400 to 800 Hz, half the glide time gives shaped = 0.75 and
        // about 673 Hz.
        double f = hz0 * std::pow(hz1 / hz0, shaped);
        phase += 2 * kPi * f / bus.rate;
        double env = SmoothRise(t, attack) * std::exp(-std::max(0.0, t - attack) / decay);
        double value = 0;
        for (auto& [ratio, a] : harmonics)
            if (f * ratio < bus.rate * 0.45) value += a * std::sin(phase * ratio);
        bus.Add(first + i, amp * env * value, pan);
    }
}

void NoiseBurst(Bus& bus, double start, double duration, double centerHz, double q, double amp, double attack,
                double decay, Rng& rng) {
    // One filter serves the whole burst because it carries its state from sample to sample.
    Biquad filter = Biquad::BandPass(bus.rate, centerHz, q);
    const size_t frames = static_cast<size_t>(duration * bus.rate);
    const size_t first = static_cast<size_t>(start * bus.rate);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / bus.rate;
        double env = SmoothRise(t, attack) * std::exp(-std::max(0.0, t - attack) / decay);
        bus.Add(first + i, amp * env * filter.Process(rng.Noise()));
    }
}

void Sparkle(Bus& bus, double start, double spread, int count, double loHz, double hiHz, double amp, Rng& rng) {
    static const int pentatonic[] = {0, 2, 4, 7, 9};
    std::vector<double> pitches;
    for (int octave = 0; octave < 10; ++octave)
        for (int step : pentatonic) {
            double hz = NoteHz(24 + 12 * octave + step);  // C1 upwards
            if (hz >= loHz && hz <= hiHz) pitches.push_back(hz);
        }
    // The pick below indexes this list, so a range that holds no scale note must leave here.
    if (pitches.empty()) return;
    for (int k = 0; k < count; ++k) {
        double u = count > 1 ? static_cast<double>(k) / (count - 1) : 0.0;
        // Taps are evenly spaced, then shifted by up to a quarter of spread / count. Five taps
        // over 1 s fall at 0, 0.25, 0.5, 0.75 and 1 s, give or take 0.05 s. The first can land
        // before `start`, hence the clamp to zero below.
        double at = start + spread * u + rng.Range(-0.25, 0.25) * spread / std::max(1, count);
        double hz = pitches[static_cast<size_t>(rng.Uniform() * pitches.size())];
        // The fade runs from full level at u = 0 to 0.4 at u = 1, before the random touch of 0.6
        // to 1.
        Bell(bus, std::max(0.0, at), hz, amp * (1.0 - 0.6 * u) * rng.Range(0.6, 1.0), 0.12, rng.Range(-0.6, 0.6));
    }
}

}  // namespace sfx
