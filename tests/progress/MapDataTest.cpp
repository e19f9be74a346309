// A collection's levels and its stored progress.
#include "tests/progress/CatalogueFixture.h"

#include <sys/stat.h>

#include "progress/MapData.h"
#include "tests/engine/LogCapture.h"

using engine::Prefs;

namespace {

using MapDataTest = CatalogueFixture;

TEST_F(MapDataTest, ReadsLevelsUpToTheFirstGap) {
    addMap(2, "Nature", 5, 3);
    write(mapFolder(2) + "/Level 004/level content.txt", "{}");  // after the gap: never read
    // The levels are read as the object is made, so the files have to be in place before this
    // line.
    MapData map("Nature", 2, 5);
    ASSERT_EQ(map.levelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.levelDatas()[i].levelID, i);
        EXPECT_EQ(map.levelDatas()[i].mapID, 2);
    }
    EXPECT_EQ(map.texture(), nullptr) << "no icon in the folder";
    // Both numbers are padded to three digits, and the path is relative to the content root.
    EXPECT_EQ(MapData::LevelFolder(12, 7), "Maps/Map 012/Level 007");
}

// Each case damages level 1 of three: the collection skips it with one line naming it, and goes on
// with level 2, which takes its place in the list and keeps its own folder.
TEST_F(MapDataTest, ALevelThatCannotBeReadOrWonIsSkippedWithOneLineNamingIt) {
    const std::string manyCells = [] {
        std::string cells;
        // The loop runs to kMaxCells inclusive and so gives one cell too many. Rows of 60 keep the
        // cells apart: cell 2000 lies at 20, 33. The level is thus refused for its count and not
        // for a cell given twice.
        for (int i = 0; i <= LevelData::kMaxCells; ++i)
            cells += std::string(i ? "," : "") + "{\"pos_x\":" + std::to_string(i % 60) + ",\"pos_y\":" + std::to_string(i / 60) + "}";
        return R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"groups":[{"hexagons":[)" + cells + "]}]}";
    }();
    // A level of two one-cell pieces with the given scale and cells.
    auto level = [](const std::string& scale, const std::string& first, const std::string& second) {
        // Everything but the scale and the two cells is fixed, so that a case built with this
        // differs from the others only in what it is about.
        return R"({"scale_ratio":)" + scale + R"(,"picture_size_x":400,"picture_size_y":300,"offset_x":0,"offset_y":0,"groups":[)" +
               R"({"group_pos_x":0,"group_pos_y":-300,"hexagons":[)" + first + "]}," +
               R"({"group_pos_x":100,"group_pos_y":-300,"hexagons":[)" + second + "]}]}";
    };
    enum class EPut { text, folder, fifo, linkToZero, linkToItself, nothing };
    struct Case {
        const char* name;
        EPut put;
        std::string text;
        const char* reason;
    };
    // The reason is a piece of text the log line must contain, so a level skipped for the wrong
    // reason fails as well. In the case with words, "left" and "right" have to read as the same
    // number for the two cells to collide.
    const Case cases[] = {
        {"cut short", EPut::text, R"({"scale_ratio":1,"groups":[{"hexagons":[{"pos_x")", "not JSON"},
        {"empty", EPut::text, "", "not JSON"},
        {"missing", EPut::nothing, "", "missing"},
        {"a named pipe", EPut::fifo, "", "named pipe"},
        {"a link to /dev/zero", EPut::linkToZero, "", "device"},
        {"a link to itself", EPut::linkToItself, "", "circle"},
        {"a folder", EPut::folder, "", "is a folder"},
        {"too large a file", EPut::text, std::string(LevelData::kMaxTextBytes + 1, ' '), "bytes, more than"},
        {"no pieces", EPut::text, R"({"scale_ratio":1,"groups":[]})", "no pieces"},
        {"pieces without cells", EPut::text, R"({"groups":[{"group_pos_x":0},{"hexagons":[]}]})", "none of its pieces"},
        {"too many cells", EPut::text, manyCells, "more than the 2000"},
        {"overlapping cells", EPut::text, level("1", R"({"pos_x":0,"pos_y":0})", R"({"pos_x":0,"pos_y":0})"), "given twice"},
        {"zero scale", EPut::text, level("0", R"({"pos_x":0,"pos_y":0})", R"({"pos_x":1,"pos_y":0})"), "scale is 0"},
        {"coordinates as words", EPut::text, level("1", R"({"pos_x":"left","pos_y":"top"})", R"({"pos_x":"right","pos_y":"top"})"),
         "given twice"},
        {"huge coordinates", EPut::text, level("1", R"({"pos_x":0,"pos_y":0})", R"({"pos_x":1e12,"pos_y":0})"), "off the grid"},
        {"huge scale", EPut::text, level("1e30", R"({"pos_x":0,"pos_y":0})", R"({"pos_x":1,"pos_y":0})"), "off the picture"},
        {"cells off the picture", EPut::text, level("1", R"({"pos_x":0,"pos_y":0})", R"({"pos_x":40,"pos_y":0})"), "off the picture"},
        {"no picture region", EPut::text, R"({"scale_ratio":1,"groups":[{"hexagons":[{"pos_x":0,"pos_y":0}]}]})", "picture region"},
        {"a piece resting far away", EPut::text,
         R"({"scale_ratio":1,"picture_size_x":400,"picture_size_y":300,"groups":[{"group_pos_x":1e20,"hexagons":[{"pos_x":0,"pos_y":0}]}]})",
         "tray's reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "Maps");
        addMap(3, "Art", 0, 3);
        const std::filesystem::path level = root / mapFolder(3) / "Level 001/level content.txt";
        // The intact file has to go first, because a folder, pipe or link cannot be made under a
        // name that is taken. For the missing level this is already the damage.
        std::filesystem::remove(level);
        switch (c.put) {
            case EPut::text: write(mapFolder(3) + "/Level 001/level content.txt", c.text); break;
            case EPut::folder: std::filesystem::create_directories(level); break;
            // Opening a pipe without a writer normally waits for one, so a reader that simply
            // opened the file would hang the test here.
            case EPut::fifo: ASSERT_EQ(mkfifo(level.c_str(), 0600), 0); break;
            case EPut::linkToZero: std::filesystem::create_symlink("/dev/zero", level); break;
            case EPut::linkToItself: std::filesystem::create_symlink(level, level); break;
            case EPut::nothing: break;
        }
        LogCapture log;
        MapData map("Art", 3, 0);
        ASSERT_EQ(map.levelCount(), 2);
        EXPECT_EQ(map.unplayableLevels(), 1);
        EXPECT_EQ(map.levelDatas()[1].levelID, 1) << "the list closes up behind the skipped level";
        // The id is the place in the list and the folder is the place on the disk. They part after
        // a skipped level: id 1 is read from folder 2. Taking the id for the folder would lead
        // back to the damaged level.
        EXPECT_EQ(map.levelDatas()[1].folder(), 2) << "and the level after it keeps its folder";
        EXPECT_EQ(map.levelDatas()[0].folder(), 0);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("Level 001"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    }
    // The packaged sizes are far inside the limits: every collection loads whole, without a line.
    LogCapture log;
    engine::Resources::SetRoot(MOSIVO_CONTENT);
    int collections = 0;
    // Walks the packaged collections by number until one has no level folders, and compares each
    // loaded list with the plain count of its folders.
    for (; MapData::CountLevelFolders(collections) > 0; ++collections) {
        MapData packaged("", collections, 0);
        EXPECT_EQ(packaged.levelCount(), MapData::CountLevelFolders(collections)) << collections;
        EXPECT_EQ(packaged.unplayableLevels(), 0) << collections;
    }
    // Without this a wrong or empty content folder would pass, as the loop would not run once.
    EXPECT_GE(collections, 2);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(MapDataTest, AGapInTheNumberingIsLoggedOnce) {
    addMap(2, "Nature", 5, 2);
    // Level 2 is missing between this one and the first two, so the list ends at 2 and the line
    // names the level at which it broke off.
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
    // Stored after the object was made and yet seen by the next call: the progress is read from
    // the store each time and not kept in the object.
    Prefs::SetInt("Map4CurrentLevel", 12);
    EXPECT_EQ(map.currentLevel(), 0);
    EXPECT_FALSE(map.finished()) << "past the end is not finished: its stars can be earned again";
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), 12) << "not rewritten";
    // Goes on from the 0 that was read, not from the stored 12, so the store now holds 1 and not
    // 13.
    map.FinishLevel();
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), 1) << "a win writes the next from what play saw";
    // Equal to the number of levels is the highest value that counts: 0 to 3 are in range here,
    // and 3 means that all are passed.
    Prefs::SetInt("Map4CurrentLevel", 3);
    EXPECT_TRUE(map.finished());
    Prefs::SetInt("Map4CurrentLevel", -5);
    EXPECT_EQ(map.currentLevel(), 0);
    EXPECT_FALSE(map.finished());
    EXPECT_EQ(Prefs::GetInt("Map4CurrentLevel"), -5);
    // Negative counters fall back to the start of their own sequence, which is 0 for the even one
    // and 1 for the odd one.
    Prefs::SetInt("Map4CurrentEvenLevel", -4);
    Prefs::SetInt("Map4CurrentOddLevel", -3);
    EXPECT_EQ(map.currentEven(), 0);
    EXPECT_EQ(map.currentOdd(), 1);
}

