/*
 * Tests the path from a recipe file to finished game content. The fixture lays out a small project
 * of pictures, credits and a recipe in a temporary folder; the tests load the recipe, build from
 * it and examine the output. One test covers a good build: stable seeds, identical rebuilds, a
 * passing content check, credits and settings. The other covers refusals, by the builder and by
 * the recipe loader, and rewrites the project files as it goes.
 */
#include <gtest/gtest.h>

#include <map>

#include "authoring/ContentBuilder.h"
#include "authoring/ContentChecker.h"
#include "cutter/ContentPaths.h"
#include "authoring/ContentRecipe.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Two collections of two levels each. The second sets its own width of 140 over the default 160,
// and the levels differ in grid, focus and zoom so that several options are exercised in one
// build. Some assertions search for exact pieces of this text, including its line breaks and
// indentation.
const char* kRecipe = R"({
  "base": "pics", "credits": "CREDITS.md", "seed": 5,
  "defaults": {"width": 160, "height": 160, "max_upscale": 20},
  "settings": {"timeIntersitialDefault": 50},
  "collections": [
    {"category": "Nature", "star_requirement": 0, "levels": [
      {"picture": "baseline.jpg", "columns": 5, "rows": 4, "pieces": 4},
      {"picture": "cmyk.jpg", "columns": 5, "rows": 4, "pieces": 5, "focus": [0.2, 0.5]}]},
    {"category": "Daily Puzzle", "star_requirement": 0, "icon": [1], "width": 140, "levels": [
      {"picture": "sub/grayscale.jpg", "columns": 6, "rows": 5, "pieces": 6, "zoom": 1.5},
      {"picture": "sub/rgba.png", "columns": 5, "rows": 4, "pieces": 4}]}
  ]
})";

// The order differs from the recipe's, and unused.jpg belongs to no level, so the test can see
// that the built credits leave it out.
const char* kCredits =
    "# Source pictures\n\n"
    "- baseline.jpg | some-package 1.0 | Ann Author | GPL-2+\n"
    "- cmyk.jpg | some-package 1.0 | Bo Builder | LGPLv3\n"
    "- unused.jpg | some-package 1.0 | Cy Nobody | CC0\n"
    "- sub/rgba.png | other-package 2 | Di Drawer | CC-BY-SA-4.0\n"
    "- sub/grayscale.jpg | other-package 2 | Ed Etcher | CC0\n";

// Every file under `folder`, by relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
    // A sorted map makes two trees comparable whatever order the directory is walked in, and
    // relative paths keep the differing root folders out of the comparison.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).generic_string()] = ReadFile(entry.path());
    return files;
}

// Each test gets a fresh fixture object, and with it a temporary folder and project of its own.
class ContentBuilderTest : public ::testing::Test {
protected:
    // The pictures are copied in under the paths the recipe names, sub/ included. Credits and
    // recipe are written as files so that a test can overwrite them and load again.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        fs::create_directories(work / "pics/sub");
        fs::copy_file(FixturePicture("baseline.jpg"), work / "pics/baseline.jpg");
        fs::copy_file(FixturePicture("cmyk.jpg"), work / "pics/cmyk.jpg");
        fs::copy_file(FixturePicture("rgba.png"), work / "pics/sub/rgba.png");
        fs::copy_file(FixturePicture("grayscale.jpg"), work / "pics/sub/grayscale.jpg");
        WriteFile(work / "pics/CREDITS.md", kCredits);
        WriteFile(work / "recipe.json", kRecipe);
    }
    // Quiet logging is a global switch, so it is put back for the tests that follow.
    void TearDown() override { engine::Log::SetQuiet(false); }

    // Reports the loader's reason with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. Callers must therefore assert on the result before using it.
    std::optional<ContentRecipe> load() {
        std::string why;
        auto recipe = ContentRecipe::Load(work / "recipe.json", {}, scenes::LevelLayout::MaxPictureHeight(), &why);
        EXPECT_TRUE(recipe) << why;
        return recipe;
    }

    TempFolder work{"build"};
    // Uses the same tray function as the ContentChecker below, so pieces are placed and judged by
    // one rule.
    ContentBuilder builder{&scenes::LevelLayout::TrayArea};
};

