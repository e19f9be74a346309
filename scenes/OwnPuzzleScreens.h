// Scene content of the player's own puzzles on the home screen: the "My puzzles" card at the top of
// the card list and the list of the puzzles (a full screen like a collection's level list, with its
// delete question).
#pragma once

#include "engine/core/Node.h"

class OwnPuzzlesCard;
class OwnPuzzleList;

namespace scenes {

// The card under the home screen's scrolling content (placed by the map's layout).
OwnPuzzlesCard* BuildOwnPuzzlesCard(engine::Node* content);
// The list under `canvas`, hidden.
OwnPuzzleList* BuildOwnPuzzleList(engine::Node* canvas);

}  // namespace scenes
