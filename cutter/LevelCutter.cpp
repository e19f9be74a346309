/*
 * Turns a picture into a level in two stages. PlanLevel does the geometry and the checks in
 * memory, each step using the results of the one before, and gives up at the first that fails.
 * CutLevel and CutBigLevel then replay the finished plan through the level editor, which does the
 * writing. The plan's levels and positions run in parallel: the same pair of indices names a piece
 * and its tray place.
 */
#include "cutter/LevelCutter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cutter/BigLevelDataEditor.h"
#include "cutter/CellPartition.h"
#include "cutter/Group.h"
#include "cutter/LevelDataEditor.h"
#include "cutter/LevelPicture.h"
#include "cutter/LevelRandom.h"
#include "board/LevelData.h"

namespace {

// A null whyNot drops the reason, so callers can pass it on untested.
bool fail(std::string* whyNot, std::string reason) {
    if (whyNot) *whyNot = std::move(reason);
    return false;
}

// Keeps the order of the cells, so index i means the same cell in the piece and in its group.
std::vector<PolygonData> polygons(const std::vector<PosID>& cells) {
    std::vector<PolygonData> out;
    for (PosID c : cells) out.emplace_back(c);
    return out;
}

}  // namespace

std::optional<LevelCutter::Plan> LevelCutter::PlanLevel(const engine::Texture& source, const CutSettings& settings,
                                                        int smallLevels, std::string* whyNot) const {
    if (settings.columns < 1 || settings.rows < 1 || settings.pieces < 1) {
        fail(whyNot, "columns, rows and pieces must be at least 1");
        return std::nullopt;
    }
    if (settings.maxWidth < 1 || settings.maxHeight < 1 || settings.maxWidth > 1000 || settings.maxHeight > 1000) {
        fail(whyNot, "the picture must be between 1 and 1000 pixels on each side");
        return std::nullopt;
    }
    Plan plan;
    // Steps 1 and 2: the grid scaled to the largest picture that holds it, and the picture cut to it.
    Vector2Int canvasSize{settings.columns, settings.rows};
    // The order matters: the scale fixes the picture size, and the grid is built from both.
    float scale = CanvasGrid::FitScale(canvasSize, settings.maxWidth, settings.maxHeight);
    Vector2Int pictureSize = CanvasGrid::FittedPictureSize(canvasSize, scale);
    plan.grid = CanvasGrid(canvasSize, scale, pictureSize);
    const Vector2Int crop = LevelPicture::CropSize({source.Width(), source.Height()}, pictureSize, settings.zoom);
    // Picture width over crop width: a crop 500 wide shown at 800 gives 1.6, which the default
    // limit of 1.5 refuses. A crop width of 0 gives 0 instead of a division by zero.
    plan.upscale = crop.x > 0 ? static_cast<float>(pictureSize.x) / static_cast<float>(crop.x) : 0;
    // The small tolerance keeps float rounding from refusing a crop that sits exactly on the
    // limit; the coverage and detail checks do the same.
    if (plan.upscale > settings.maxUpscale + 1e-4f) {
        std::ostringstream why;
        why.precision(3);
        why << "the picture is " << source.Width() << " x " << source.Height() << " pixels: its crop of " << crop.x
            << " x " << crop.y << " would be scaled up " << plan.upscale << " times to " << pictureSize.x << " x "
            << pictureSize.y << ", more than " << settings.maxUpscale
            << "; use a larger picture, a smaller level or less zoom";
        fail(whyNot, why.str());
        return std::nullopt;
    }
    plan.picture = LevelPicture::Fit(source, pictureSize, settings.focus, settings.zoom);
    if (!plan.picture) {
        fail(whyNot, "the picture cannot be cut to " + std::to_string(pictureSize.x) + " x " +
                         std::to_string(pictureSize.y));
        return std::nullopt;
    }

    // Step 3: the cells whose rectangles lie inside the picture.
    std::vector<PosID> cells = plan.grid.CellsInsidePicture();
    plan.coverage = plan.grid.Coverage(cells);
    if (plan.coverage + 1e-6f < settings.minCoverage) {
        std::ostringstream why;
        why << "the " << cells.size() << " cells inside the picture cover " << std::lround(plan.coverage * 100)
            << " % of it, less than " << std::lround(settings.minCoverage * 100)
            << " %; use more columns and rows";
        fail(whyNot, why.str());
        return std::nullopt;
    }

    // Measured on the fitted picture and the kept cells only, so focus, zoom and grid size all
    // change the result.
    plan.detail = LevelPicture::CellSpread(*plan.picture, plan.grid, cells);
    if (plan.detail + 1e-4f < settings.minDetail) {
        std::ostringstream why;
        why.precision(3);
        why << "the picture has too little detail to be solved by looking: the colour spread between its cells is "
            << plan.detail << ", below " << settings.minDetail << "; choose a more varied picture or another crop";
        fail(whyNot, why.str());
        return std::nullopt;
    }

    // Step 4: regions for the small levels, then pieces.
    LevelRandom random(settings.seed);
    std::string why;
    // With one small level the whole cell set is the only region, and no random numbers are drawn
    // before the pieces are cut.
    std::vector<std::vector<PosID>> regions{cells};
    if (smallLevels > 1) {
        // The one generator runs through the region split, then each region's piece split and
        // packing in turn. Adding, removing or reordering a draw changes what a given seed
        // produces from there on.
        auto split = CellPartition::Split(cells, smallLevels, random, &why);
        if (!split) {
            fail(whyNot, "small levels: " + why);
            return std::nullopt;
        }
        regions = *split;
    }
    // Step 5: the tray; every small level has the whole tray to itself.
    const engine::RectF area = trayArea(static_cast<float>(pictureSize.y));
    if (area.width <= 0 || area.height <= 0) {
        fail(whyNot, "a picture " + std::to_string(pictureSize.y) + " high leaves no tray area");
        return std::nullopt;
    }
    // The offset of the whole grid serves all regions, so a small level's footprints are measured
    // from the full board's origin, not from its own cells.
    const Vector2Int offset = plan.grid.PosOffset();
    // Later packs can only lower this, so it ends as the narrowest gap as long as no pack reports
    // one wider than kGaps[0].
    plan.gap = TrayPacker::kGaps[0];
    for (const std::vector<PosID>& region : regions) {
        auto pieces = CellPartition::Split(region, settings.pieces, random, &why);
        if (!pieces) {
            fail(whyNot, why);
            return std::nullopt;
        }
        std::vector<TrayPacker::Footprint> footprints;
        // With the group at (0, 0), the footprints are relative to the group's origin. The 0.5
        // equals Group's default groupScale; if only one of them changed, the planned places would
        // no longer fit the pieces as shown.
        for (const std::vector<PosID>& piece : *pieces)
            footprints.push_back(Group::Footprint(GroupData({0, 0}, polygons(piece)), offset, scale, 0.5f));
        float gap = 0;
        auto positions = TrayPacker::Pack(footprints, area, random, &why, &gap);
        if (!positions) {
            fail(whyNot, why + "; use fewer or larger pieces or a smaller picture");
            return std::nullopt;
        }
        plan.gap = std::min(plan.gap, gap);
        // Moved only after the footprints have been built from the pieces. Both lists grow
        // together, which keeps their indices matched.
        plan.levels.push_back(std::move(*pieces));
        plan.positions.push_back(std::move(*positions));
    }
    return plan;
}