TEST_F(MapDataTest, UnlockAndProgressUseTheMapsKeys) {
    addMap(12, "Art", 10, 3);
    MapData map("Art", 12, 10);
    // Closed because it asks for 10 stars and has no stored flag; the object does not open itself.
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
    // The second object finds 3 although only the first one was played, since both read the same
    // key.
    MapData twin("Art", 12, 10);
    EXPECT_EQ(twin.currentLevel(), 3) << "two objects of one collection share its progress";
}

TEST_F(MapDataTest, FreeCollectionCannotBeLocked) {
    // No folder was written for it, so it has no levels. A requirement of 0 opens it without any
    // stored flag.
    MapData map("Start", 0, 0);
    EXPECT_TRUE(map.unlocked());
    map.setUnlocked(false);
    // The default of -1 tells a stored 0 from a missing key: the flag is written, but a free
    // collection does not heed it.
    EXPECT_EQ(Prefs::GetInt("Map0Unlocked", -1), 0);
    EXPECT_TRUE(map.unlocked());
    EXPECT_EQ(map.levelCount(), 0);
    EXPECT_TRUE(map.finished()) << "no levels: finished at once";
}

TEST_F(MapDataTest, DailySequencesByParity) {
    addMap(5, "Daily Puzzle", 0, 4);
    MapData daily("Daily Puzzle", 5, 0);
    // Has to be asked before currentOdd() is called, because that call stores the key.
    EXPECT_FALSE(Prefs::HasKey("Map5CurrentOddLevel"));
    EXPECT_EQ(daily.currentEven(), 0);
    EXPECT_FALSE(Prefs::HasKey("Map5CurrentEvenLevel")) << "reading the even counter creates nothing";
    EXPECT_EQ(daily.currentOdd(), 1);
    EXPECT_EQ(Prefs::GetInt("Map5CurrentOddLevel"), 1) << "reading the odd counter stores its start";
    daily.FinishLevel(true);
    daily.FinishLevel(true);
    // Each win moves on by two, 0 to 2 to 4, and with four levels 4 is past the last even one.
    EXPECT_EQ(daily.currentEven(), 4);
    EXPECT_TRUE(daily.finishedEven());
    daily.FinishLevel(false);
    // The odd counter goes from 1 to 3, which is still a level of the four. The next win takes it
    // to 5, past the end, without touching the even one.
    EXPECT_EQ(daily.currentOdd(), 3);
    EXPECT_FALSE(daily.finishedOdd());
    daily.FinishLevel(false);
    EXPECT_TRUE(daily.finishedOdd());
}

}  // namespace
