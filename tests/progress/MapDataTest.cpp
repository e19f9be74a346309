// A collection's levels and its stored progress.
#include "tests/progress/CatalogueFixture.h"

#include "progress/MapData.h"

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
