#include "tools/sfxgen/Effects.h"

#include "tools/sfxgen/Instruments.h"

namespace sfx {
namespace {

using Harmonics = std::vector<std::pair<double, double>>;
const Harmonics kSoftSquare = {{1, 1}, {3, 0.22}, {5, 0.07}};

// Gives each recipe a fresh bus and a noise source of its own, then the common finish.
template <class Recipe>
Sound make(int rate, std::string name, double seconds, double peakDb, uint64_t seed, double roomWet, Recipe recipe) {
    Bus bus(rate, 1);
    Rng rng(seed);
    recipe(bus, rng);
    bus.SetLength(seconds);
    if (roomWet > 0) AddReverb(bus, {.room = 0.45, .damping = 0.55, .predelay = 0.008}, roomWet);
    Finish(bus, 0.001, std::min(0.06, seconds * 0.25));
    return Sound{std::move(name), std::move(bus), peakDb};
}

}  // namespace

std::vector<Sound> MakeEffects(int rate) {
    std::vector<Sound> out;

    // Picking a piece up: a small rising pop with a wooden tick on top.
    out.push_back(make(rate, "touch", 0.14, -5, 11, 0, [](Bus& b, Rng&) {
        Glide(b, 0, 0.14, 520, 780, 0.04, 0.8, 0.003, 0.035, {{1, 1}, {2, 0.15}});
        Marimba(b, 0.004, NoteHz(91), 0.22, 0.02);
    }));
    // A piece settling onto the board: a soft wooden thock.
    out.push_back(make(rate, "land", 0.24, -4, 12, 0.12, [](Bus& b, Rng& r) {
        Marimba(b, 0, NoteHz(67), 0.7, 0.07);
        Glide(b, 0, 0.2, 230, 150, 0.06, 0.55, 0.004, 0.05);
        NoiseBurst(b, 0, 0.04, 1200, 0.8, 0.25, 0.001, 0.012, r);
    }));
    // A piece sliding back to the tray: a falling whoop.
    out.push_back(make(rate, "back", 0.26, -6, 13, 0, [](Bus& b, Rng&) {
        Glide(b, 0, 0.26, 880, 420, 0.18, 0.8, 0.012, 0.09, {{1, 1}, {2, 0.12}});
    }));
    // A piece fitting its own place: a bright two-note chime.
    out.push_back(make(rate, "fit", 0.5, -6, 14, 0.2, [](Bus& b, Rng&) {
        Bell(b, 0, NoteHz(88), 0.6, 0.22);
        Bell(b, 0.07, NoteHz(95), 0.5, 0.25);
    }));
    // A hint: a rising four-note sparkle.
    out.push_back(make(rate, "hint", 0.85, -5, 15, 0.3, [](Bus& b, Rng& r) {
        const int notes[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) Bell(b, 0.06 * i, NoteHz(notes[i]), 0.55 - 0.08 * i, 0.28);
        Sparkle(b, 0.1, 0.45, 10, 2500, 6000, 0.12, r);
    }));
    // Not allowed: a rounded low "bu-bum", falling.
    out.push_back(make(rate, "error", 0.38, -7, 16, 0.08, [](Bus& b, Rng&) {
        Glide(b, 0, 0.13, NoteHz(58), NoteHz(57.7), 0.1, 0.7, 0.006, 0.06, kSoftSquare);
        Glide(b, 0.13, 0.25, NoteHz(55), NoteHz(54.5), 0.2, 0.75, 0.006, 0.08, kSoftSquare);
    }));
    // A button press: a tiny soft tick.
    out.push_back(make(rate, "click", 0.07, -8, 17, 0, [](Bus& b, Rng& r) {
        Glide(b, 0, 0.07, 1500, 1300, 0.03, 0.8, 0.001, 0.012, {{1, 1}, {2, 0.2}});
        NoiseBurst(b, 0, 0.012, 4000, 1.2, 0.15, 0.0005, 0.003, r);
    }));
    // A star appearing: a swelling upward shimmer ending on a bell.
    out.push_back(make(rate, "star_appear", 0.75, -6, 18, 0.3, [](Bus& b, Rng& r) {
        Glide(b, 0, 0.4, 600, 1800, 0.35, 0.35, 0.15, 0.2, {{1, 1}, {2, 0.1}});
        Sparkle(b, 0.05, 0.35, 8, 2000, 5500, 0.12, r);
        Bell(b, 0.3, NoteHz(93), 0.5, 0.22);
    }));
    // A star added to the counter: a bright ding with its fifth.
    out.push_back(make(rate, "star_add", 0.55, -6, 19, 0.25, [](Bus& b, Rng&) {
        Bell(b, 0, NoteHz(93), 0.6, 0.25);
        Bell(b, 0.012, NoteHz(100), 0.25, 0.18);
    }));
    // A coin: the classic two-step, with a softened square.
    out.push_back(make(rate, "coin", 0.38, -5, 20, 0.12, [](Bus& b, Rng&) {
        Glide(b, 0, 0.075, NoteHz(83), NoteHz(83), 0, 0.55, 0.002, 0.2, kSoftSquare);
        Glide(b, 0.07, 0.31, NoteHz(88), NoteHz(88), 0, 0.6, 0.002, 0.11, kSoftSquare);
    }));
    // A gem: a rolled crystal chord.
    out.push_back(make(rate, "gem", 0.85, -6, 21, 0.35, [](Bus& b, Rng& r) {
        const int notes[] = {88, 92, 95, 100};
        for (int i = 0; i < 4; ++i) Bell(b, 0.035 * i, NoteHz(notes[i]), 0.4, 0.35);
        Sparkle(b, 0.15, 0.4, 6, 3000, 7000, 0.08, r);
    }));
    // A countdown second: a small wood block.
    out.push_back(make(rate, "tick", 0.06, -7, 22, 0, [](Bus& b, Rng&) {
        Struck(b, 0, 1250, 0.8, 0.011, {{1, 1, 1}, {2.7, 0.3, 0.5}}, 0.0008, 0);
    }));
    // Time is up: three falling notes, the last one held with a little vibrato.
    out.push_back(make(rate, "timeout", 0.95, -8, 23, 0.2, [](Bus& b, Rng&) {
        HeldShape s;
        s.harmonics = {{1, 1}, {2, 0.2}, {3, 0.1}};
        s.attack = 0.01;
        s.release = 0.08;
        s.sustainDecay = 0.35;
        Held(b, 0, 0.14, NoteHz(72), 0.6, s);
        Held(b, 0.18, 0.14, NoteHz(70), 0.6, s);
        s.vibratoHz = 5.5;
        s.vibratoDepth = 0.008;
        s.vibratoDelay = 0.1;
        s.release = 0.25;
        Held(b, 0.36, 0.35, NoteHz(67), 0.65, s);
    }));
    // The reward bar filling up: an arpeggio into a bell chord with sparkles.
    out.push_back(make(rate, "collect_full", 1.05, -5, 24, 0.3, [](Bus& b, Rng& r) {
        const int notes[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) Marimba(b, 0.07 * i, NoteHz(notes[i]), 0.5, 0.2);
        for (int n : {84, 88, 91}) Bell(b, 0.36, NoteHz(n), 0.3, 0.35);
        Sparkle(b, 0.4, 0.45, 9, 2500, 6500, 0.1, r);
    }));
    // A panel popping up: a bubbly rising bloop.
    out.push_back(make(rate, "popup", 0.2, -6, 25, 0.1, [](Bus& b, Rng&) {
        Glide(b, 0, 0.2, 350, 900, 0.08, 0.8, 0.004, 0.05, {{1, 1}, {2, 0.15}});
    }));
    // Three short victory jingles in C major.
    out.push_back(make(rate, "victory_1", 1.8, -4, 26, 0.35, [](Bus& b, Rng& r) {
        const int run[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i) Marimba(b, 0.11 * i, NoteHz(run[i]), 0.5, 0.22);
        for (int n : {72, 76, 79, 84}) Bell(b, 0.36, NoteHz(n), 0.28, 0.6);
        Marimba(b, 0.36, NoteHz(84), 0.5, 0.5);
        Bass(b, 0.36, 0.7, NoteHz(48), 0.35);
        Sparkle(b, 0.45, 0.8, 10, 2500, 6000, 0.08, r);
    }));
    out.push_back(make(rate, "victory_2", 2.0, -4, 27, 0.35, [](Bus& b, Rng& r) {
        for (int n : {77, 81, 84}) ElectricPiano(b, 0, NoteHz(n), 0.3, 0.25);
        for (int n : {72, 76, 79, 84}) ElectricPiano(b, 0.24, NoteHz(n), 0.3, 0.9);
        for (int n : {60, 64, 67}) Pad(b, 0.24, 0.6, NoteHz(n), 0.12);
        Bell(b, 0.3, NoteHz(96), 0.25, 0.45);
        Sparkle(b, 0.35, 0.9, 10, 2500, 6000, 0.08, r);
    }));
    out.push_back(make(rate, "victory_3", 2.2, -4, 28, 0.35, [](Bus& b, Rng& r) {
        const int run[] = {72, 74, 76, 79, 81, 84, 86, 88};
        for (int i = 0; i < 8; ++i) Marimba(b, 0.06 * i, NoteHz(run[i]), 0.42, 0.18, i % 2 ? 0.2 : -0.2);
        for (int n : {84, 88, 91}) Bell(b, 0.5, NoteHz(n), 0.3, 0.6);
        Marimba(b, 0.5, NoteHz(60), 0.45, 0.5);
        Sparkle(b, 0.55, 1.0, 12, 2500, 6500, 0.08, r);
    }));
    return out;
}

}  // namespace sfx
