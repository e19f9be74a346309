// The authoring canvas: the hex grid laid over the picture, sized, scaled and shifted by the author,
// with exclusion strokes (secondary button) and painting strokes (primary button) that make the
// groups the level editor turns into pieces. The grid is the board's grid, cell for cell.
#pragma once

#include <memory>
#include <vector>

#include "cutter/CanvasGrid.h"
#include "authoring/Polygon.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "engine/resources/Texture.h"
#include "progress/Singleton.h"

class BigLevelDataEditor;
class LevelDataEditor;

enum class EStrokeButton { primary, secondary };

// Positions given to the canvas are world points; the cells live under `cellsParent`, whose origin
// is the picture's centre (board units). The level editor and the big-level editor are not owned.
class PolygonGenerator : public Singleton<PolygonGenerator> {
public:
    // ---- buttons
    void CreateCanvas();
    void _plusX();
    void _plusY();
    void _minusX();
    void _minusY();
    void _changeScale(float value);
    void _AddGeneralOffsetX(int amount);
    void _AddGeneralOffsetY(int amount);
    void _ResetGeneralOffsetX();
    void _ResetGeneralOffsetY();
    void _SelectCurrentGroup();
    void _Reset();

    // Called by the level editor when a small level is recorded.
    void AddLevel(int currentLevel);
    // The cell whose centre is nearest to the world point; earlier cells win ties; null when empty.
    Polygon* GetClosestPolygon(engine::Vector2 worldPoint) const;
    Polygon* GetPolygon();

    // ---- strokes: Begin, any number of steps, End. A step before the first build is ignored.
    void BeginStroke(EStrokeButton button);
    void StrokeStep(engine::Vector2 worldPoint);
    void EndStroke() { stroking_ = false; }
    bool Stroking() const { return stroking_; }

    // The picture the next build takes (shown at its native size); null clears it.
    void SetPicture(std::shared_ptr<engine::Texture> picture);
    // Lays the grid over the whole picture: keeps the rows, takes the number of columns and the
    // scale at which the grid's hexagons cover most of the picture with every cell inside it. Does
    // not rebuild the grid.
    void FitGridToPicture();
    bool Built() const { return built_; }
    // The grid as the writers see it (size, scale, picture size, offsets, exclusions).
    const CanvasGrid& Grid() const { return grid_; }
    Vector2Int PosOffset() const { return grid_.PosOffset(); }

    // Rebuilds the cell views for the current values without resetting anything (restoring a saved
    // state); exclusions, marks and labels are then set by the caller.
    void RebuildViews();
    // Hides every cell and forgets the grid (a restored state from before the first build).
    void ClearViews();
    Polygon* CellAt(PosID posID) const;
    // Keeps the grid's exclusion list in step with the cell views.
    void SyncExclusions();

    // ---- scene content (set by the scene builder)
    engine::Prefab originPoligon;
    engine::Ref<engine::Node> cellsParent;
    engine::Ref<engine::Node> pictureImage;  // carries a RawImage
    std::vector<engine::Color> groupColors;
    LevelDataEditor* levelEditor = nullptr;
    BigLevelDataEditor* bigLevelEditor = nullptr;

    // ---- state
    Vector2Int canvasSize{5, 4};
    float scaleRatio = 1;
    // The author has sized or scaled the grid (buttons, slider): a new picture keeps that grid
    // instead of being fitted.
    bool gridChosen = false;
    Vector2Int generalOffset;
    std::shared_ptr<engine::Texture> texture;
    Vector2Int pictureSize;
    int currentGroup = 0;
    std::vector<Polygon*> polygons;
    std::vector<Polygon*> drawPoly;
    std::vector<Polygon*> t_polygons;
    std::vector<std::vector<Polygon*>> groups;
    std::vector<Polygon*> polygonsPool;

    engine::Color GroupColor(int group) const;

private:
    void refreshPosition();
    void layoutGrid();

    std::shared_ptr<engine::Texture> picture_;  // what pictureImage shows
    CanvasGrid grid_;
    bool built_ = false;
    bool stroking_ = false;
    EStrokeButton button_ = EStrokeButton::primary;
};