TEST_F(ContentBuilderTest, BuildsCheckedContentAndRebuildsItByteForByte) {
    auto recipe = load();
    ASSERT_TRUE(recipe);
    ASSERT_EQ(recipe->collections.size(), 2u);
    // The level names no width itself; 140 comes from its collection rather than from the default
    // 160.
    EXPECT_EQ(recipe->collections[1].levels[1].settings.maxWidth, 140);
    // A level's seed comes from its picture, not its place: moving a level in the recipe (to follow
    // the difficulty curve) keeps its pieces.
    EXPECT_NE(recipe->collections[0].levels[0].settings.seed, recipe->collections[0].levels[1].settings.seed);
    {
        std::string moved = kRecipe;
        // The trailing comma belongs to the cut text, so the JSON stays valid both where it is
        // removed and where it is put in front of another level.
        const std::string first = R"({"picture": "baseline.jpg", "columns": 5, "rows": 4, "pieces": 4},)";
        const size_t at = moved.find(first);
        ASSERT_NE(at, std::string::npos);
        moved.erase(at, first.size());
        const std::string daily = R"("levels": [
      {"picture": "sub/grayscale.jpg")";
        // The match begins at "levels", so the offset of the brace (18 characters in) is added to
        // insert the level before the first daily one, not before the key.
        moved.insert(moved.find(daily) + daily.find('{'), first + "\n      ");
        WriteFile(work / "moved.json", moved);
        std::string why;
        auto other = ContentRecipe::Load(work / "moved.json", {}, scenes::LevelLayout::MaxPictureHeight(), &why);
        ASSERT_TRUE(other) << why;
        ASSERT_EQ(other->collections[1].levels[0].pictureName, "baseline.jpg");
        // The moved level now falls under the daily width of 140 instead of 160, and its seed
        // still matches.
        EXPECT_EQ(other->collections[1].levels[0].settings.seed, recipe->collections[0].levels[0].settings.seed);
        // With baseline.jpg gone, cmyk.jpg moves up from index 1 to index 0 and keeps its seed
        // too.
        EXPECT_EQ(other->collections[0].levels[0].settings.seed, recipe->collections[0].levels[1].settings.seed);
    }

    ASSERT_TRUE(builder.Build(*recipe, work / "one", false));
    ASSERT_TRUE(builder.Build(*recipe, work / "two", false));
    auto first = tree(work / "one"), second = tree(work / "two");
    EXPECT_EQ(first, second);
    for (const char* file : {"Resources/Maps/Map 000/map icon.jpg", "Resources/Maps/Map 001/Level 001/picture.jpg",
                             "Resources/jsonData.json", "Resources/CREDITS.md"})
        EXPECT_EQ(first.count(file), 1u) << file;

    ContentChecker checker(&scenes::LevelLayout::TrayArea);
    ContentChecker::Report report = checker.Check(work / "one/Resources");
    // Adds one failure per fault, so a bad build shows them all at once.
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    // Two collections of two levels make 4; the daily collection is the second, hence index 1.
    EXPECT_EQ(report.levels, 4);
    EXPECT_EQ(report.dailyMap, 1);

    auto icon = engine::Texture::LoadFromFile(work / "one/Resources/Maps/Map 000/map icon.jpg");
    ASSERT_TRUE(icon);
    // The icon is larger than the 160 and 140 widths set for levels, so its size does not follow
    // them.
    EXPECT_EQ(icon->Width(), 256);

    std::string credits = first["Resources/CREDITS.md"];
    // The search spans both lines, which ties the use to the credit directly above it.
    EXPECT_NE(credits.find("- baseline.jpg | some-package 1.0 | Ann Author | GPL-2+\n  - used by Map 000 Level 000\n"),
              std::string::npos)
        << credits;
    EXPECT_NE(credits.find("- sub/rgba.png | other-package 2 | Di Drawer | CC-BY-SA-4.0"), std::string::npos);
    EXPECT_EQ(credits.find("unused.jpg"), std::string::npos);

    auto settings = engine::Json::Parse(first["Resources/jsonData.json"], "jsonData");
    ASSERT_TRUE(settings);
    // The recipe sets only this value; the other settings checked below are filled in by the
    // builder.
    EXPECT_EQ(settings->GetInt("timeIntersitialDefault"), 50);
    EXPECT_EQ(settings->GetInt("enableCrossPromotion"), 0);
    EXPECT_EQ(settings->GetInt("adsFreeSeconds"), 600) << "a new player's first ten minutes are free of interstitials";
    EXPECT_EQ(settings->Keys().size(), 18u);
}

// The steps build on each other: the same output folder is filled, refused and then cleaned, after
// which the credits and the recipe are replaced in turn.
TEST_F(ContentBuilderTest, RefusesMissingCreditsAndExistingContent) {
    auto recipe = load();
    ASSERT_TRUE(recipe);
    ASSERT_TRUE(builder.Build(*recipe, work / "out", false));
    EXPECT_FALSE(builder.Build(*recipe, work / "out", false)) << "Maps already holds content";
    // A stray folder the recipe would never produce shows whether the third argument really
    // empties Maps.
    fs::create_directories(work / "out/Resources/Maps/Map 009");
    ASSERT_TRUE(builder.Build(*recipe, work / "out", true));
    EXPECT_FALSE(fs::exists(work / "out/Resources/Maps/Map 009")) << "--clean starts from an empty Maps folder";

    // Both sub/ pictures lose their credit. The recipe still loads, so the refusal comes from
    // Build, which must leave no credits file behind.
    WriteFile(work / "pics/CREDITS.md", "- baseline.jpg | p | A | GPL-2+\n- cmyk.jpg | p | B | GPL-2+\n");
    auto uncredited = load();
    ASSERT_TRUE(uncredited);
    EXPECT_FALSE(builder.Build(*uncredited, work / "other", false));
    EXPECT_FALSE(fs::exists(work / "other/Resources/CREDITS.md"));

    WriteFile(work / "recipe.json", R"({"collections": [{"category": "X", "levels": [{"picture": "a.jpg", "columns": 0}]}]})");
    std::string why;
    EXPECT_FALSE(ContentRecipe::Load(work / "recipe.json", {}, 856, &why));
    EXPECT_NE(why.find("\"columns\" must be a whole number above 0"), std::string::npos) << why;

    // Every level shows a picture of its own, across collections too.
    WriteFile(work / "recipe.json", R"({"collections": [
      {"category": "A", "levels": [{"picture": "baseline.jpg", "columns": 5, "rows": 4, "pieces": 4}]},
      {"category": "B", "levels": [{"picture": "cmyk.jpg", "columns": 5, "rows": 4, "pieces": 4},
                                   {"picture": "./sub/../baseline.jpg", "columns": 5, "rows": 4, "pieces": 4}]}]})");
    EXPECT_FALSE(ContentRecipe::Load(work / "recipe.json", {}, 856, &why));
    // The path is compared after resolving "./sub/..", which makes it baseline.jpg, while the
    // message quotes it as written. Collections and levels are counted from 0.
    EXPECT_NE(why.find("collection 1 level 1: the picture \"./sub/../baseline.jpg\" is already used by collection 0 level 0"),
              std::string::npos)
        << why;
}

}  // namespace
