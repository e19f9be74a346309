// Plays the game as a person would, only through pointer events at screen points: it follows the
// tutorial, drags each piece from the tray onto its place with a few moves on the way, waits for
// the win, presses the buttons that continue and picks the next collection on the map. One JSON
// line per won level goes to standard output.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

class PolygonGroup;
class SlotGenerator;

class Autoplay : public engine::Component {
public:
    int levelsWanted = 0;  // 0: until the game runs out of levels (or time)
    int wins() const { return wins_; }

    void Start() override;

private:
    engine::Routine play();
    engine::Routine dragPiece(SlotGenerator* board, PolygonGroup* piece);
    engine::Routine tap(engine::Node* node);
    // Something to do on the screen right now; false when there is nothing but waiting.
    bool tryLevel(SlotGenerator* board);
    void reportWin(SlotGenerator* board);
    void printCommitted();

    std::vector<std::string> unprinted_;  // win lines waiting for their commit
    int wins_ = 0;
    int moves_ = 0;
    double openedAt_ = 0;
    const void* openLevel_ = nullptr;  // the level being played, to notice a new one
    bool reported_ = false;
    double lastWinAt_ = -1;  // when the last wanted win came; the run ends once it has played out
};
