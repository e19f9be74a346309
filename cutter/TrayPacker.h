// Finds a resting place in the tray for every piece of a level: no two pieces touch, every piece lies
// inside the tray area of the level screen, and the order is shuffled so the tray does not repeat the
// board's arrangement. Also the geometry tests the content check shares.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cutter/LevelRandom.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Rect.h"

// The tray area (tray units) left free by a board picture of the given height (board units).
using TrayAreaFn = std::function<engine::RectF(float pictureHeight)>;

class TrayPacker {
public:
    // A piece's footprint: its cells' rectangles in tray units relative to its groupPos.
    using Footprint = std::vector<engine::RectF>;

    // Gaps tried between pieces, widest first: a roomy tray gets well separated pieces.
    static constexpr float kGaps[] = {48, 36, 28, 20, 14, 10, 7};
    static constexpr float kMinGap = 7;
    // Positions are whole multiples of this many tray units.
    static constexpr float kStep = 2;

    // One groupPos per footprint (in the footprints' order). Larger pieces are placed first, equal
    // sizes in seeded random order, each at the lowest and then leftmost free spot; the whole
    // arrangement is then centred in `area`. None, with the reason in `whyNot`, when they cannot fit.
    static std::optional<std::vector<engine::Vector2>> Pack(const std::vector<Footprint>& pieces,
                                                            engine::RectF area, LevelRandom& random,
                                                            std::string* whyNot = nullptr,
                                                            float* usedGap = nullptr);

    // Exact tests on placed footprints (tray units), with a tolerance of 0.001 for float rounding.
    static bool Inside(const Footprint& placed, engine::RectF area);
    // True when some rectangle of `a` comes closer than `gap` to some rectangle of `b` on both axes
    // (with gap 0: when they overlap with a positive area).
    static bool TooClose(const Footprint& a, const Footprint& b, float gap);
    static Footprint Moved(const Footprint& footprint, engine::Vector2 by);
    static engine::RectF Bounds(const Footprint& footprint);
};
