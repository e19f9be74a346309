/*
 * Drives the level editor as its form would be used: set the picture, add pieces, fill in the text
 * fields, export. The output is compared byte for byte and then read back, since the game depends
 * on the exact keys and folder names. An ordinary export writes the level text, then the
 * collection header, then the picture, and stops at the first step that fails. For a big level,
 * the editor hands its pieces over one small level at a time, and a single export writes them all.
 */
#include <gtest/gtest.h>

#include "cutter/BigLevelData.h"
#include "cutter/BigLevelDataEditor.h"
#include "cutter/CanvasGrid.h"
#include "cutter/ContentPaths.h"
#include "cutter/LevelDataEditor.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<PolygonData> cells(std::initializer_list<PosID> ids) {
    std::vector<PolygonData> out;
    for (PosID id : ids) out.emplace_back(id);
    return out;
}

// One plain colour is enough, because the editor is only asked to store the picture, not to judge
// it.
std::shared_ptr<engine::Texture> picture(int w, int h) {
    auto t = std::make_shared<engine::Texture>(w, h);
    std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h, {200, 120, 40, 255});
    t->SetPixels(pixels);
    return t;
}

// A 1 × 1 canvas centres on (50, 64); the manual shift brings the offset to the wanted point.
CanvasGrid canvasWithOffset(float scale, Vector2Int pictureSize, Vector2Int offset) {
    // The offset has to be read while the manual shift is still zero. For a wanted (56, 75) the
    // shift becomes (56 - 50, 75 - 64) = (6, 11).
    CanvasGrid grid({1, 1}, scale, pictureSize);
    Vector2Int centred = grid.PosOffset();
    grid.generalOffset = {offset.x - centred.x, offset.y - centred.y};
    return grid;
}

class LevelExportTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override { engine::Log::SetQuiet(false); }
    TempFolder data{"export"};
};

TEST_F(LevelExportTest, WritesTheLevelTextExactlyAndReadsItBack) {
    struct Case {
        float scale;
        // The scale is a float written as a double with 15 significant digits. 0.5 is exact in
        // binary, while 0.7f shows its true value.
        const char* scaleText;
    } cases[] = {{0.5f, "0.5"}, {0.7f, "0.699999988079071"}};
    for (const Case& c : cases) {
        CanvasGrid grid = canvasWithOffset(c.scale, {720, 720}, {56, 75});
        LevelDataEditor editor(&grid);
        editor.SetData(picture(720, 720), c.scale, {720, 720});
        // The piece starts at the default place and is moved afterwards, so the export must take
        // its position from the live group and not from the data it was created with.
        editor.AddGroup(GroupData(kNewGroupPos, cells({{3, 4}, {4, 4}}))).SetPosition({-210.5f, -380});
        editor.AddGroup(GroupData(kNewGroupPos, cells({{5, 4}})));  // never dragged
        editor.categoryIF = "Nature";
        editor.starIF = "6";
        editor.mapIF = "3";
        editor.levelIF = "12";
        ASSERT_TRUE(editor.ExtractLevel(data.Path()));

        // Key order, the lack of spaces and whole numbers without a decimal point are all part of
        // the format. Both cases export to the same folder, so the second also proves that an
        // existing file is replaced.
        std::string expected = std::string("{\"scale_ratio\":") + c.scaleText +
                               ",\"picture_size_x\":720,\"picture_size_y\":720,\"offset_x\":56,\"offset_y\":75,"
                               "\"groups\":[{\"group_pos_x\":-210.5,\"group_pos_y\":-380,\"hexagons\":"
                               "[{\"pos_x\":3,\"pos_y\":4},{\"pos_x\":4,\"pos_y\":4}]},"
                               "{\"group_pos_x\":0,\"group_pos_y\":-300,\"hexagons\":[{\"pos_x\":5,\"pos_y\":4}]}]}";
        // Numbers are padded to three digits: 3 gives 003 and 12 gives 012.
        fs::path levelFile = data / "Resources/Maps/Map 003/Level 012/level content.txt";
        EXPECT_EQ(ReadFile(levelFile), expected) << c.scaleText;
        EXPECT_EQ(ContentPaths::LevelFile(data.Path(), 3, 12), levelFile);
        EXPECT_EQ(ReadFile(data / "Resources/Maps/Map 003/Map Content.txt"),
                  "{\"category\":\"Nature\",\"star_requirement\":6}");
        auto written = engine::Texture::LoadFromFile(data / "Resources/Maps/Map 003/Level 012/picture.jpg");
        ASSERT_TRUE(written);
        EXPECT_EQ(written->Width(), 720);
        EXPECT_EQ(written->Height(), 720);

        // Reading back gives the model that was written.
        LevelData level(ReadFile(levelFile), 3, 12);
        // Exact equality is intended: the 15 digits written are enough to round back to the same
        // float.
        EXPECT_EQ(level.scaleRatio, c.scale);
        EXPECT_EQ(level.pictureSize, (Vector2Int{720, 720}));
        EXPECT_EQ(level.posOffset, (Vector2Int{56, 75}));
        ASSERT_EQ(level.groupDatas.size(), 2u);
        EXPECT_EQ(level.groupDatas[0].groupPos, (engine::Vector2{-210.5f, -380}));
        ASSERT_EQ(level.groupDatas[0].polygonDatas.size(), 2u);
        EXPECT_EQ(level.groupDatas[0].polygonDatas[1].posID, (PosID{4, 4}));
        EXPECT_EQ(level.groupDatas[1].groupPos, kNewGroupPos);
    }
}

