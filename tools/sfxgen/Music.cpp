/*
 * Renders two songs from data tables. A Song lists sections, a section lists one chord index per
 * bar, and render walks them with a running time, calling playBar for each bar. Notes go to four
 * separate buses, so that pads, plucks and lead can get their own reverb before everything is
 * mixed. The Song also carries its instruments as functions, which lets one arranger play both
 * pieces. Timing and touch vary through an Rng seeded from the song, so adding or removing a
 * random draw changes the notes after it.
 */
#include "tools/sfxgen/Music.h"

#include <functional>

#include "tools/sfxgen/Instruments.h"

namespace sfx {
namespace {

struct Chord {
    std::vector<int> pad;  // MIDI notes held for the bar
    int bass;              // root, MIDI
    std::vector<int> arp;  // four notes the arpeggio walks over, low to high
};

struct Note {
    double beat;   // from the start of the bar
    double beats;  // length
    int midi;
};

enum class Arp { none, sparse, full, fullWithBells };

// Patterns and melody are picked by the bar's position inside the section, so both start over with
// each new section.
struct Section {
    std::vector<int> chords;                // index into Song::chords, one per bar
    Arp arp = Arp::full;
    bool bass = true;
    std::vector<std::vector<Note>> melody;  // per bar; empty: no melody
    double arpGain = 1.0;
};

using Pluck = std::function<void(Bus&, double start, double hz, double amp, double decay, double pan)>;
using Lead = std::function<void(Bus&, double start, double seconds, double hz, double amp)>;

// `patterns` must not be empty, and its rows and `accents` need two entries per beat, because
// playBar indexes them by eighth without a bounds check.
struct Song {
    double bpm;
    int beatsPerBar;
    std::vector<Chord> chords;
    std::vector<std::vector<int>> patterns;  // eighth-note walks over Chord::arp, alternating by bar
    std::vector<double> accents;             // per eighth of the bar
    std::vector<Section> sections;
    int finalChord;                          // rings out after the last section
    Pluck pluck;
    Lead lead;
    uint64_t seed;
};

struct Buses {
    Bus pads, plucks, lead, bass;
    Buses(int rate, int channels) : pads(rate, channels), plucks(rate, channels), lead(rate, channels), bass(rate, channels) {}
};

void playBar(const Song& song, const Section& section, int barInSection, const Chord& chord, double t0, Buses& b,
             Rng& rng) {
    const double beat = 60.0 / song.bpm;
    const double bar = beat * song.beatsPerBar;
    // The pad is held for the full bar and its 1.8 s release runs into the next one, so
    // neighbouring chords blend.
    for (int n : chord.pad) Pad(b.pads, t0, bar, NoteHz(n), 0.11);
    // Lets go 0.3 beats early. At 80 bpm the note is held for 2.775 s of a 3 s bar, and its 0.3 s
    // release overlaps the next root by only 0.075 s.
    if (section.bass) Bass(b.bass, t0, bar - beat * 0.3, NoteHz(chord.bass), 0.32);

    const int eighths = song.beatsPerBar * 2;
    const auto& pattern = song.patterns[barInSection % song.patterns.size()];
    for (int e = 0; e < eighths; ++e) {
        // Sparse bars play two notes: eighths 2 and 6 in 4/4, or 2 and 4 in 3/4, counted from 0.
        bool play = section.arp == Arp::full || section.arp == Arp::fullWithBells ||
                    (section.arp == Arp::sparse && (e == 2 || e == eighths - 2));
        if (!play) continue;
        // A few milliseconds of looseness and a little spread of touch, as a player would have.
        double at = t0 + e * beat / 2 + (e == 0 ? 0.0 : rng.Range(-0.006, 0.006));
        double amp = 0.2 * section.arpGain * song.accents[e] * rng.Range(0.9, 1.05);
        // The modulo keeps a pattern step inside the chord even if it has fewer arpeggio notes
        // than the pattern expects.
        int note = chord.arp[pattern[e] % chord.arp.size()];
        song.pluck(b.plucks, at, NoteHz(note), amp, 0.45, (e % 2 ? 0.35 : -0.35));
    }
    // One bell per bar on the second beat, an octave above the top arpeggio note. It goes to the
    // lead bus, so it shares the lead's reverb and misses the low-pass applied to the plucks.
    if (section.arp == Arp::fullWithBells)
        Bell(b.lead, t0 + beat, NoteHz(chord.arp.back() + 12), 0.06, 0.6, 0.5);

    // An empty melody must be skipped, since its size is the divisor below. A bar with no notes is
    // fine and simply rests.
    if (!section.melody.empty()) {
        for (const Note& n : section.melody[barInSection % section.melody.size()])
            song.lead(b.lead, t0 + n.beat * beat, n.beats * beat, NoteHz(n.midi), 0.2);
    }
}

Sound render(const Song& song, const char* name, int rate, int channels) {
    Buses b(rate, channels);
    Rng rng(song.seed);
    const double beat = 60.0 / song.bpm;
    const double bar = beat * song.beatsPerBar;
    // Runs on across sections, so after the loops it marks where the closing chord begins.
    double t = 0;
    for (const Section& s : song.sections)
        for (size_t i = 0; i < s.chords.size(); ++i, t += bar)
            playBar(song, s, static_cast<int>(i), song.chords[s.chords[i]], t, b, rng);

    // The last chord: held by the pad, rolled once on the pluck, then left to ring into silence.
    const Chord& last = song.chords[song.finalChord];
    for (int n : last.pad) Pad(b.pads, t, bar * 1.5, NoteHz(n), 0.11);
    Bass(b.bass, t, bar, NoteHz(last.bass), 0.28);
    for (size_t i = 0; i < last.arp.size(); ++i)
        song.pluck(b.plucks, t + 0.09 * i, NoteHz(last.arp[i]), 0.16, 1.2, -0.3 + 0.2 * i);
    // The pad needs 1.5 bars plus its 1.8 s release, so 3.5 s leaves 1.7 s for the reverb tail.
    // The first song has 24 bars of 3 s and comes to 72 + 4.5 + 3.5 = 80 s; the second has 32 bars
    // of 2 s and comes to 70.5 s. Check wants 60 to 90 s, so weigh this before adding bars.
    const double length = t + bar * 1.5 + 3.5;

    // Done before the reverb and the mix, so the four parts cover the same span.
    for (Bus* bus : {&b.pads, &b.plucks, &b.lead, &b.bass}) bus->SetLength(length);
    AddReverb(b.pads, {.room = 0.85, .damping = 0.6, .predelay = 0.02}, 0.9);
    AddReverb(b.plucks, {.room = 0.75, .damping = 0.5, .predelay = 0.015}, 0.7);
    AddReverb(b.lead, {.room = 0.8, .damping = 0.5, .predelay = 0.02}, 0.8);
    // Bass and pads carry the warmth; the top is kept gentle for small phone speakers.
    Biquad::LowPass(rate, 7000).Apply(b.plucks.left);
    if (channels == 2) Biquad::LowPass(rate, 7000).Apply(b.plucks.right);

    Bus mix(rate, channels);
    mix.Mix(b.pads, 0, 1.0);
    mix.Mix(b.plucks, 0, 1.0);
    mix.Mix(b.lead, 0, 1.0);
    // The bass gets no reverb and is the one part turned down in the mix.
    mix.Mix(b.bass, 0, 0.65);
    Finish(mix, 0.4, 3.0);
    // A ceiling of -1.5 dB stays under the -1 dBFS at which Check reports a fault.
    return Sound{name, std::move(mix), -1.5};
}

// Eighths of one bar walking over the four arpeggio notes.
const std::vector<std::vector<int>> kPatterns44 = {{0, 1, 2, 3, 2, 1, 2, 1}, {0, 2, 1, 3, 2, 3, 1, 2}};
// Rows hold six steps, one per eighth of a 3/4 bar, against eight in the 4/4 table.
const std::vector<std::vector<int>> kPatterns34 = {{0, 2, 1, 3, 2, 1}, {0, 1, 2, 3, 1, 2}};

Song quietMorning() {
    Song s;
    s.bpm = 80;
    s.beatsPerBar = 4;
    // Names for positions in `chords` below. Both lists must keep the same order, or sections will
    // play the wrong harmony.
    enum { C, Am, F, G, Em, Dm, Gsus };
    s.chords = {
        {{55, 59, 64, 67}, 48, {67, 72, 76, 79}},  // Cmaj7
        {{55, 60, 64, 69}, 45, {69, 72, 76, 79}},  // Am7
        {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},  // Fmaj7
        {{55, 59, 62, 67}, 43, {67, 71, 74, 79}},  // G
        {{55, 59, 62, 64}, 40, {67, 71, 74, 76}},  // Em7
        {{53, 57, 60, 62}, 50, {65, 69, 72, 74}},  // Dm7
        {{55, 60, 62, 67}, 43, {67, 72, 74, 79}},  // Gsus4
    };
    s.patterns = kPatterns44;
    s.accents = {1, 0.55, 0.75, 0.55, 0.9, 0.55, 0.75, 0.55};
    // Eight bars, matching the eight melody bars below, so each phrase falls on the chord it was
    // written over. Changing the length of one shifts the melody against the harmony.
    const std::vector<int> loop = {C, Am, F, G, Em, Am, Dm, Gsus};
    const std::vector<std::vector<Note>> melody = {
        {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 67}},
        {{0, 2, 69}, {2, 1, 72}, {3, 1, 76}},
        {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 2, 72}},
        {{0, 2, 74}, {2, 1, 71}, {3, 1, 74}},
        {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 71}},
        {{0, 1.5, 72}, {1.5, 0.5, 76}, {2, 2, 69}},
        {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}, {3, 1, 79}},
        {{0, 2.5, 79}, {3, 1, 74}},
    };
    // The section with the melody drops the arpeggio to 0.7, which puts an accented pluck near
    // 0.14 against the lead's 0.2.
    s.sections = {
        {{C, Am, F, G}, Arp::sparse, false, {}, 1.0},
        {loop, Arp::full, true, {}, 1.0},
        {loop, Arp::full, true, melody, 0.7},
        {{C, Am, F, Gsus}, Arp::fullWithBells, true, {}, 0.8},
    };
    s.finalChord = C;
    s.pluck = [](Bus& b, double at, double hz, double amp, double decay, double pan) { Marimba(b, at, hz, amp, decay, pan); };
    // A struck piano can't be held, so the written length becomes a decay time. A note of 1.5
    // beats lasts 1.125 s here and gets 0.5 + 0.35 * 1.125, about 0.89 s.
    s.lead = [](Bus& b, double at, double seconds, double hz, double amp) {
        ElectricPiano(b, at, hz, amp, 0.5 + 0.35 * seconds, 0.1);
    };
    s.seed = 1001;
    return s;
}

