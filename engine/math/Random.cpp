#include "engine/math/Random.h"

namespace engine {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 generator(20201212u);
    return generator;
}

void Random::Seed(uint64_t seed) { engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Drawn by hand rather than through std::uniform_int_distribution, whose output differs between
    // standard libraries; a seed must give the same game everywhere.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do v = engine()(); while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::Value() {
    // 24 random bits give every float in [0, 1] on a uniform lattice, both ends included.
    return static_cast<float>(engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