std::optional<LevelCutter::Plan> LevelCutter::CutLevel(const engine::Texture& source, const CutSettings& settings,
                                                       const std::filesystem::path& dataFolder,
                                                       const LevelTarget& target, std::string* whyNot) const {
    // Asking for one small level means a successful plan holds exactly one entry, so index 0 below
    // is valid.
    std::optional<Plan> plan = PlanLevel(source, settings, 1, whyNot);
    if (!plan) return std::nullopt;
    // Step 6, as the operator would: build the grid, confirm each piece, drag it, fill the fields, export.
    LevelDataEditor editor(&plan->grid);
    // The editor holds a pointer to plan->grid, so the plan must stay in place while the editor is
    // in use.
    editor.SetData(plan->picture, plan->grid.ScaleRatio(), plan->grid.PictureSize());
    for (size_t i = 0; i < plan->levels[0].size(); ++i) {
        Group& group = editor.AddGroup(GroupData(kNewGroupPos, polygons(plan->levels[0][i])));
        // Replaces the starting place with the packed one as it is; DragPosition's snapping is not
        // applied, so the planned gaps are kept.
        group.SetPosition(plan->positions[0][i]);
    }
    editor.categoryIF = target.category;
    editor.starIF = std::to_string(target.stars);
    editor.mapIF = std::to_string(target.map);
    editor.levelIF = std::to_string(target.level);
    if (!editor.ExtractLevel(dataFolder)) {
        fail(whyNot, "the level files could not be written under " + dataFolder.string());
        return std::nullopt;
    }
    return plan;
}

std::optional<LevelCutter::Plan> LevelCutter::CutBigLevel(const engine::Texture& source, const CutSettings& settings,
                                                          int smallLevels, const std::filesystem::path& dataFolder,
                                                          int level, std::string* whyNot) const {
    // Zero or a negative count is treated as 1, giving a big level with a single small level.
    std::optional<Plan> plan = PlanLevel(source, settings, std::max(1, smallLevels), whyNot);
    if (!plan) return std::nullopt;
    BigLevelDataEditor bigEditor;
    LevelDataEditor editor(&plan->grid, &bigEditor);
    editor.SetData(plan->picture, plan->grid.ScaleRatio(), plan->grid.PictureSize());
    for (size_t small = 0; small < plan->levels.size(); ++small) {
        for (size_t i = 0; i < plan->levels[small].size(); ++i) {
            Group& group = editor.AddGroup(GroupData(kNewGroupPos, polygons(plan->levels[small][i])));
            group.SetPosition(plan->positions[small][i]);
        }
        // Must follow the last group of each small level: this call is the only thing here that
        // marks where one small level's pieces end and the next one's begin.
        editor.AddLevel();
    }
    editor.levelIF = std::to_string(level);
    if (!editor.ExtractBigLevel(dataFolder)) {
        fail(whyNot, "the big level could not be written under " + dataFolder.string());
        return std::nullopt;
    }
    return plan;
}

std::string LevelCutter::Describe(const Plan& plan) {
    std::ostringstream line;
    Vector2Int size = plan.grid.PictureSize();
    // Figures are rounded for reading only: an upscale of 1.237 prints as 1.24 and a detail of
    // 31.46 as 31.5.
    line << size.x << "x" << size.y << " px, scale " << plan.grid.ScaleRatio() << ", "
         << plan.grid.CanvasSize().x << "x" << plan.grid.CanvasSize().y << " grid, coverage "
         << std::lround(plan.coverage * 100) << " %, upscale " << std::lround(plan.upscale * 100) / 100.0
         << ", detail " << std::lround(plan.detail * 10) / 10.0 << ", pieces";
    // One bracket per small level with the cell count of each piece, such as " [5 6 5] [6 5 5]"
    // for two levels of three pieces.
    for (const auto& level : plan.levels) {
        line << " [";
        for (size_t i = 0; i < level.size(); ++i) line << (i ? " " : "") << level[i].size();
        line << "]";
    }
    line << ", tray gap " << plan.gap;
    return line.str();
}