Song gardenWaltz() {
    Song s;
    s.bpm = 90;
    s.beatsPerBar = 3;
    // Has to follow the order of this song's own chord list. The same letter can have a different
    // index than in the other song.
    enum { F, Am, Bb, C, Dm, Gm, Csus };
    s.chords = {
        {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},  // Fmaj7
        {{55, 57, 60, 64}, 45, {64, 69, 72, 76}},  // Am7
        {{53, 58, 62, 65}, 46, {65, 70, 74, 77}},  // Bb
        {{55, 60, 64, 67}, 48, {67, 72, 76, 79}},  // C
        {{53, 57, 60, 62}, 50, {62, 65, 69, 72}},  // Dm7
        {{53, 55, 58, 62}, 43, {62, 67, 70, 74}},  // Gm7
        {{53, 55, 60, 65}, 48, {65, 67, 72, 77}},  // Csus4
    };
    s.patterns = kPatterns34;
    s.accents = {1, 0.55, 0.8, 0.55, 0.8, 0.55};
    const std::vector<int> loop = {F, Am, Bb, C, Dm, Bb, Gm, Csus};
    const std::vector<std::vector<Note>> melody = {
        {{0, 2, 81}, {2, 1, 79}},
        {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}},
        {{0, 2, 74}, {2, 1, 77}},
        {{0, 3, 76}},
        {{0, 1, 77}, {1, 1, 81}, {2, 1, 79}},
        {{0, 2, 77}, {2, 1, 74}},
        {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 1, 70}},
        {{0, 3, 72}},
    };
    // The loop comes three times: plain, under the melody, then with bells. The sparse outer
    // sections end on Csus, which leads back to F in the next bar.
    s.sections = {
        {{F, Am, Bb, Csus}, Arp::sparse, false, {}, 1.0},
        {loop, Arp::full, true, {}, 1.0},
        {loop, Arp::full, true, melody, 0.7},
        {loop, Arp::fullWithBells, true, {}, 0.9},
        {{F, Am, Bb, Csus}, Arp::sparse, true, {}, 0.9},
    };
    s.finalChord = F;
    s.pluck = [](Bus& b, double at, double hz, double amp, double decay, double pan) {
        // An octave up: the kalimba's own register, above the pad.
        Kalimba(b, at, hz * 2, amp * 0.8, decay * 1.1, pan);
    };
    // Holds the note for 92 % of its length so the flute's release fills the gap. A three-beat
    // note of 2 s is held for 1.84 s and fades out by 2.09 s, just over the next note's start.
    s.lead = [](Bus& b, double at, double seconds, double hz, double amp) { Flute(b, at, seconds * 0.92, hz, amp * 0.8); };
    s.seed = 2002;
    return s;
}

}  // namespace

// The songs share no buses or random state, so changing one leaves the other's sound as it was.
std::vector<Sound> MakeMusic(int rate, int channels) {
    std::vector<Sound> out;
    out.push_back(render(quietMorning(), "music_1", rate, channels));
    out.push_back(render(gardenWaltz(), "music_2", rate, channels));
    return out;
}

}  // namespace sfx
