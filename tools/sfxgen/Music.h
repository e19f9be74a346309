// The game's background music: gentle loops of pads, marimba or kalimba arpeggios, a soft bass and
// a simple melody, written down as data (chords, patterns, sections) and rendered by one arranger.
#pragma once

#include <vector>

#include "tools/sfxgen/Effects.h"

namespace sfx {

// Both tracks at `rate` with `channels` (1 or 2), not yet mastered (Sound::peakDb is the ceiling).
std::vector<Sound> MakeMusic(int rate, int channels);

}  // namespace sfx
