/*
 * Runs the hex grid over the picture and turns pointer strokes into painted groups or excluded
 * cells. Changes of size or scale go through CreateCanvas, which resets the painting and both
 * editors before laying the cells out again, while offset changes only move the existing cells. A
 * painting stroke fills drawPoly, _SelectCurrentGroup moves it into groups and hands the cell data
 * to the level editor, and AddLevel labels those cells and empties groups. The cell views hold the
 * exclusions, and SyncExclusions copies them into the grid.
 */
#include "authoring/PolygonGenerator.h"

#include <algorithm>
#include <set>

#include "cutter/BigLevelDataEditor.h"
#include "cutter/LevelDataEditor.h"
#include "engine/ui/RawImage.h"

void PolygonGenerator::SetPicture(std::shared_ptr<engine::Texture> picture) {
    picture_ = std::move(picture);
    if (auto* image = pictureImage ? pictureImage->GetComponent<engine::RawImage>() : nullptr) {
        image->SetTexture(picture_);
        pictureImage->SetActive(picture_ != nullptr);
        if (picture_)
            pictureImage->SetRectSize({static_cast<float>(picture_->Width()), static_cast<float>(picture_->Height())});
    }
}

// Tries 1 to 64 columns with the current number of rows and keeps the size whose cells inside the
// picture cover the most of it. The result lands in canvasSize and scaleRatio and takes effect at
// the next build.
void PolygonGenerator::FitGridToPicture() {
    if (!picture_ || picture_->Width() <= 0 || picture_->Height() <= 0) return;
    const float w = static_cast<float>(picture_->Width()), h = static_cast<float>(picture_->Height());
    const Vector2Int pictureSize{picture_->Width(), picture_->Height()};
    const int rows = std::max(1, canvasSize.y);
    Vector2Int best{std::max(1, canvasSize.x), rows};
    float bestCoverage = -1, bestScale = scaleRatio;
    for (int columns = 1; columns <= 64; ++columns) {
        const Vector2Int size{columns, rows};
        // A hair under the fitting scale, so rounding never pushes an edge cell off the picture.
        const float scale = CanvasGrid::FitScale(size, w, h) * 0.999f;
        CanvasGrid grid(size, scale, pictureSize);
        const float coverage = grid.Coverage(grid.CellsInsidePicture());
        // The margin lets a larger column count win only by a real gain, so near ties keep the
        // fewer columns.
        if (coverage > bestCoverage + 1e-4f) {
            bestCoverage = coverage;
            best = size;
            bestScale = scale;
        }
    }
    canvasSize = best;
    scaleRatio = bestScale;
}

void PolygonGenerator::CreateCanvas() {
    if (!picture_) return;  // nothing to lay a grid over yet
    // Has to come before the rebuild: it clears paint and labels on the cells still listed in
    // polygons, and those views are then reused from the pool.
    _Reset();
    texture = picture_;
    pictureSize = {texture->Width(), texture->Height()};
    RebuildViews();
    if (levelEditor) levelEditor->SetData(texture, scaleRatio, pictureSize);
}

void PolygonGenerator::RebuildViews() {
    // Exclusions stay with their grid positions; positions that no longer exist lose theirs.
    std::set<std::pair<int, int>> excluded;
    // Collected before the views are disabled and the list is cleared, since the flags live only
    // on the cells. Position (2, 1) stays excluded after a column is added, whichever pooled view
    // then shows it.
    for (Polygon* cell : polygons)
        if (cell->deactive) excluded.insert({cell->data.posID.x, cell->data.posID.y});
    // The old views go back first, so the loop below can take them from the pool instead of
    // creating new ones.
    for (Polygon* cell : polygons) cell->Disable();
    polygons.clear();
    drawPoly.clear();
    t_polygons.clear();
    // Sets the general offset on the new grid, so it must precede the PosOffset call.
    layoutGrid();
    const Vector2Int offset = grid_.PosOffset();
    for (PosID id : grid_.Cells()) {
        Polygon* cell = GetPolygon();
        if (!cell) return;
        cell->SetData(id, offset, scaleRatio, pictureSize, texture, 1.0f);
        cell->SetDeactive(excluded.count({id.x, id.y}) > 0);
        polygons.push_back(cell);
    }
    built_ = true;
    SyncExclusions();
}

void PolygonGenerator::ClearViews() {
    for (Polygon* cell : polygons) cell->Disable();
    polygons.clear();
    drawPoly.clear();
    t_polygons.clear();
    groups.clear();
    // Until the next build, stroke steps are ignored and offset changes only reach the grid.
    built_ = false;
}

void PolygonGenerator::layoutGrid() {
    grid_ = CanvasGrid(canvasSize, scaleRatio, pictureSize);
    grid_.generalOffset = generalOffset;
}

void PolygonGenerator::SyncExclusions() {
    // Everything is included first, so a cell whose exclusion was lifted also leaves the grid's
    // list.
    for (PosID id : grid_.Cells()) grid_.SetDeactive(id, false);
    for (Polygon* cell : polygons)
        if (cell->deactive) grid_.SetDeactive(cell->data.posID, true);
}

Polygon* PolygonGenerator::CellAt(PosID posID) const {
    for (Polygon* cell : polygons)
        if (cell->data.posID == posID) return cell;
    return nullptr;
}

