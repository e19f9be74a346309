// The game's random source: integer ranges with the upper bound excluded and real ranges.
// One seedable generator for the whole program, so a seeded headless run repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A real number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // in [0, 1]

private:
    static std::mt19937_64& engine();
};

}  // namespace engine
