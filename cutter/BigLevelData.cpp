/*
 * Converts a big level to and from its JSON text. GetJData puts the grid values first and then one
 * array of pieces per small level, and Parse walks the same shape back, leaving the form of a
 * single piece to GroupData.
 */
#include "cutter/BigLevelData.h"

#include "board/LevelData.h"
#include "engine/json/Json.h"

nlohmann::ordered_json BigLevelData::GetJData() const {
    nlohmann::ordered_json j = LevelHeaderJson(scaleRatio, pictureSize, posOffset);
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const std::vector<GroupData>& level : smallLevelDatas) {
        nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
        for (const GroupData& group : level) pieces.push_back(group.GetJData());
        levels.push_back(std::move(pieces));
    }
    // Added after the header because ordered_json writes keys in the order they were inserted.
    j["levels"] = std::move(levels);
    return j;
}

// The text holds no level number, so levelID stays 0 in the result.
std::optional<BigLevelData> BigLevelData::Parse(std::string_view text, std::string_view source) {
    std::optional<engine::Json> root = engine::Json::Parse(text, source);
    if (!root) return std::nullopt;
    BigLevelData big(root->GetFloat("scale_ratio"), {root->GetInt("picture_size_x"), root->GetInt("picture_size_y")},
                     {root->GetInt("offset_x"), root->GetInt("offset_y")});
    for (const engine::Json& level : root->GetArray("levels")) {
        std::vector<GroupData>& pieces = big.smallLevelDatas.emplace_back();
        for (const engine::Json& piece : level.AsArray()) pieces.emplace_back(piece);
    }
    return big;
}