void PolygonGenerator::_plusX() {
    gridChosen = true;
    ++canvasSize.x;
    CreateCanvas();
}
void PolygonGenerator::_plusY() {
    gridChosen = true;
    ++canvasSize.y;
    CreateCanvas();
}
void PolygonGenerator::_minusX() {
    // The grid keeps at least one column; at that limit nothing is reset and gridChosen is
    // unchanged.
    if (canvasSize.x <= 1) return;
    gridChosen = true;
    --canvasSize.x;
    CreateCanvas();
}
void PolygonGenerator::_minusY() {
    if (canvasSize.y <= 1) return;
    gridChosen = true;
    --canvasSize.y;
    CreateCanvas();
}
void PolygonGenerator::_changeScale(float value) {
    gridChosen = true;
    scaleRatio = value;
    CreateCanvas();
}

void PolygonGenerator::_AddGeneralOffsetX(int amount) {
    generalOffset.x += amount;
    refreshPosition();
}
void PolygonGenerator::_AddGeneralOffsetY(int amount) {
    generalOffset.y += amount;
    refreshPosition();
}
void PolygonGenerator::_ResetGeneralOffsetX() {
    generalOffset.x = 0;
    refreshPosition();
}
void PolygonGenerator::_ResetGeneralOffsetY() {
    generalOffset.y = 0;
    refreshPosition();
}

// Moves the cells in place, so paint, groups and exclusions survive, but Polygon::Refresh clears
// the small-level labels. Before the first build only the offset is stored.
void PolygonGenerator::refreshPosition() {
    grid_.generalOffset = generalOffset;
    if (!built_) return;
    const Vector2Int offset = grid_.PosOffset();
    for (Polygon* cell : polygons) cell->Refresh(offset);
    if (levelEditor) levelEditor->Refresh();
}

engine::Color PolygonGenerator::GroupColor(int group) const {
    if (groupColors.empty()) return engine::Color::Hex(0xff4060);
    // Colours repeat when the groups outnumber them: with 3 colours, group 4 takes index 1.
    return groupColors[static_cast<size_t>(group) % groupColors.size()];
}

// The cells stay marked after leaving drawPoly, which keeps later strokes from adding them to
// another group. The raised counter gives the next group its own colour and id.
void PolygonGenerator::_SelectCurrentGroup() {
    if (drawPoly.empty()) return;
    GroupData data;
    data.groupPos = kNewGroupPos;
    for (Polygon* cell : drawPoly) data.polygonDatas.push_back(cell->data);
    groups.push_back(drawPoly);
    drawPoly.clear();
    ++currentGroup;
    if (levelEditor) levelEditor->AddGroup(std::move(data));
}

// Exclusions and t_polygons are left alone on purpose of the stroke logic: StrokeStep calls this
// in the middle of an exclusion stroke and still needs the list of cells already toggled.
void PolygonGenerator::_Reset() {
    currentGroup = 0;
    drawPoly.clear();
    for (Polygon* cell : polygons) cell->Unmark();
    groups.clear();
    if (levelEditor) levelEditor->Reset();
    if (bigLevelEditor) bigLevelEditor->Reset();
}

void PolygonGenerator::AddLevel(int level) {
    for (const auto& group : groups)
        for (Polygon* cell : group) cell->JoinLevel(level);
    // The cells keep their paint, so they cannot be painted again for the next small level.
    groups.clear();
}

// Compares squared distances, which order the cells the same way without a square root. There is
// no distance limit, so a point far outside the grid still finds a cell.
Polygon* PolygonGenerator::GetClosestPolygon(engine::Vector2 worldPoint) const {
    Polygon* best = nullptr;
    float bestDistance = 0;
    for (Polygon* cell : polygons) {
        engine::Vector2 d = cell->centerPos() - worldPoint;
        float distance = d.x * d.x + d.y * d.y;
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

Polygon* PolygonGenerator::GetPolygon() {
    return engine::TakeFromPool(polygonsPool, [this]() -> Polygon* {
        if (!cellsParent) return nullptr;
        return originPoligon.Instantiate<Polygon>(cellsParent.get());
    });
}

void PolygonGenerator::BeginStroke(EStrokeButton button) {
    // A new stroke replaces the group being drawn.
    for (Polygon* cell : drawPoly) cell->Unmark();
    drawPoly.clear();
    t_polygons.clear();
    button_ = button;
    stroking_ = true;
}

void PolygonGenerator::StrokeStep(engine::Vector2 worldPoint) {
    if (!built_ || !stroking_) return;
    Polygon* cell = GetClosestPolygon(worldPoint);
    if (!cell) return;
    if (button_ == EStrokeButton::primary) {
        // Also stops a slow stroke from adding the same cell twice, because Mark sets the flag on
        // the first step.
        if (cell->marked || cell->deactive) return;
        drawPoly.push_back(cell);
        cell->Mark(GroupColor(currentGroup), currentGroup);
        return;
    }
    // Each cell toggles once per stroke; without this, a pointer resting on a cell would switch it
    // back and forth at every step.
    if (std::find(t_polygons.begin(), t_polygons.end(), cell) != t_polygons.end()) return;
    cell->Unmark();
    t_polygons.push_back(cell);
    cell->De_Active();
    SyncExclusions();
    // Toggling a cell's exclusion discards all painting, the groups and the recorded small levels.
    _Reset();
}