TEST_F(LevelExportTest, EveryExportReplacesTheHeaderAndTheGameReadsItBack) {
    CanvasGrid grid({4, 3}, 1, {325, 301});
    LevelDataEditor editor(&grid);
    editor.SetData(picture(32, 32), 1, {32, 32});
    editor.AddGroup(GroupData(kNewGroupPos, cells({{0, 0}})));
    editor.mapIF = "0";
    const char* names[] = {"First name", "Landscapes"};
    // Both levels go into collection 0 and share its header. The first export writes "First name"
    // with 0 stars, the second must overwrite that with "Landscapes" and 10.
    for (int i = 0; i < 2; ++i) {
        editor.categoryIF = names[i];
        editor.starIF = std::to_string(10 * i);
        editor.levelIF = std::to_string(i);
        ASSERT_TRUE(editor.ExtractLevel(data.Path()));
    }
    EXPECT_EQ(ReadFile(ContentPaths::HeaderFile(data.Path(), 0)),
              "{\"category\":\"Landscapes\",\"star_requirement\":10}");

    engine::Resources::SetRoot(ContentPaths::ResourcesFolder(data.Path()));
    // Reading a header needs no grid, only the collection number and the resource root set above.
    LevelDataEditor reader;
    reader.mapIF = "0";
    ASSERT_TRUE(reader.GetCategory());
    EXPECT_EQ(reader.categoryIF, "Landscapes");
    EXPECT_EQ(reader.starIF, "10");
    reader.mapIF = "7";  // no such collection
    // A missing collection counts as success and resets the fields, so the values of collection 0
    // do not linger in the form.
    ASSERT_TRUE(reader.GetCategory());
    EXPECT_EQ(reader.categoryIF, "");
    EXPECT_EQ(reader.starIF, "0");
    // The root is shared by the whole program, so it is cleared before other tests load anything.
    engine::Resources::SetRoot({});
}

