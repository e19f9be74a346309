// The generator's instruments: struck tones (marimba, kalimba, bell, soft electric piano), held
// tones (pad, bass, flute), pitch glides and soft noise. Each adds one note into a bus; levels are
// linear amplitudes before the final mastering gain.
#pragma once

#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

struct Partial {
    double ratio;       // of the fundamental
    double amp;         // relative to the fundamental
    double decayScale;  // its decay time as a fraction of the note's
};

// A struck or plucked note: partials decaying exponentially (time constant `decay` seconds for the
// fundamental) after a smooth attack of `attack` seconds. Partials above 0.45 × rate are left out.
void Struck(Bus& bus, double start, double hz, double amp, double decay, const std::vector<Partial>& partials,
            double attack, double pan);
void Marimba(Bus& bus, double start, double hz, double amp, double decay = 0.35, double pan = 0);
void Kalimba(Bus& bus, double start, double hz, double amp, double decay = 0.6, double pan = 0);
void Bell(Bus& bus, double start, double hz, double amp, double decay = 0.5, double pan = 0);
void ElectricPiano(Bus& bus, double start, double hz, double amp, double decay = 0.9, double pan = 0);

// A held note of `duration` seconds plus its release: harmonics over the fundamental with a smooth
// attack and release, an optional vibrato, and several detuned copies spread across the stereo field.
struct HeldShape {
    std::vector<std::pair<double, double>> harmonics{{1, 1}};  // (ratio, amp)
    double attack = 0.05;
    double release = 0.2;
    double sustainDecay = 0;   // seconds for the level to fall by e while held; 0 = steady
    double vibratoHz = 0;
    double vibratoDepth = 0;   // fraction of the frequency
    double vibratoDelay = 0.2;
    int voices = 1;
    double detuneCents = 0;    // spread between the outer voices
    double width = 0;          // pan spread of the voices
};
void Held(Bus& bus, double start, double duration, double hz, double amp, const HeldShape& shape, double pan = 0);
void Pad(Bus& bus, double start, double duration, double hz, double amp);
void Bass(Bus& bus, double start, double duration, double hz, double amp);
void Flute(Bus& bus, double start, double duration, double hz, double amp, double pan = 0);

// A tone that slides from hz0 to hz1 along an exponential curve in `glide` seconds, then holds.
// Envelope: `attack` rise, then an exponential decay with time constant `decay`, over `duration`.
void Glide(Bus& bus, double start, double duration, double hz0, double hz1, double glide, double amp, double attack,
           double decay, const std::vector<std::pair<double, double>>& harmonics = {{1, 1}}, double pan = 0);

// Band-passed noise with an attack and exponential decay (breaths, soft thumps, air).
void NoiseBurst(Bus& bus, double start, double duration, double centerHz, double q, double amp, double attack,
                double decay, Rng& rng);

// `count` tiny bell taps scattered over `spread` seconds, at pitches of a major pentatonic scale
// between loHz and hiHz, fading towards the end.
void Sparkle(Bus& bus, double start, double spread, int count, double loHz, double hiHz, double amp, Rng& rng);

}  // namespace sfx
