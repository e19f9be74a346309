// The recipe of the packaged content: every collection with its name, star requirement and levels,
// and for each level the source picture, its crop, the grid and the piece count. Building the
// recipe again gives the same content, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cutter/LevelCutter.h"

// Recipe file (JSON object):
//   "base"        folder the picture paths are relative to, itself relative to the recipe file
//   "credits"     the pictures' credits list (relative to base): lines "- path | package | author | licence"
//   "seed"        mixed into every level's seed: a hash of the level's "picture" + seed × 1000003, so a
//                 level keeps its pieces when the recipe moves it to another place or collection
//   "defaults"    {"width", "height", "min_coverage", "max_upscale", "min_detail"} for every level
//   "settings"    members of the fallback settings document, over its defaults
//   "collections" [{"category", "star_requirement", "icon": [level indexes], "width", "height",
//                   "levels": [{"picture", "columns", "rows", "pieces", "focus": [x, y], "zoom",
//                               "width", "height", "seed"}]}]
// A level's "width"/"height" win over its collection's, which win over "defaults". No picture may be
// named by two levels.
struct RecipeLevel {
    std::string pictureName;        // as written in the recipe
    std::filesystem::path picture;  // resolved
    CutSettings settings;
};

struct RecipeCollection {
    std::string category;
    int starRequirement = 0;
    std::vector<int> icon;  // level indexes whose pictures make the icon
    std::vector<RecipeLevel> levels;
};

class ContentRecipe {
public:
    // Reads and checks the recipe. `picturesRoot`, when not empty, replaces "base". `maxHeight` is
    // the tallest picture the level screen takes, the default and the limit for every level.
    static std::optional<ContentRecipe> Load(const std::filesystem::path& file,
                                             const std::filesystem::path& picturesRoot, float maxHeight,
                                             std::string* whyNot);

    std::filesystem::path base;
    std::filesystem::path credits;  // resolved; empty when the recipe names none
    uint64_t seed = 0;
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    std::vector<RecipeCollection> collections;
};
