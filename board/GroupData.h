// One piece of a level: where it rests in the tray and its cells in file order (the order the
// board's slots and the snap test follow). Plain data, owned by its LevelData.
#pragma once

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/PolygonData.h"
#include "engine/json/Json.h"
#include "engine/math/Vector2.h"

class GroupData {
public:
    GroupData() = default;
    // Used by the authoring tool, which paints pieces rather than reading them.
    GroupData(engine::Vector2 groupPos, std::vector<PolygonData> polygonDatas)
        : groupPos(groupPos), polygonDatas(std::move(polygonDatas)) {}
    // Reads "group_pos_x"/"group_pos_y" as floats and one cell per element of "hexagons", in order.
    // Nothing is checked: a piece without "hexagons" comes out with no cells.
    explicit GroupData(const engine::Json& jData);

    // {"group_pos_x":…,"group_pos_y":…,"hexagons":[…]} in that order; the floats are written as the
    // doubles they widen to, so 0.7f reads back as the same float.
    nlohmann::ordered_json GetJData() const;

    engine::Vector2 groupPos;  // tray units
    std::vector<PolygonData> polygonDatas;
};
