/*
 * Converts a cell's grid place from and to JSON under the same two keys, checking no range.
 */
#include "board/PolygonData.h"

PolygonData::PolygonData(const engine::Json& jData) : posID{jData.GetInt("pos_x"), jData.GetInt("pos_y")} {}

nlohmann::ordered_json PolygonData::GetJData() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["pos_x"] = posID.x;
    j["pos_y"] = posID.y;
    return j;
}
