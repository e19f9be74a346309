// A collection's levels and its stored progress.
#include "tests/progress/CatalogueFixture.h"

#include "progress/MapData.h"
#include "tests/engine/LogCapture.h"

using engine::Prefs;

namespace {

using MapDataTest = CatalogueFixture;

TEST_F(MapDataTest, ReadsLevelsUpToTheFirstGap) {
    addMap(2, "Nature", 5, 3);
    write(mapFolder(2) + "/Level 004/level content.txt", "{}");  // after the gap: never read
    MapData map("Nature", 2, 5);
    ASSERT_EQ(map.levelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.levelDatas()[i].levelID, i);
        EXPECT_EQ(map.levelDatas()[i].mapID, 2);
    }
    EXPECT_EQ(map.texture(), nullptr) << "no icon in the folder";
    EXPECT_EQ(MapData::LevelFolder(12, 7), "Maps/Map 012/Level 007");
}

TEST_F(MapDataTest, ALevelNoOneCouldWinEndsTheCollectionWithOneLineNamingIt) {
    // Each case breaks level 1 of three; the collection must stop before it, and say why once.
    const std::string manyCells = [] {
        std::string cells;
        for (int i = 0; i <= LevelData::kMaxCells; ++i)
            cells += std::string(i ? "," : "") + "{\"pos_x\":" + std::to_string(i % 60) + ",\"pos_y\":" + std::to_string(i / 60) + "}";
        return R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"groups":[{"hexagons":[)" + cells + "]}]}";
    }();
    struct Case {
        const char* name;
        std::string text;  // empty: a folder in the file's place
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{\"groups\":[", "not JSON"},
        {"no pieces", R"({"scale_ratio":1,"groups":[]})", "no pieces"},
        {"pieces without cells", R"({"groups":[{"group_pos_x":0},{"hexagons":[]}]})", "none of its pieces"},
        {"too many cells", manyCells, "more than the 2000"},
        {"too large a file", std::string(LevelData::kMaxTextBytes + 1, ' '), "bytes, more than"},
        {"a folder", "", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "Maps");
        addMap(3, "Art", 0, 3);
        const std::string level = mapFolder(3) + "/Level 001/level content.txt";
        std::filesystem::remove(root / level);
        if (c.text.empty()) std::filesystem::create_directories(root / level);
        else write(level, c.text);
        LogCapture log;
        MapData map("Art", 3, 0);
        EXPECT_EQ(map.levelCount(), 1);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("Level 001"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    }
}

TEST_F(MapDataTest, AGapInTheNumberingIsLoggedOnce) {
    addMap(2, "Nature", 5, 2);
    write(mapFolder(2) + "/Level 003/level content.txt", "{}");
    LogCapture log;
    MapData map("Nature", 2, 5);
    EXPECT_EQ(map.levelCount(), 2);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("before level 2"), std::string::npos) << log.errors[0];
    LogCapture quiet;
    MapData whole("Nature", 7, 0);  // no folder at all: nothing to say about levels
    EXPECT_TRUE(quiet.errors.empty());
}

TEST_F(MapDataTest, StoredLevelOutsideTheCollectionReadsAsNonePassedAndIsLeftInTheStore) {
    addMap(4, "Art", 0, 3);
    MapData map("Art", 4, 0);
    Prefs::SetInt("Map4CurrentLevel", 12);
    EXPECT_EQ(map.currentLevel(), 0);
    EXPECT_FALSE(map.finished()) << "past the end is not finished: its stars can be earned again";
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), 12) << "not rewritten";
    map.FinishLevel();
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), 1) << "a win writes the next from what play saw";
    Prefs::SetInt("Map4CurrentLevel", 3);
    EXPECT_TRUE(map.finished());
    Prefs::SetInt("Map4CurrentLevel", -5);
    EXPECT_EQ(map.currentLevel(), 0);
    EXPECT_FALSE(map.finished());
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), -5);
    Prefs::SetInt("Map4CurrentEvenLevel", -4);
    Prefs::SetInt("Map4CurrentOddLevel", -3);
    EXPECT_EQ(map.currentEven(), 0);
    EXPECT_EQ(map.currentOdd(), 1);
}

TEST_F(MapDataTest, UnlockAndProgressUseTheMapsKeys) {
    addMap(12, "Art", 10, 3);
    MapData map("Art", 12, 10);
    EXPECT_FALSE(map.unlocked());
    map.Unlock();
    EXPECT_EQ(Prefs::GetInt("Map12Unlocked"), 2020);
    EXPECT_TRUE(map.unlocked());
    map.FinishLevel();
    map.FinishLevel();
    EXPECT_EQ(Prefs::GetInt("Map12CurrentLevel"), 2);
    EXPECT_FALSE(map.finished());
    map.FinishLevel();
    EXPECT_TRUE(map.finished());
    MapData twin("Art", 12, 10);
    EXPECT_EQ(twin.currentLevel(), 3) << "two objects of one collection share its progress";
}

TEST_F(MapDataTest, FreeCollectionCannotBeLocked) {
    MapData map("Start", 0, 0);
    EXPECT_TRUE(map.unlocked());
    map.setUnlocked(false);
    EXPECT_EQ(Prefs::GetInt("Map0Unlocked", -1), 0);
    EXPECT_TRUE(map.unlocked());
    EXPECT_EQ(map.levelCount(), 0);
    EXPECT_TRUE(map.finished()) << "no levels: finished at once";
}

TEST_F(MapDataTest, DailySequencesByParity) {
    addMap(5, "Daily Puzzle", 0, 4);
    MapData daily("Daily Puzzle", 5, 0);
    EXPECT_FALSE(Prefs::HasKey("Map5CurrentOddLevel"));
    EXPECT_EQ(daily.currentEven(), 0);
    EXPECT_FALSE(Prefs::HasKey("Map5CurrentEvenLevel")) << "reading the even counter creates nothing";
    EXPECT_EQ(daily.currentOdd(), 1);
    EXPECT_EQ(Prefs::GetInt("Map5CurrentOddLevel"), 1) << "reading the odd counter stores its start";
    daily.FinishLevel(true);
    daily.FinishLevel(true);
    EXPECT_EQ(daily.currentEven(), 4);
    EXPECT_TRUE(daily.finishedEven());
    daily.FinishLevel(false);
    EXPECT_EQ(daily.currentOdd(), 3);
    EXPECT_FALSE(daily.finishedOdd());
    daily.FinishLevel(false);
    EXPECT_TRUE(daily.finishedOdd());
}

}  // namespace
