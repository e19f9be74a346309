/*
 * Lists what is wrong with the level being made, as lines an author can read. Run checks the
 * picture size, unconfirmed cells, each piece's cells and tray place, and then every pair of
 * pieces, without stopping at the first fault. An empty list means none of these checks found
 * anything.
 */
#include "authoring/LiveCheck.h"

#include <sstream>

namespace {

std::string piece(size_t index) { return "piece " + std::to_string(index + 1); }

bool offPicture(const CanvasGrid& grid, PosID cell) {
    // Cell rectangles are measured from the picture's centre; the extra 0.01 keeps rounding from
    // flagging a cell that ends exactly on the edge.
    const float halfW = grid.PictureSize().x * 0.5f + 0.01f, halfH = grid.PictureSize().y * 0.5f + 0.01f;
    engine::RectF r = grid.CellRect(cell);
    return r.x < -halfW || r.y < -halfH || r.Right() > halfW || r.Top() > halfH;
}

}  // namespace

std::vector<std::string> LiveCheck::Run(const CanvasGrid& grid, const std::vector<const Group*>& groups,
                                        int paintedCells, const TrayAreaFn& trayArea, int maxPictureHeight) {
    std::vector<std::string> faults;
    const Vector2Int size = grid.PictureSize();
    if (size.x > kMaxPictureWidth || size.y > maxPictureHeight) {
        std::ostringstream line;
        line << "picture " << size.x << " x " << size.y << " is larger than the board shows (" << kMaxPictureWidth
             << " x " << maxPictureHeight << ")";
        faults.push_back(line.str());
    }
    if (groups.empty()) faults.push_back("no pieces yet: paint cells and confirm them as a piece");
    if (paintedCells > 0)
        faults.push_back(std::to_string(paintedCells) + " painted cells are not confirmed as a piece");

    // The tray area depends on the picture's height, so it is asked for anew on each run.
    const engine::RectF area = trayArea(static_cast<float>(size.y));
    std::vector<TrayPacker::Footprint> placed;
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& group = *groups[i];
        int off = 0;
        for (const PolygonData& cell : group.data.polygonDatas) off += offPicture(grid, cell.posID) ? 1 : 0;
        if (off > 0) faults.push_back(piece(i) + ": " + std::to_string(off) + " cells lie off the picture");
        // A piece counts as unplaced while it sits exactly at the starting position.
        if (group.data.groupPos == kNewGroupPos) faults.push_back(piece(i) + ": not placed in the tray yet");
        // Every piece is stored, faulty or not, so an index in `placed` matches its piece number.
        placed.push_back(group.Footprint());
        if (!TrayPacker::Inside(placed.back(), area)) faults.push_back(piece(i) + ": rests outside the tray");
    }
    // Starting `j` after `i` reports each pair once and skips comparing a piece with itself.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            if (TrayPacker::TooClose(placed[i], placed[j], 0))
                faults.push_back(piece(i) + " and " + piece(j) + " overlap in the tray");
    return faults;
}
