/*
 * Reads a recipe file into a ContentRecipe whose levels carry complete cut settings, so later
 * steps need not know about defaults. Sizes pass down from the recipe to the collection to the
 * level, each overriding the one before. The first problem ends the load with its place and
 * reason, and no partial recipe is returned. Pictures are only named here, not opened, so a
 * missing one is not noticed at this stage.
 */
#include "authoring/ContentRecipe.h"

#include <algorithm>
#include <map>

#include "cutter/ToolFiles.h"
#include "engine/math/Fnv1a.h"
#include "engine/json/Json.h"

namespace fs = std::filesystem;

namespace {

struct Sizes {
    float width;
    float height;
};

// Each side falls back on its own: a collection that gives only a width of 800 keeps the height
// from the recipe's defaults.
Sizes sizesOf(const engine::Json& object, Sizes fallback) {
    return {object.Has("width") ? object.GetFloat("width") : fallback.width,
            object.Has("height") ? object.GetFloat("height") : fallback.height};
}

// FNV-1a of the picture's name as the recipe writes it: the same on every machine and every run.
uint64_t pictureHash(const std::string& name) { return engine::Fnv1a64(name); }

// Looks at the raw JSON type first, so that 12.5, 12.0 and "12" are refused rather than converted.
bool positiveInt(const engine::Json& object, const char* key) {
    return object.Get(key).Raw().is_number_integer() && object.GetInt(key) > 0;
}

}  // namespace

std::optional<ContentRecipe> ContentRecipe::Load(const fs::path& file, const fs::path& picturesRoot, float maxHeight,
                                                 std::string* whyNot) {
    auto fail = [&](const std::string& reason) -> std::optional<ContentRecipe> {
        // `whyNot` may be null for a caller that needs no reason.
        if (whyNot) *whyNot = file.string() + ": " + reason;
        return std::nullopt;
    };
    std::optional<std::string> text = ToolFiles::ReadText(file);
    if (!text) return fail("cannot be read");
    std::optional<engine::Json> root = engine::Json::Parse(*text, file.string());
    if (!root || !root->IsObject()) return fail("not a JSON object");

    ContentRecipe recipe;
    // Paths are tidied as text only, without looking at the disk, so symbolic links are not
    // resolved.
    recipe.base = picturesRoot.empty() ? (file.parent_path() / root->GetString("base")).lexically_normal()
                                       : picturesRoot;
    // Set only when the recipe names a file: joining an empty name would give the base folder, and
    // an empty path is what means no credits.
    if (root->Has("credits")) recipe.credits = (recipe.base / root->GetString("credits")).lexically_normal();
    recipe.seed = static_cast<uint64_t>(root->GetInt64("seed"));
    if (root->Get("settings").IsObject()) recipe.settings = root->Get("settings").Raw();

    const engine::Json defaults = root->GetObject("defaults");
    const Sizes recipeSizes = sizesOf(defaults, {1000, maxHeight});
    // These three limits are read from "defaults" alone; a collection or level cannot override
    // them.
    const float minCoverage = defaults.Has("min_coverage") ? defaults.GetFloat("min_coverage") : 0.8f;
    const float maxUpscale = defaults.Has("max_upscale") ? defaults.GetFloat("max_upscale") : CutSettings::kMaxUpscale;
    const float minDetail = defaults.Has("min_detail") ? defaults.GetFloat("min_detail") : CutSettings::kMinDetail;
    // Every level shows its own picture: a picture named twice is refused with both places.
    std::map<fs::path, std::string> usedBy;

    std::vector<engine::Json> collections = root->GetArray("collections");
    if (collections.empty()) return fail("no \"collections\"");
    for (size_t m = 0; m < collections.size(); ++m) {
        const engine::Json& c = collections[m];
        const std::string where = "collection " + std::to_string(m);
        RecipeCollection collection;
        collection.category = c.GetString("category");
        if (collection.category.empty()) return fail(where + " has no \"category\"");
        collection.starRequirement = c.GetInt("star_requirement");
        for (const engine::Json& i : c.GetArray("icon")) collection.icon.push_back(i.AsInt());
        const Sizes collectionSizes = sizesOf(c, recipeSizes);
        std::vector<engine::Json> levels = c.GetArray("levels");
        if (levels.empty()) return fail(where + " has no \"levels\"");
        for (size_t l = 0; l < levels.size(); ++l) {
            const engine::Json& level = levels[l];
            const std::string at = where + " level " + std::to_string(l);
            RecipeLevel entry;
            entry.pictureName = level.GetString("picture");
            if (entry.pictureName.empty()) return fail(at + " has no \"picture\"");
            entry.picture = (recipe.base / entry.pictureName).lexically_normal();
            // The key is the tidied path, so "a/../b.jpg" and "b.jpg" count as one picture. The
            // map spans all collections, and emplace keeps the earlier entry, which gives the
            // error its first place.
            auto [used, fresh] = usedBy.emplace(entry.picture, at);
            if (!fresh)
                return fail(at + ": the picture \"" + entry.pictureName + "\" is already used by " + used->second +
                            "; every level needs a picture of its own");
            for (const char* key : {"columns", "rows", "pieces"})
                if (!positiveInt(level, key)) return fail(at + ": \"" + key + "\" must be a whole number above 0");
            CutSettings& s = entry.settings;
            s.columns = level.GetInt("columns");
            s.rows = level.GetInt("rows");
            s.pieces = level.GetInt("pieces");
            Sizes sizes = sizesOf(level, collectionSizes);
            s.maxWidth = sizes.width;
            // A height above the screen's limit is lowered to it without an error; the width has
            // no such limit.
            s.maxHeight = std::min(sizes.height, maxHeight);
            s.minCoverage = minCoverage;
            s.maxUpscale = maxUpscale;
            s.minDetail = minDetail;
            // Anything but a pair leaves the default focus of CutSettings.
            if (level.Get("focus").Size() == 2)
                s.focus = {level.Get("focus").At(0).AsFloat(), level.Get("focus").At(1).AsFloat()};
            s.zoom = level.Has("zoom") ? level.GetFloat("zoom") : 1.0f;
            // A level's own seed is taken as it is, unmixed. Otherwise recipe seed 2 gives 2000006
            // plus the name's hash, wrapping at 64 bits. The hash uses the name as written, so
            // respelling the path of the same picture changes the seed and with it the pieces.
            s.seed = level.Has("seed") ? static_cast<uint64_t>(level.GetInt64("seed"))
                                       : recipe.seed * 1000003u + pictureHash(entry.pictureName);
            collection.levels.push_back(std::move(entry));
        }
        // Checked after the levels are read, since the indexes count within this collection: with
        // four levels, 0 to 3 are valid.
        for (int i : collection.icon)
            if (i < 0 || i >= static_cast<int>(collection.levels.size()))
                return fail(where + ": icon level " + std::to_string(i) + " does not exist");
        recipe.collections.push_back(std::move(collection));
    }
    return recipe;
}
