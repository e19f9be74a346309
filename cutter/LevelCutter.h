// The batch form of the authoring tool: it does to a picture what an author does on the canvas —
// fits the picture and the grid, paints the pieces, drags them into the tray — and exports the level
// through the level editor, so a batch level and a hand-made one come out of the same writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cutter/CanvasGrid.h"
#include "cutter/TrayPacker.h"
#include "engine/resources/Texture.h"

struct CutSettings {
    int columns = 0;
    int rows = 0;
    int pieces = 0;
    uint64_t seed = 0;
    // Largest picture in pixels (= board units); the grid is scaled to fit it.
    float maxWidth = 1000;
    float maxHeight = 856;
    // Where the crop is centred (fractions of the source from left and top) and how far it zooms in.
    engine::Vector2 focus{0.5f, 0.5f};
    float zoom = 1;
    // Share of the picture the kept cells' hexagons must cover.
    float minCoverage = 0.8f;
    // A crop may be scaled up at most this much: more and the level shows a blurred picture.
    float maxUpscale = kMaxUpscale;
    // Least colour spread between the kept cells (LevelPicture::CellSpread) a picture must show to be
    // solved by looking; below it the cells look alike and the level is a chore rather than a puzzle.
    float minDetail = kMinDetail;

    static constexpr float kMaxUpscale = 1.5f;
    static constexpr float kMinDetail = 26.0f;
};

// The collection fields of an exported level.
struct LevelTarget {
    int map = 0;
    int level = 0;
    std::string category;
    int stars = 0;
};

class LevelCutter {
public:
    // `trayArea` gives the tray area for a picture height; it must outlive nothing (copied).
    explicit LevelCutter(TrayAreaFn trayArea) : trayArea(std::move(trayArea)) {}

    // What a cut decided, before anything is written.
    struct Plan {
        CanvasGrid grid;
        std::shared_ptr<engine::Texture> picture;
        float coverage = 0;
        float upscale = 0;  // how much the crop was scaled up (below 1: down)
        float detail = 0;   // colour spread between the kept cells
        // One entry per small level (one for a normal level): its pieces and their tray places.
        std::vector<std::vector<std::vector<PosID>>> levels;
        std::vector<std::vector<engine::Vector2>> positions;
        float gap = 0;  // narrowest gap the tray packing needed over all small levels
    };

    // Steps 1 to 5: picture, grid, kept cells, pieces, tray. `smallLevels` > 1 first cuts the cells
    // into that many regions (the small levels of a big level), each then cut into settings.pieces.
    // None, with the reason in `whyNot`, when any step fails; nothing is written either way.
    std::optional<Plan> PlanLevel(const engine::Texture& source, const CutSettings& settings, int smallLevels,
                                  std::string* whyNot) const;

    // Plans and writes one level through the level editor: D/Resources/Maps/Map M/Level L/… and the
    // collection header. Same source, settings and seed give the same bytes.
    std::optional<Plan> CutLevel(const engine::Texture& source, const CutSettings& settings,
                                 const std::filesystem::path& dataFolder, const LevelTarget& target,
                                 std::string* whyNot) const;
    // Plans `smallLevels` small levels from one picture and writes the big level
    // D/Resources/WeeklyLevels/Level L through the editors.
    std::optional<Plan> CutBigLevel(const engine::Texture& source, const CutSettings& settings, int smallLevels,
                                    const std::filesystem::path& dataFolder, int level, std::string* whyNot) const;

    // One line about a plan: picture size, scale, cells, coverage, piece sizes, tray gap.
    static std::string Describe(const Plan& plan);

private:
    TrayAreaFn trayArea;
};