TEST_F(LevelExportTest, StopsWhereAFieldIsNotANumberAndWritesNothingWithoutPieces) {
    CanvasGrid grid({2, 2}, 1, {200, 200});
    LevelDataEditor editor(&grid);
    editor.SetData(picture(16, 16), 1, {16, 16});
    editor.mapIF = "1";
    editor.levelIF = "0";
    editor.starIF = "0";
    // Without pieces the export ends before the first file, so not even the folder appears.
    EXPECT_FALSE(editor.ExtractLevel(data.Path()));
    EXPECT_FALSE(fs::exists(data / "Resources"));

    editor.AddGroup(GroupData(kNewGroupPos, cells({{0, 0}})));
    // The star requirement belongs to the header, so the bad text is only met once the level file
    // is on disk. The picture comes after the header and is missing too.
    editor.starIF = "many";
    EXPECT_FALSE(editor.ExtractLevel(data.Path()));
    EXPECT_TRUE(fs::exists(ContentPaths::LevelFile(data.Path(), 1, 0)));  // written before the header
    EXPECT_FALSE(fs::exists(ContentPaths::HeaderFile(data.Path(), 1)));
    EXPECT_FALSE(fs::exists(ContentPaths::PictureFile(data.Path(), 1, 0)));

    editor.levelIF = "two";
    // The stars are made valid again, which leaves the level number as the only bad field.
    editor.starIF = "1";
    EXPECT_FALSE(editor.ExtractLevel(data.Path()));
    // Spaces around the number and a leading sign are accepted, but the whole text must be an
    // integer: "1.5" is refused, not cut to 1.
    EXPECT_EQ(LevelDataEditor::ParseInt(" +12 "), 12);
    EXPECT_EQ(LevelDataEditor::ParseInt("-3"), -3);
    EXPECT_FALSE(LevelDataEditor::ParseInt("1.5"));
    EXPECT_FALSE(LevelDataEditor::ParseInt(""));
}

TEST_F(LevelExportTest, BigLevelKeepsTheValuesOfTheGridBuildAndEverySmallLevel) {
    CanvasGrid grid({4, 3}, 0.7f, {240, 220});
    BigLevelDataEditor bigEditor;
    LevelDataEditor editor(&grid, &bigEditor);
    std::vector<int> labels;
    editor.onLevelRecorded = [&](int level) { labels.push_back(level); };
    editor.SetData(picture(240, 220), 0.7f, {240, 220});
    // Taken after SetData and before the shift below, this is the offset the big level must still
    // carry at the end.
    const Vector2Int builtOffset = grid.PosOffset();
    grid.generalOffset = {5, 5};  // a later shift changes the level file, not the big level

    editor.AddGroup(GroupData(kNewGroupPos, cells({{0, 0}, {0, 1}}))).SetPosition({10, -400});
    editor.AddGroup(GroupData(kNewGroupPos, cells({{1, 0}})));
    ASSERT_TRUE(editor.AddLevel());
    EXPECT_TRUE(editor.groups.empty());
    editor.AddGroup(GroupData(kNewGroupPos, cells({{2, 0}})));
    ASSERT_TRUE(editor.AddLevel());
    // A refused call must neither report a level nor advance the counter, which the next two
    // checks confirm: indices 0 and 1 were reported, and 2 is the next one.
    EXPECT_FALSE(editor.AddLevel());  // nothing left to record
    EXPECT_EQ(labels, (std::vector<int>{0, 1}));
    EXPECT_EQ(editor.currentLevel, 2);

    editor.levelIF = "4";
    ASSERT_TRUE(editor.ExtractBigLevel(data.Path()));
    fs::path folder = data / "Resources/WeeklyLevels/Level 004";
    std::string text = ReadFile(folder / "level content.txt");
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and leaves the rest to the parser.
    EXPECT_EQ(text.rfind("{\"scale_ratio\":0.699999988079071,\"picture_size_x\":240,\"picture_size_y\":220,"
                         "\"offset_x\":" + std::to_string(builtOffset.x) + ",\"offset_y\":" +
                             std::to_string(builtOffset.y) + ",\"levels\":[[{\"group_pos_x\":10,",
                         0),
              0u)
        << text;
    std::optional<BigLevelData> back = BigLevelData::Parse(text, "big level");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->smallLevelDatas.size(), 2u);
    EXPECT_EQ(back->smallLevelDatas[0].size(), 2u);
    EXPECT_EQ(back->smallLevelDatas[1][0].polygonDatas[0].posID, (PosID{2, 0}));
    EXPECT_EQ(back->smallLevelDatas[0][1].groupPos, kNewGroupPos);
    EXPECT_TRUE(fs::exists(folder / "picture.jpg"));
    EXPECT_EQ(text.find("level_id"), std::string::npos);
}

}  // namespace
