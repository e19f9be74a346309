// The state of the level being played, kept in the store after every landing, hint, revive and move,
// so that a game closed or killed during play opens the same level again with its pieces where they
// were and its moves, time and revive as they were. Plain data and its stored text; SlotGenerator
// fills it, keeps it, drops it and puts it back on the board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelData.h"
#include "progress/GameModes.h"

struct LevelInPlay {
    // The store's key: one kept play at most.
    static constexpr const char* kKey = "LevelInPlay";

    int mapID = 0;
    int levelID = 0;
    EGameMode mode = EGameMode::campaign;
    // mode own_puzzle: the player's puzzle (its id in the own-puzzle store); map and level are 0.
    std::string puzzle;
    ERule rule = ERule::normal;
    int maxMove = 0, movesRemain = 0;
    // Whole seconds, never more than the play had: a kill cannot buy time.
    int maxTime = 0, timeRemain = 0;
    int moveCount = 0;
    bool firstMove = false;
    int reviceChance = 0;
    // Which level content this play was made on, so that a changed level is not half restored.
    uint64_t fingerprint = 0;
    // One entry per tray piece, in tray order: the board slot (board order) holding its first cell,
    // or -1 for a piece in the tray.
    std::vector<int> pieces;
    // One entry per tray piece, in tray order: the board slots its cells occupy, in cell order;
    // empty for a piece in the tray. The place is read back from these, exactly as it was; a text
    // without them (kept by an older game) places each piece from its first cell's slot.
    std::vector<std::vector<int>> cells;

    // Compact JSON text with the members above.
    std::string Text() const;
    // The kept state from its text; none, with `reason` set, for text that is not a kept state.
    static std::optional<LevelInPlay> Parse(std::string_view text, std::string& reason);
    // A digest of the level's cells, piece by piece.
    static uint64_t Fingerprint(const LevelData& level);
};
