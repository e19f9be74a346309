// Plays the game as a person would, only through pointer events at screen points: it follows the
// tutorial, drags each piece from the tray onto its place with a few moves on the way, waits for
// the win, presses the buttons that continue and picks the next collection on the map. One JSON
// line per won level goes to standard output.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "progress/GameModes.h"

class PolygonGroup;
class SlotGenerator;

class Autoplay : public engine::Component {
public:
    int levelsWanted = 0;  // 0: until the game runs out of levels (or time)
    // Takes every advert offer and watches it to the end; otherwise takes the plain reward and
    // declines the adverts ("No thanks" and its kin).
    bool watchAds = false;
    // What it plays from the map. Only wins of this mode count toward levelsWanted (a first start
    // still plays the tutorial level, as a person must); a daily run ends once the map is back and
    // has run what the win left for it (the calendar's fill, the seventh day's gems).
    EGameMode mode = EGameMode::campaign;
    // Whether each win's line goes to standard output (a benchmark playing in process keeps quiet).
    bool printWins = true;
    // An own puzzle run (--picture): the creation panel is worked by taps (the piece count, then
    // "Make puzzle"), the puzzle is played, one own_puzzle line is printed after its stored win, the
    // share file is written to `shareTo` when asked, and the run ends.
    std::string picture;
    int pieces = 0;  // 0: the panel's default
    std::string shareTo;
    int wins() const { return wins_; }
    // The program's exit code when the catalogue holds no collection at all.
    static constexpr int kNoCollectionsExit = 3;

    void Start() override;

private:
    engine::Routine play();
    engine::Routine dragPiece(SlotGenerator* board, PolygonGroup* piece);
    engine::Routine tap(engine::Node* node);
    // Something to do on the screen right now; false when there is nothing but waiting.
    bool tryLevel(SlotGenerator* board);
    void reportWin(SlotGenerator* board);
    void printCommitted();
    // One step on the creation panel of an own puzzle run; false when the run must stop (said on stderr).
    bool ownPuzzleStep(engine::Node** tapTarget);
    void reportOwnWin();
    // What to press on a reward panel or an offer on screen: nothing when there is none or none
    // can be pressed, a null node when the thing to do is wait (an advert that may still pay).
    std::optional<engine::Node*> offerTap();
    // The map's daily panel of `mode`: tapped when it can be played; false (said on stderr) when not.
    bool pickDaily(engine::Node** tapTarget);
    // A daily run's wanted wins are in and the map has settled after them.
    bool dailyRunSettled();

    std::vector<std::string> unprinted_;  // win lines waiting for their commit
    std::map<const engine::Node*, double> advertTried_;  // advert buttons pressed, and when
    int wins_ = 0;
    double reviveTriedAt_ = -1;  // when the revive of the lost panel now shown was pressed
    int moves_ = 0;
    double openedAt_ = 0;
    int openPlay_ = -1;  // the play (SlotGenerator::playNumber) being played, to notice a new one
    int reportedPlay_ = -1;  // the play whose win was printed: one line per win
    double lastWinAt_ = -1;  // when the last wanted win came; the run ends once it has played out
    double settledSince_ = -1;
    double coveredSince_ = -1;  // since when the daily panel to press has been covered
    double videoSeenAt_ = -1;  // when the video panel on screen was first seen
    std::string ownId_;        // the own puzzle this run made (or imported)
    int ownPieces_ = 0;
    double panelSeenAt_ = -1;  // when the creation panel was first seen without a picture
};
