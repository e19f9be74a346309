// One picture cut into several small levels by the authoring tool: the grid values of the picture
// and every recorded small level's pieces. Written as one file under WeeklyLevels; the game itself
// never reads it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GroupData.h"
#include "board/PosID.h"

class BigLevelData {
public:
    BigLevelData() = default;
    BigLevelData(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset)
        : scaleRatio(scaleRatio), pictureSize(pictureSize), posOffset(posOffset) {}

    // {"scale_ratio", "picture_size_x", "picture_size_y", "offset_x", "offset_y", "levels": [[piece…]…]}
    // in that order; each piece as GroupData::GetJData() writes it. levelID is not written.
    nlohmann::ordered_json GetJData() const;
    // Reads what GetJData wrote (for tools and tests); none, logged with `source`, if not JSON.
    static std::optional<BigLevelData> Parse(std::string_view text, std::string_view source);

    float scaleRatio = 0;
    Vector2Int pictureSize;
    Vector2Int posOffset;
    std::vector<std::vector<GroupData>> smallLevelDatas;
    int levelID = 0;
};
