/*
 * Turns a content recipe into the game's data folder. Build first makes sure the old maps are gone
 * or absent, then cuts the levels in recipe order, keeping their pictures for the collection's
 * icon and noting their use for the credits, and writes the settings and credits last. Once the
 * maps folder is ready, a failure is logged and clears one shared success flag while the work goes
 * on, so a single run can report several problems and whatever was built stays.
 */
#include "authoring/ContentBuilder.h"

#include <map>
#include <memory>
#include <sstream>

#include "cutter/ContentPaths.h"
#include "authoring/LevelDifficulty.h"
#include "authoring/MapIcon.h"
#include "authoring/PictureCredits.h"
#include "cutter/ToolFiles.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/Texture.h"

namespace fs = std::filesystem;

namespace {

// Icons are small and looked at closely on the map cards, so they get a little more quality.
constexpr int kIconQuality = 85;

// A missing or empty folder passes whatever `clean` says. Otherwise nothing is deleted unless
// `clean` is set, and false tells Build to stop before it writes anything.
bool prepareMaps(const fs::path& maps, bool clean) {
    std::error_code ec;
    if (!fs::exists(maps, ec) || fs::is_empty(maps, ec)) return true;
    if (!clean) {
        engine::Log::Error(maps.string() + " already holds content; build into an empty data folder or pass --clean");
        return false;
    }
    // A removal that fails part way may already have deleted some content; stopping here keeps new
    // levels from mixing with the leftovers.
    fs::remove_all(maps, ec);
    if (ec) {
        engine::Log::Error("cannot remove " + maps.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

nlohmann::ordered_json ContentBuilder::FallbackSettings(const nlohmann::ordered_json& overrides) {
    // Each inner pair that starts with a string becomes a member, and ordered_json keeps the
    // members in the order written here.
    nlohmann::ordered_json doc = {
        {"LevelAllowADS", 3},         {"timeIntersitialDefault", 180}, {"firstTime", 0},
        {"adsFreeSeconds", 600},
        {"enableCrossPromotion", 0},  {"iconUrl", ""},                {"menuShowIcon", 0},
        {"endgameShowIcon", 0},       {"bannerUrl", ""},              {"settingShowBanner", 0},
        {"endgameShowBanner", 0},     {"videoUrl", ""},               {"videoUrlEndGame", ""},
        {"startShowVideo", 0},        {"endgameShowVideo", 0},        {"androidApp", ""},
        {"iosApp", ""},               {"countries", nlohmann::ordered_json::array()},
    };
    // An override replaces the whole value, nested ones included, instead of merging into it. A
    // known key keeps its place and a new one goes to the end. Overrides that are not an object,
    // such as null, leave the defaults as they are.
    if (overrides.is_object())
        for (auto it = overrides.begin(); it != overrides.end(); ++it) doc[it.key()] = it.value();
    return doc;
}

bool ContentBuilder::Build(const ContentRecipe& recipe, const fs::path& dataFolder, bool clean) const {
    const fs::path resources = ContentPaths::ResourcesFolder(dataFolder);
    if (!prepareMaps(resources / "Maps", clean)) return false;

    PictureCredits credits;
    std::string why;
    bool ok = true;
    if (!recipe.credits.empty() && !credits.Load(recipe.credits, &why)) {
        engine::Log::Error(why);
        ok = false;
    }
    LevelCutter cutter(trayArea);
    // Levels that share a picture load it once. A failed load leaves a null entry, so the next
    // level with that path tries again and logs its own error.
    std::map<fs::path, std::shared_ptr<engine::Texture>> sources;
    int levelCount = 0, pieceCount = 0;

    // Positions in the recipe become the folder numbers, from 0. A failed level leaves its number
    // unused instead of moving later ones down: if level 1 of three fails, the others are still 0
    // and 2.
    for (size_t m = 0; m < recipe.collections.size(); ++m) {
        const RecipeCollection& collection = recipe.collections[m];
        const int mapID = static_cast<int>(m);
        // One slot per level, indexed by level number; a failed level leaves its slot null and the
        // icon is made without it.
        std::vector<std::shared_ptr<const engine::Texture>> pictures(collection.levels.size());
        for (size_t l = 0; l < collection.levels.size(); ++l) {
            const RecipeLevel& level = collection.levels[l];
            const int levelID = static_cast<int>(l);
            const std::string name = ContentPaths::MapFolderName(mapID) + " " + ContentPaths::LevelFolderName(levelID);
            std::shared_ptr<engine::Texture>& source = sources[level.picture];
            if (!source) source = engine::Texture::LoadFromFile(level.picture);
            if (!source) {
                engine::Log::Error(name + ": " + level.picture.string() + " cannot be read");
                ok = false;
                continue;
            }
            std::optional<LevelCutter::Plan> plan;
            CutSettings settings = level.settings;
            // Works on a copy of the settings, so the recipe keeps its seed. With kSeedTries at 4,
            // seed 7 is tried as 7, 8, 9 and 10 until one gives a plan.
            for (int attempt = 0; attempt < kSeedTries && !plan; ++attempt, ++settings.seed)
                plan = cutter.CutLevel(*source, settings, dataFolder,
                                       {mapID, levelID, collection.category, collection.starRequirement}, &why);
            if (!plan) {
                engine::Log::Error(name + " (" + level.pictureName + "): " + why);
                ok = false;
                continue;
            }
            // Rebuilt from the plan only to measure the difficulty for the log line; it is not
            // saved, so the pieces can all sit at position 0, 0.
            LevelData cut;
            cut.scaleRatio = plan->grid.ScaleRatio();
            cut.pictureSize = plan->grid.PictureSize();
            cut.posOffset = plan->grid.PosOffset();
            for (const auto& piece : plan->levels[0]) {
                std::vector<PolygonData> cells(piece.begin(), piece.end());
                cut.groupDatas.emplace_back(engine::Vector2{0, 0}, cells);
            }
            std::ostringstream figure;
            figure.setf(std::ios::fixed);
            figure.precision(1);
            // Measured on the picture as written, as the check measures it.
            std::shared_ptr<engine::Texture> written =
                engine::Texture::LoadFromFile(ContentPaths::PictureFile(dataFolder, mapID, levelID));
            // If the written picture cannot be loaded back, the one in memory is measured instead
            // and the build does not fail for it.
            figure << ", difficulty " << LevelDifficulty::Measure(cut, written ? *written : *plan->picture).value;
            engine::Log::Info(name + " " + level.picture.filename().string() + ": " + LevelCutter::Describe(*plan) +
                              figure.str());
            pictures[l] = plan->picture;
            credits.Use(level.picture, name);
            ++levelCount;
            pieceCount += static_cast<int>(plan->levels[0].size());
        }

        std::vector<int> iconLevels = collection.icon;
        for (int i = 0; iconLevels.empty() && i < 4 && i < static_cast<int>(pictures.size()); ++i) iconLevels.push_back(i);
        std::vector<std::shared_ptr<const engine::Texture>> iconPictures;
        for (int i : iconLevels)
            if (pictures[static_cast<size_t>(i)]) iconPictures.push_back(pictures[static_cast<size_t>(i)]);
        std::shared_ptr<engine::Texture> icon = MapIcon::Make(iconPictures);
        // The null test comes first, so a missing icon and a failed save end in the same error.
        if (!icon || !icon->SaveJPG(ContentPaths::MapFolder(dataFolder, mapID) / "map icon.jpg", kIconQuality)) {
            engine::Log::Error(ContentPaths::MapFolderName(mapID) + ": the map icon could not be made");
            ok = false;
        }
        engine::Log::Info(ContentPaths::MapFolderName(mapID) + " \"" + collection.category + "\", " +
                          std::to_string(collection.starRequirement) + " stars: " +
                          std::to_string(collection.levels.size()) + " levels");
    }

    std::string settingsText = engine::JsonWriter::WriteCompact(FallbackSettings(recipe.settings));
    // The write stands before `&& ok` so that it still runs after an earlier failure; the other
    // order would skip it.
    ok = ToolFiles::WriteText(resources / "jsonData.json", settingsText) && ok;
    if (!recipe.credits.empty()) {
        // Must come after the level loop, because the text depends on the uses recorded there.
        std::optional<std::string> text = credits.Text(&why);
        if (!text) {
            engine::Log::Error("picture credits: " + why);
            ok = false;
        } else {
            ok = ToolFiles::WriteText(resources / "CREDITS.md", *text) && ok;
        }
    }
    // The level and piece totals count only what was built, while the collection total is the
    // recipe's.
    engine::Log::Info("built " + std::to_string(recipe.collections.size()) + " collections, " +
                      std::to_string(levelCount) + " levels, " + std::to_string(pieceCount) + " pieces into " +
                      resources.string());
    return ok;
}
