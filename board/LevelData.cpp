#include "board/LevelData.h"

#include <optional>

LevelData::LevelData(std::string_view levelContent, int mapID, int levelID, std::string_view source)
    : mapID(mapID), levelID(levelID) {
    std::string name = source.empty()
                           ? "map " + std::to_string(mapID) + " level " + std::to_string(levelID)
                           : std::string(source);
    std::optional<engine::Json> root = engine::Json::Parse(levelContent, name);
    if (!root) return;  // the reader has logged why
    scaleRatio = root->GetFloat("scale_ratio");
    pictureSize = {root->GetInt("picture_size_x"), root->GetInt("picture_size_y")};
    posOffset = {root->GetInt("offset_x"), root->GetInt("offset_y")};
    for (const engine::Json& group : root->GetArray("groups")) groupDatas.emplace_back(group);
}

nlohmann::ordered_json LevelHeaderJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["scale_ratio"] = static_cast<double>(scaleRatio);
    j["picture_size_x"] = pictureSize.x;
    j["picture_size_y"] = pictureSize.y;
    j["offset_x"] = posOffset.x;
    j["offset_y"] = posOffset.y;
    return j;
}

nlohmann::ordered_json LevelJson(float scaleRatio, Vector2Int pictureSize, Vector2Int posOffset,
                                 const std::vector<GroupData>& groups) {
    nlohmann::ordered_json j = LevelHeaderJson(scaleRatio, pictureSize, posOffset);
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const GroupData& group : groups) pieces.push_back(group.GetJData());
    j["groups"] = std::move(pieces);
    return j;
}
