// The two daily panels at the foot of the home screen: the daily puzzle with its seven-day calendar,
// and the daily challenge. Built once with the home screen; the builder wires them to its queue.
#pragma once

#include <functional>

#include "engine/core/Node.h"

class DailyPuzzles;
class DailyPuzzleRewarding;
class DailyChallenge;

namespace scenes {

struct DailyPanels {
    engine::Node* root = nullptr;
    DailyPuzzles* puzzles = nullptr;
    DailyPuzzleRewarding* calendar = nullptr;
    DailyChallenge* challenge = nullptr;
};

// How much of the screen's foot the panels take, in canvas units (the card list ends above it).
inline constexpr float kDailyDockHeight = 470;

// Builds the panels under `panel` (the home screen's root, stretched over the canvas), pinned to
// its bottom edge. `popNext` releases the home screen's popup queue.
DailyPanels BuildDailyPanels(engine::Node* panel, std::function<void(float)> popNext);

}  // namespace scenes
