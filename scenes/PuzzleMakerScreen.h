// Scene content of the creation panel of an own puzzle: a full screen over every other (drops come
// from any screen), with the picture and its frame, the piece counts, the message line, "Make
// puzzle" and the shelf of the player's pictures folder.
#pragma once

#include "engine/core/Node.h"

class PuzzleMaker;

namespace scenes {

// Builds the panel under `canvas`, hidden; returns its controller.
PuzzleMaker* BuildPuzzleMaker(engine::Node* canvas);

}  // namespace scenes
