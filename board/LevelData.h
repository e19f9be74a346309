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

    int cellCount() const;
    // Why a player could never win this level (no pieces, no cells, more cells than kMaxCells), or
    // empty when it can be played.
    std::string Unplayable() const;
};

// The level object as the exporter writes it, members in this order: "scale_ratio",
// "picture_size_x", "picture_size_y", "offset_x", "offset_y", "groups" (each GroupData::GetJData()).
// Write it with engine::JsonWriter::WriteCompact to get the level content text.
// The five level-wide numbers, in the order every level file (and the big-level file) starts with.
nlohmann::ordered_json LevelHeaderJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset);
nlohmann::ordered_json LevelJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset,
                                 const std::vector<GroupData>& groups);
