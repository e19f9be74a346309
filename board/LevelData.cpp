/*
 * Turns a level's JSON into numbers and pieces, judges whether the result can be played, and
 * writes levels back out. The text constructor parses and hands over to the Json constructor,
 * which rejects nothing; Unplayable is the separate test to run on the result. Reader and writer
 * must use the same keys.
 */
#include "board/LevelData.h"

#include <algorithm>
#include <climits>
#include <optional>

LevelData::LevelData(std::string_view levelContent, int mapID, int levelID, std::string_view source)
    : mapID(mapID), levelID(levelID) {
    std::string name = source.empty()
                           ? "map " + std::to_string(mapID) + " level " + std::to_string(levelID)
                           : std::string(source);
    std::optional<engine::Json> root = engine::Json::Parse(levelContent, name);
    // mapID and levelID are already set by the initialiser list, so even an unreadable level still
    // knows which one it is.
    if (!root) return;  // the reader has logged why
    *this = LevelData(*root, mapID, levelID);
}

LevelData::LevelData(const engine::Json& root, int mapID, int levelID) : mapID(mapID), levelID(levelID) {
    scaleRatio = root.GetFloat("scale_ratio");
    pictureSize = {root.GetInt("picture_size_x"), root.GetInt("picture_size_y")};
    posOffset = {root.GetInt("offset_x"), root.GetInt("offset_y")};
    for (const engine::Json& group : root.GetArray("groups")) groupDatas.emplace_back(group);
}

int LevelData::cellCount() const {
    std::size_t cells = 0;
    for (const GroupData& group : groupDatas) cells += group.polygonDatas.size();
    // The sum is clamped before narrowing, so a huge total cannot turn into a small or negative
    // int and pass the limit in Unplayable.
    return static_cast<int>(std::min<std::size_t>(cells, static_cast<std::size_t>(INT_MAX)));
}

std::string LevelData::Unplayable() const {
    if (groupDatas.empty()) return "it has no pieces";
    // Pieces are limited separately because they may hold no cells: 2001 pieces, of which one has
    // a single cell, total 1 cell and would pass the tests below.
    if (groupDatas.size() > static_cast<std::size_t>(kMaxCells))
        return "it has " + std::to_string(groupDatas.size()) + " pieces, more than the " +
               std::to_string(kMaxCells) + " cells a level may have";
    const int cells = cellCount();
    if (cells == 0) return "none of its pieces has a cell";
    if (cells > kMaxCells)
        return "it has " + std::to_string(cells) + " cells, more than the " + std::to_string(kMaxCells) +
               " a level may have";
    return {};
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
    // ordered_json keeps insertion order, so the pieces added last follow the five header numbers.
    nlohmann::ordered_json j = LevelHeaderJson(scaleRatio, pictureSize, posOffset);
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const GroupData& group : groups) pieces.push_back(group.GetJData());
    j["groups"] = std::move(pieces);
    return j;
}
