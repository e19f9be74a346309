#include <gtest/gtest.h>

#include <cstdlib>

#include "authoring/BigLevelData.h"
#include "authoring/ContentPaths.h"
#include "authoring/LevelCutter.h"
#include "authoring/LevelPicture.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

CutSettings smallCut(uint64_t seed = 1) {
    CutSettings s;
    s.columns = 5;
    s.rows = 4;
    s.pieces = 4;
    s.seed = seed;
    s.maxWidth = 160;
    s.maxHeight = 160;
    return s;
}

bool near(engine::Color32 a, engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class LevelCutterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override { engine::Log::SetQuiet(false); }
    LevelCutter cutter{&scenes::LevelLayout::TrayArea};
};

TEST_F(LevelCutterTest, CutsEveryKindOfPictureTheLoaderReads) {
    struct Case {
        const char* file;
        engine::Color32 topLeft;     // colour expected near the crop's top-left corner
        engine::Color32 bottomLeft;  // and near its bottom-left corner
    } cases[] = {
        {"grayscale.jpg", {32, 32, 32, 255}, {160, 160, 160, 255}},
        {"cmyk.jpg", {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"progressive.jpg", {255, 0, 0, 255}, {0, 0, 255, 255}},
        // The bottom-left block is fully transparent: it shows the background.
        {"rgba.png", {255, 0, 0, 255}, LevelPicture::kBackground},
    };
    for (const Case& c : cases) {
        TempFolder data("cut");
        auto source = engine::Texture::LoadFromFile(FixturePicture(c.file));
        ASSERT_TRUE(source) << c.file;
        std::string why;
        auto plan = cutter.CutLevel(*source, smallCut(), data.Path(), {2, 5, "Art", 14}, &why);
        ASSERT_TRUE(plan) << c.file << ": " << why;

        LevelData level(ReadFile(ContentPaths::LevelFile(data.Path(), 2, 5)), 2, 5);
        EXPECT_EQ(level.groupDatas.size(), 4u) << c.file;
        EXPECT_EQ(level.pictureSize, plan->grid.PictureSize());
        EXPECT_LE(level.pictureSize.x, 160);
        auto picture = engine::Texture::LoadFromFile(ContentPaths::PictureFile(data.Path(), 2, 5));
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(picture->Width(), level.pictureSize.x);
        EXPECT_EQ(picture->Height(), level.pictureSize.y);
        EXPECT_TRUE(near(picture->GetPixel(4, picture->Height() - 5), c.topLeft, 24)) << c.file;
        EXPECT_TRUE(near(picture->GetPixel(4, 4), c.bottomLeft, 24)) << c.file;
        EXPECT_EQ(picture->GetPixel(4, 4).a, 255);
        EXPECT_EQ(ReadFile(ContentPaths::HeaderFile(data.Path(), 2)), "{\"category\":\"Art\",\"star_requirement\":14}");
    }
}

TEST_F(LevelCutterTest, SameInputsAndSeedGiveTheSameBytes) {
    auto source = engine::Texture::LoadFromFile(FixturePicture("baseline.jpg"));
    ASSERT_TRUE(source);
    TempFolder a("same-a"), b("same-b"), c("same-c");
    CutSettings settings = smallCut(42);
    settings.columns = 8;
    settings.rows = 6;
    settings.pieces = 9;
    ASSERT_TRUE(cutter.CutLevel(*source, settings, a.Path(), {0, 0, "Nature", 0}, nullptr));
    ASSERT_TRUE(cutter.CutLevel(*source, settings, b.Path(), {0, 0, "Nature", 0}, nullptr));
    settings.seed = 43;
    ASSERT_TRUE(cutter.CutLevel(*source, settings, c.Path(), {0, 0, "Nature", 0}, nullptr));
    for (const char* file : {"Map 000/Level 000/level content.txt", "Map 000/Level 000/picture.jpg", "Map 000/Map Content.txt"}) {
        std::string first = ReadFile(a / ("Resources/Maps/" + std::string(file)));
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, ReadFile(b / ("Resources/Maps/" + std::string(file)))) << file;
    }
    EXPECT_NE(ReadFile(a / "Resources/Maps/Map 000/Level 000/level content.txt"),
              ReadFile(c / "Resources/Maps/Map 000/Level 000/level content.txt"));
}

TEST_F(LevelCutterTest, RefusesLevelsThatWouldNotPlayWell) {
    auto source = engine::Texture::LoadFromFile(FixturePicture("baseline.jpg"));
    ASSERT_TRUE(source);
    TempFolder data("refuse");
    std::string why;
    CutSettings sparse = smallCut();
    sparse.columns = 2;
    sparse.rows = 2;
    sparse.pieces = 2;
    EXPECT_FALSE(cutter.CutLevel(*source, sparse, data.Path(), {0, 0, "Nature", 0}, &why));
    EXPECT_NE(why.find("cover"), std::string::npos) << why;

    LevelCutter cramped([](float) { return engine::RectF{-40, -40, 80, 80}; });
    EXPECT_FALSE(cramped.CutLevel(*source, smallCut(), data.Path(), {0, 0, "Nature", 0}, &why));
    EXPECT_NE(why.find("do not fit"), std::string::npos) << why;

    CutSettings many = smallCut();
    many.pieces = 40;
    EXPECT_FALSE(cutter.CutLevel(*source, many, data.Path(), {0, 0, "Nature", 0}, &why));
    EXPECT_FALSE(fs::exists(data / "Resources")) << "a refused level writes nothing";
}

TEST_F(LevelCutterTest, BigLevelRecordsSeveralSmallLevelsFromOnePicture) {
    auto source = engine::Texture::LoadFromFile(FixturePicture("palette.png"));
    ASSERT_TRUE(source);
    TempFolder data("big");
    CutSettings settings = smallCut(3);
    settings.columns = 8;
    settings.rows = 6;
    settings.pieces = 4;
    std::string why;
    auto plan = cutter.CutBigLevel(*source, settings, 3, data.Path(), 7, &why);
    ASSERT_TRUE(plan) << why;
    auto big = BigLevelData::Parse(ReadFile(data / "Resources/WeeklyLevels/Level 007/level content.txt"), "big");
    ASSERT_TRUE(big);
    ASSERT_EQ(big->smallLevelDatas.size(), 3u);
    size_t cells = 0;
    for (const auto& level : big->smallLevelDatas) {
        EXPECT_EQ(level.size(), 4u);
        for (const GroupData& g : level) cells += g.polygonDatas.size();
    }
    EXPECT_EQ(cells, 48u);
    EXPECT_EQ(big->pictureSize, plan->grid.PictureSize());
    EXPECT_TRUE(fs::exists(data / "Resources/WeeklyLevels/Level 007/picture.jpg"));
}

}  // namespace
