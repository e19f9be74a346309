/*
 * Runs the cutter from a source picture to the files of a level and reads them back through the
 * game's own parsers. A cut takes settings, a target folder and the level's place, and returns a
 * plan, or nothing together with a reason in words. The cases cover the picture formats,
 * repeatable output, refusals and big levels that share one picture. Planning alone, without a
 * folder, is enough to test the limits on detail and enlargement.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "cutter/BigLevelData.h"
#include "cutter/ContentPaths.h"
#include "cutter/LevelCutter.h"
#include "cutter/LevelPicture.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Twenty cells in four pieces inside 160 × 160 keep the cases quick. Cases that need more cells or
// stricter limits change the returned copy.
CutSettings smallCut(uint64_t seed = 1) {
    CutSettings s;
    s.columns = 5;
    s.rows = 4;
    s.pieces = 4;
    s.seed = seed;
    s.maxWidth = 160;
    s.maxHeight = 160;
    // The fixture pictures are 32 × 16: these cases scale them up on purpose.
    s.maxUpscale = 20;
    return s;
}

// A `w` × `h` picture: a colour sweep across it (detailed), or one plain colour with a faint grain.
std::shared_ptr<engine::Texture> madePicture(int w, int h, bool plain) {
    auto texture = std::make_shared<engine::Texture>(w, h);
    std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The grain runs from 0 to 6, so red stays within 90 to 96 and green within 140 to
            // 146: not quite flat, yet without usable detail.
            const auto grain = static_cast<uint8_t>((x * 31 + y * 17) % 7);
            pixels[static_cast<size_t>(y) * w + x] =
                plain ? engine::Color32{static_cast<uint8_t>(90 + grain), static_cast<uint8_t>(140 + grain), 60, 255}
                      : engine::Color32{static_cast<uint8_t>(255 * x / w), static_cast<uint8_t>(255 * y / h), 128, 255};
        }
    texture->SetPixels(pixels);
    return texture;
}

// The channels are promoted to int before the subtraction, so a negative difference does not wrap
// around. Alpha is left out and has to be checked separately.
bool near(engine::Color32 a, engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The cutter asks the given function for the tray area that belongs to a picture height, so these
// cases use the game's real layouts. TearDown also runs when an ASSERT leaves a test early, which
// brings the log back for the tests that follow.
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

        // Map 2 and level 5 must lead to the same file here as in the cut above, and the text must
        // be readable by the class the game loads levels with.
        LevelData level(ReadFile(ContentPaths::LevelFile(data.Path(), 2, 5)), 2, 5);
        EXPECT_EQ(level.groupDatas.size(), 4u) << c.file;
        EXPECT_EQ(level.pictureSize, plan->grid.PictureSize());
        EXPECT_LE(level.pictureSize.x, 160);
        auto picture = engine::Texture::LoadFromFile(ContentPaths::PictureFile(data.Path(), 2, 5));
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(picture->Width(), level.pictureSize.x);
        EXPECT_EQ(picture->Height(), level.pictureSize.y);
        // Row 0 is the bottom of a texture, so the top-left corner is read near Height() - 1.
        // Staying four pixels inside avoids the border, and the tolerance of 24 absorbs the loss
        // from scaling and JPEG.
        EXPECT_TRUE(near(picture->GetPixel(4, picture->Height() - 5), c.topLeft, 24)) << c.file;
        EXPECT_TRUE(near(picture->GetPixel(4, 4), c.bottomLeft, 24)) << c.file;
        EXPECT_EQ(picture->GetPixel(4, 4).a, 255);
        EXPECT_EQ(ReadFile(ContentPaths::HeaderFile(data.Path(), 2)), "{\"category\":\"Art\",\"star_requirement\":14}");
    }
}

// Two separate folders show that the target path does not leak into the content. With 48 cells in
// nine pieces there are many ways to divide the board, so another seed is expected to change the
// level text.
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
        // Two empty texts would compare equal as well, so the content is checked first.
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
    // Four hexagons fill 4 × 6450 / (175 × 215), about 69% of the box around a 2 × 2 grid, against
    // about 83% for the usual 5 × 4. The reason must therefore speak of cover.
    CutSettings sparse = smallCut();
    sparse.columns = 2;
    sparse.rows = 2;
    sparse.pieces = 2;
    EXPECT_FALSE(cutter.CutLevel(*source, sparse, data.Path(), {0, 0, "Nature", 0}, &why));
    EXPECT_NE(why.find("cover"), std::string::npos) << why;

    // This tray ignores the picture height and is only 80 × 80, so the settings that pass
    // elsewhere fail here for lack of room alone.
    LevelCutter cramped([](float) { return engine::RectF{-40, -40, 80, 80}; });
    EXPECT_FALSE(cramped.CutLevel(*source, smallCut(), data.Path(), {0, 0, "Nature", 0}, &why));
    EXPECT_NE(why.find("do not fit"), std::string::npos) << why;

    CutSettings many = smallCut();
    // Forty pieces cannot be made from twenty cells, as each needs at least one.
    many.pieces = 40;
    EXPECT_FALSE(cutter.CutLevel(*source, many, data.Path(), {0, 0, "Nature", 0}, &why));
    // The refusals above share this folder, so one look at the end covers them together.
    EXPECT_FALSE(fs::exists(data / "Resources")) << "a refused level writes nothing";
}

TEST_F(LevelCutterTest, BigLevelRecordsSeveralSmallLevelsFromOnePicture) {
    auto source = engine::Texture::LoadFromFile(FixturePicture("palette.png"));
    ASSERT_TRUE(source);
    TempFolder data("big");
    CutSettings settings = smallCut(3);
    settings.columns = 8;
    settings.rows = 6;
    // The count is per small level: three levels of four pieces make twelve, which together use up
    // the 8 × 6 = 48 cells of the one grid.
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

TEST_F(LevelCutterTest, RefusesPicturesTooPlainOrTooSmallForTheLevel) {
    CutSettings level = smallCut();
    level.columns = 8;
    level.rows = 6;
    level.pieces = 6;
    // The fixture's limit of 20 would let nearly any small picture through, so the real limit is
    // put back for this case.
    level.maxUpscale = CutSettings::kMaxUpscale;
    level.maxWidth = 560;
    level.maxHeight = 560;
    std::string why;

    // Plain grass, one colour with a grain: the cells cannot be told apart.
    EXPECT_FALSE(cutter.PlanLevel(*madePicture(600, 480, true), level, 1, &why));
    EXPECT_NE(why.find("too little detail"), std::string::npos) << why;
    auto detailed = cutter.PlanLevel(*madePicture(600, 480, false), level, 1, &why);
    ASSERT_TRUE(detailed) << why;
    EXPECT_GT(detailed->detail, CutSettings::kMinDetail);

    // A 400-pixel picture serves a level up to 1.5 times its crop, not a full-size one.
    auto small = cutter.PlanLevel(*madePicture(400, 400, false), level, 1, &why);
    ASSERT_TRUE(small) << why;
    EXPECT_LE(small->upscale, CutSettings::kMaxUpscale);
    // An 8 × 6 grid measures 625 × 559 unscaled. Within 560 it becomes about 560 × 501, so a
    // 400-pixel width is stretched 1.4 times; within 1000 × 800 it becomes about 894 × 800, or 2.2
    // times, which is past the limit.
    level.maxWidth = 1000;
    level.maxHeight = 800;
    EXPECT_FALSE(cutter.PlanLevel(*madePicture(400, 400, false), level, 1, &why));
    EXPECT_NE(why.find("400 x 400"), std::string::npos) << why;
    EXPECT_NE(why.find("scaled up"), std::string::npos) << why;
}

}  // namespace
