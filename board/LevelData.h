// One level of a collection as read from its "level content" text: the cell scale, the picture
// region, the grid offset and the pieces in tray order. Owned by the collection that lists it and
// never changed once read; the board and the tray are built from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GroupData.h"
#include "board/PosID.h"
#include "engine/json/Json.h"

class LevelData {
public:
    // An empty level: no pieces, every number 0.
    LevelData() = default;
    // Reads the level text. `source` names the text in the log (its resource path); when empty the
    // level is named by its collection and index. A text that is not JSON is logged once and gives
    // an empty level; absent members read as 0 or as no pieces, and nothing else is checked.
    LevelData(std::string_view levelContent, int mapID, int levelID, std::string_view source = {});
    // The same from a level document already parsed (so a reader that checks the text parses it once).
    LevelData(const engine::Json& root, int mapID, int levelID);

    float scaleRatio = 0;      // cell size relative to the slot template
    Vector2Int pictureSize;    // board units
    Vector2Int posOffset;      // grid point put at the board's origin, unscaled template units
    std::vector<GroupData> groupDatas;
    int mapID = 0;             // collection number, given by the caller
    int levelID = 0;           // 0-based index in the collection, given by the caller

    // The largest level the game opens. The packaged levels hold a few hundred cells at most; a board
    // of many thousands would freeze the level screen, and its text could only come from a broken or
    // hostile file. The text limit is checked before parsing, so a huge file costs no parse.
    static constexpr int kMaxCells = 2000;
    static constexpr std::size_t kMaxTextBytes = 1 << 20;
    // The packaged grids span a dozen columns and rows; a cell a thousand away from the grid's origin,
    // or a picture region wider than the largest picture, can only be a damaged number.
    static constexpr int kMaxCoordinate = 1000;
    static constexpr int kMaxPictureSide = 16384;
    // How far a piece may rest from the tray's centre, in tray units (the tray is a screen wide).
    static constexpr float kMaxRestDistance = 4096;
    // How far from the picture's centre a cell may lie at least, in board units: a screen's width.
    static constexpr double kBoardReach = 1080;

    // The number of its "Level LLL" folder in the collection: its levelID, unless levels before it
    // could not be played and were skipped (the collection's list then closes up behind them).
    int folderID = -1;
    int folder() const { return folderID >= 0 ? folderID : levelID; }

    int cellCount() const;
    // Why a player could never win this level, or empty when it can be played: no pieces or cells,
    // more than kMaxCells, a cell scale that is not above 0, no picture region, a cell far off the
    // grid or off the picture, two cells on one slot of the board (the board could never be
    // filled), a piece resting out of the tray's reach.
    std::string Unplayable() const;

private:
    std::string unwinnable() const;
};

// The level object as the exporter writes it, members in this order: "scale_ratio",
// "picture_size_x", "picture_size_y", "offset_x", "offset_y", "groups" (each GroupData::GetJData()).
// Write it with engine::JsonWriter::WriteCompact to get the level content text.
// The five level-wide numbers, in the order every level file (and the big-level file) starts with.
nlohmann::ordered_json LevelHeaderJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset);
nlohmann::ordered_json LevelJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset,
                                 const std::vector<GroupData>& groups);
