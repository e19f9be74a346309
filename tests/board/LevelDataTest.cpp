// Reading level content and writing it back the way the exporter does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"

namespace {

// Compared byte for byte below, so the member order and the lack of spaces matter. Its fractions,
// 0.5 and -210.5, are exact as floats and come back as the same short digits.
const std::string kExample =
    R"({"scale_ratio":0.5,"picture_size_x":720,"picture_size_y":720,"offset_x":56,"offset_y":75,)"
    R"("groups":[{"group_pos_x":-210.5,"group_pos_y":-380,"hexagons":[{"pos_x":3,"pos_y":4},{"pos_x":4,"pos_y":4}]}]})";

// Map and level IDs are not passed on: they are no part of the text, and a level read from it gets
// them from its constructor.
std::string write(const LevelData& level) {
    return engine::JsonWriter::WriteCompact(
        LevelJson(level.scaleRatio, level.pictureSize, level.posOffset, level.groupDatas));
}

// Keeps the order of the cells, so comparing two results also catches a reordering, not just a
// missing cell.
std::vector<PosID> cellsOf(const GroupData& group) {
    std::vector<PosID> out;
    for (const PolygonData& cell : group.polygonDatas) out.push_back(cell.posID);
    return out;
}

// Collects log lines for the length of a test.
class LevelDataReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The listener captures this fixture and writes to its errors list, so it must not stay
        // registered after the test.
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
    }
    void TearDown() override {
        // Detached before the fixture and its errors list are destroyed; a later log line would
        // otherwise write to a dead object.
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
    }
    std::vector<std::string> errors;
};

}  // namespace

TEST(LevelDataTest, ExporterExampleReadsAndWritesBackByteForByte) {
    LevelData level(kExample, 3, 7);
    EXPECT_EQ(level.mapID, 3);
    EXPECT_EQ(level.levelID, 7);
    EXPECT_FLOAT_EQ(level.scaleRatio, 0.5f);
    EXPECT_EQ(level.pictureSize, (Vector2Int{720, 720}));
    EXPECT_EQ(level.posOffset, (Vector2Int{56, 75}));
    ASSERT_EQ(level.groupDatas.size(), 1u);
    EXPECT_EQ(level.groupDatas[0].groupPos, (engine::Vector2{-210.5f, -380.0f}));
    EXPECT_EQ(cellsOf(level.groupDatas[0]), (std::vector<PosID>{{3, 4}, {4, 4}}));
    EXPECT_EQ(write(level), kExample);
}

TEST(LevelDataTest, WrittenLevelReadsBackWithSameNumbersAndOrder) {
    // Negative cells, cells out of sorted order, fractional positions and pieces of different
    // sizes, so that a lost sign, a sort or rounding would show up.
    std::vector<GroupData> groups{
        GroupData({12.3f, -0.7f}, {PolygonData(PosID{-1, 2}), PolygonData(PosID{0, 0}), PolygonData(PosID{-3, -5})}),
        GroupData({0, 400}, {PolygonData(PosID{7, 1})}),
        GroupData({-99.25f, 1e-3f}, {PolygonData(PosID{2, 2}), PolygonData(PosID{1, 2})}),
    };
    std::string text =
        engine::JsonWriter::WriteCompact(LevelJson(0.7f, {1080, 1350}, {-12, 300}, groups));
    // The float is written as the double it widens to, so it reads back as the same float.
    EXPECT_NE(text.find(R"({"scale_ratio":0.699999988079071,"picture_size_x":1080,)"), std::string::npos) << text;

    LevelData level(text, 0, 0);
    // Exact equality on purpose: the trip through text must give back the same float, not merely a
    // close one.
    EXPECT_EQ(level.scaleRatio, 0.7f);
    EXPECT_EQ(level.pictureSize, (Vector2Int{1080, 1350}));
    EXPECT_EQ(level.posOffset, (Vector2Int{-12, 300}));
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(level.groupDatas.size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(level.groupDatas[i].groupPos, groups[i].groupPos) << "piece " << i;
        EXPECT_EQ(cellsOf(level.groupDatas[i]), cellsOf(groups[i])) << "piece " << i;
    }
    // Writing what was read gives the same text again, so repeated load and save cycles do not
    // drift.
    EXPECT_EQ(write(level), text);
}

