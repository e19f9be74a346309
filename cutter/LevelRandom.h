// The cutter's own random source: one seed gives the same pieces and the same tray on every machine,
// independent of the game's shared generator.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class LevelRandom {
public:
    explicit LevelRandom(uint64_t seed) : generator(seed) {}

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty. Drawn by
    // hand because the standard distributions differ between libraries.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t v;
        do v = generator(); while (v >= limit);
        return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
    }

    // Fisher–Yates with Range, so the order depends on the seed only.
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<size_t>(Range(0, static_cast<int>(i)))]);
    }

private:
    std::mt19937_64 generator;
};
