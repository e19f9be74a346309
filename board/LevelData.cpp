/*
 * Reads a level from its JSON text, judges whether it can be won, and builds the JSON form of a
 * level. Reading takes the numbers as they come, so a constructed level may be unusable until
 * Unplayable has returned an empty string. That check goes from cheap counts to the geometry of
 * each cell and reports the first reason it meets. The writing functions use the same member names
 * that the constructor reads.
 */
#include "board/LevelData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

#include "board/BoardPrefabs.h"

// If parsing fails, the collection and level numbers set here remain and the rest keeps its
// defaults. On success the whole object is replaced, folderID included, so a folder number has to
// be set after construction.
LevelData::LevelData(std::string_view levelContent, int mapID, int levelID, std::string_view source)
    : mapID(mapID), levelID(levelID) {
    std::string name = source.empty()
                           ? "map " + std::to_string(mapID) + " level " + std::to_string(levelID)
                           : std::string(source);
    std::optional<engine::Json> root = engine::Json::Parse(levelContent, name);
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
    // Summed as size_t and capped at INT_MAX, so that a huge count cannot turn negative and slip
    // under the kMaxCells limit.
    return static_cast<int>(std::min<std::size_t>(cells, static_cast<std::size_t>(INT_MAX)));
}

// Both counts are bounded before the geometry is checked, which keeps the cell list there at 2000
// entries or fewer. A piece without cells is tolerated as long as another piece has one; the tray
// leaves it out.
std::string LevelData::Unplayable() const {
    if (groupDatas.empty()) return "it has no pieces";
    if (groupDatas.size() > static_cast<std::size_t>(kMaxCells))
        return "it has " + std::to_string(groupDatas.size()) + " pieces, more than the " +
               std::to_string(kMaxCells) + " cells a level may have";
    const int cells = cellCount();
    if (cells == 0) return "none of its pieces has a cell";
    if (cells > kMaxCells)
        return "it has " + std::to_string(cells) + " cells, more than the " + std::to_string(kMaxCells) +
               " a level may have";
    return unwinnable();
}

namespace {
std::string cellText(PosID id) { return "cell (" + std::to_string(id.x) + ", " + std::to_string(id.y) + ")"; }
}  // namespace

std::string LevelData::unwinnable() const {
    // The finite test is needed because NaN <= 0 is false; a NaN scale would also pass the bounds
    // comparisons further down.
    if (!std::isfinite(scaleRatio) || scaleRatio <= 0) {
        std::ostringstream why;
        why << "its cell scale is " << scaleRatio << ", so its cells have no size on the board";
        return why.str();
    }
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || pictureSize.x > kMaxPictureSide || pictureSize.y > kMaxPictureSide)
        return "its picture region is " + std::to_string(pictureSize.x) + " x " + std::to_string(pictureSize.y) +
               ", not 1 to " + std::to_string(kMaxPictureSide) + " on a side";
    // Every cell must have a slot of its own on the board, and the board must lie about the picture:
    // a cell more than half a picture (or a screen's width) past its edge is off the screen, where
    // no piece can be dropped.
    const double w = kSlotNormalSize.x, h = kSlotNormalSize.y, s = scaleRatio;
    // The reach is measured from the board's origin: a picture 1000 wide allows 1080 to each side,
    // one 3000 wide allows 3000, which is 1500 past its edge.
    const double halfX = std::max(pictureSize.x * 1.0, kBoardReach), halfY = std::max(pictureSize.y * 1.0, kBoardReach);
    std::vector<std::pair<int, int>> seen;
    seen.reserve(static_cast<std::size_t>(cellCount()));
    for (std::size_t g = 0; g < groupDatas.size(); ++g) {
        const GroupData& group = groupDatas[g];
        // Comparisons with NaN are false, so the distance limits alone would let such a position
        // through.
        if (!std::isfinite(group.groupPos.x) || !std::isfinite(group.groupPos.y) ||
            std::abs(group.groupPos.x) > kMaxRestDistance || std::abs(group.groupPos.y) > kMaxRestDistance) {
            std::ostringstream why;
            why << "piece " << g << " rests at (" << group.groupPos.x << ", " << group.groupPos.y
                << "), out of the tray's reach";
            return why.str();
        }
        for (const PolygonData& cell : group.polygonDatas) {
            const PosID id = cell.posID;
            // Widened before abs, as the smallest int has no positive counterpart in int.
            if (std::abs(static_cast<long long>(id.x)) > kMaxCoordinate || std::abs(static_cast<long long>(id.y)) > kMaxCoordinate)
                return cellText(id) + " of piece " + std::to_string(g) + " lies more than " +
                       std::to_string(kMaxCoordinate) + " cells off the grid";
            // The lower corner of the cell's box. Columns advance by three quarters of a width and
            // odd columns sit half a height further up; the & 1 test also holds for negative
            // columns. At scale 0.5 with no offset, cell (3, 2) starts at (112.5, 107.5) and ends
            // at (162.5, 150.5).
            const double x = (0.75 * w * id.x - posOffset.x) * s;
            const double y = (h * id.y + ((id.x & 1) != 0 ? h * 0.5 : 0.0) - posOffset.y) * s;
            // The whole box has to lie within reach, so the far edges are tested with the cell's
            // size added.
            if (x < -halfX || y < -halfY || x + w * s > halfX || y + h * s > halfY)
                return cellText(id) + " of piece " + std::to_string(g) + " lies off the picture, where no piece can be dropped";
            seen.emplace_back(id.x, id.y);
        }
    }
    // Sorting brings equal cells next to each other, including those from different pieces, so one
    // pass over neighbours finds a duplicate.
    std::sort(seen.begin(), seen.end());
    if (auto twice = std::adjacent_find(seen.begin(), seen.end()); twice != seen.end())
        return cellText({twice->first, twice->second}) + " is given twice, so two cells need one slot and the board can never be filled";
    return {};
}

// ordered_json keeps the order of insertion, so the order of these assignments is the order in the
// file.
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
    // Created as an array, so a level without pieces writes [] rather than null.
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const GroupData& group : groups) pieces.push_back(group.GetJData());
    j["groups"] = std::move(pieces);
    return j;
}
