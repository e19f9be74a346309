/*
 * Turns one piece into JSON and back under the same keys, leaving each cell's own format to
 * PolygonData.
 */
#include "board/GroupData.h"

GroupData::GroupData(const engine::Json& jData)
    : groupPos(jData.GetFloat("group_pos_x"), jData.GetFloat("group_pos_y")) {
    for (const engine::Json& cell : jData.GetArray("hexagons")) polygonDatas.emplace_back(cell);
}

nlohmann::ordered_json GroupData::GetJData() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["group_pos_x"] = static_cast<double>(groupPos.x);
    j["group_pos_y"] = static_cast<double>(groupPos.y);
    // Starts as an array, so a piece with no cells still writes "hexagons" as [].
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const PolygonData& cell : polygonDatas) cells.push_back(cell.GetJData());
    j["hexagons"] = std::move(cells);
    return j;
}