TEST(LevelDataTest, WritersKeepMemberOrderAndWriteEmptyListsAsArrays) {
    EXPECT_EQ(PolygonData(PosID{-2, 9}).GetJData().dump(), R"({"pos_x":-2,"pos_y":9})");
    EXPECT_EQ(engine::JsonWriter::WriteCompact(GroupData({1.5f, 2}, {}).GetJData()),
              R"({"group_pos_x":1.5,"group_pos_y":2,"hexagons":[]})");
    // The case that shows the order is kept rather than sorted: by name, "groups" would come first
    // and "scale_ratio" last. Whole floats are written without a fraction, 1 and not 1.0.
    EXPECT_EQ(engine::JsonWriter::WriteCompact(LevelJson(1, {}, {}, {})),
              R"({"scale_ratio":1,"picture_size_x":0,"picture_size_y":0,"offset_x":0,"offset_y":0,"groups":[]})");
}

TEST_F(LevelDataReadTest, AbsentMembersReadAsZeroOrEmpty) {
    struct Case {
        const char* text;
        float scale;
        Vector2Int picture, offset;
        // Outer list: one entry per piece; inner list: that piece's cells. In the fourth case the
        // first piece has no "hexagons" and gives an empty list, while {"pos_y":2} and {} in the
        // second give (0, 2) and (0, 0).
        std::vector<std::vector<PosID>> pieces;
    };
    const Case cases[] = {
        {"{}", 0, {}, {}, {}},
        {R"({"scale_ratio":1,"picture_size_x":500,"offset_y":-4})", 1, {500, 0}, {0, -4}, {}},
        {R"({"groups":[]})", 0, {}, {}, {}},
        // A piece with no cells is kept as it is: the reader checks nothing.
        {R"({"groups":[{"group_pos_x":3},{"hexagons":[{"pos_y":2},{}]}]})", 0, {}, {}, {{}, {{0, 2}, {0, 0}}}},
        // Extra members are ignored.
        {R"({"levels":[[]],"scale_ratio":0.25,"groups":[{"hexagons":[{"pos_x":1,"pos_y":1,"z":5}]}]})",
         0.25f, {}, {}, {{{1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelData level(c.text, 1, 2);
        // Exact comparison works here because 0, 0.25 and 1 have exact float values.
        EXPECT_EQ(level.scaleRatio, c.scale);
        EXPECT_EQ(level.pictureSize, c.picture);
        EXPECT_EQ(level.posOffset, c.offset);
        ASSERT_EQ(level.groupDatas.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(cellsOf(level.groupDatas[i]), c.pieces[i]);
    }
    // Checked once after the loop, as errors gathers lines from all the cases: neither absent nor
    // extra members count as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(LevelDataReadTest, TextThatIsNotJsonGivesAnEmptyLevelAndOneLogLine) {
    // The last text breaks off after a valid scale_ratio of 0.5; the level must still read 0, so
    // nothing from before the break is kept.
    for (const char* text : {"", "not a level", R"({"scale_ratio":0.5,"groups":[)"}) {
        SCOPED_TRACE(text);
        // The list outlives each pass, so without this the second text would find two lines
        // instead of one.
        errors.clear();
        // The fourth argument names the source of the text; the log line has to contain it so that
        // the broken level can be found.
        LevelData level(text, 4, 9, "Maps/Map 004/Level 009/level content");
        EXPECT_EQ(level.mapID, 4);
        EXPECT_EQ(level.levelID, 9);
        EXPECT_EQ(level.scaleRatio, 0);
        EXPECT_EQ(level.posOffset, Vector2Int{});
        EXPECT_TRUE(level.groupDatas.empty());
        // Must hold before errors[0] is read below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Maps/Map 004/Level 009/level content"), std::string::npos) << errors[0];
    }
}
