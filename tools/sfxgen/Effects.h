// The game's sound effects: short, soft and bright, like a friendly casual puzzle game. Each recipe
// builds one sound on a mono bus; the caller masters it to its peak level and writes it.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

struct Sound {
    std::string name;  // the file name without extension, as the game loads it ("sounds/<name>")
    Bus bus;
    double peakDb;     // the level its loudest sample is mastered to
};

// Every effect, rendered at `rate`, in a fixed order.
std::vector<Sound> MakeEffects(int rate);

}  // namespace sfx
