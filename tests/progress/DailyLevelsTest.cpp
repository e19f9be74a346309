/*
 * Checks how the puzzle or challenge of a day is picked, built, remembered and finished, using the
 * real packaged content. The fixture gives each test an empty store in memory, a data folder and
 * the packaged daily collection. A test then follows the game's path: Choose gives a pick, Load
 * turns it into a playable level, Opened records it as in play and Won moves on. Picks are
 * remembered in Prefs, so two DailyLevels objects in one test share them even when their folders
 * differ. Prefs and Resources are set through static calls and must be put back after each test.
 */
#include "tests/TestFiles.h"
#include "progress/DailyLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../engine/LogCapture.h"
#include "cutter/ContentPaths.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "progress/MapData.h"

namespace fs = std::filesystem;
using engine::Prefs;
using engine::PrefsStore;
using Source = DailyLevels::ESource;

namespace {

std::string readAll(const fs::path& file) { return ReadWholeFile(file); }

// The packaged content, with an empty store and a data folder of its own for each test.
class DailyLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = PrefsStore::OpenInMemory();
        // Prefs gets a plain pointer; the fixture keeps ownership, so the store has to outlive its
        // use there.
        Prefs::Use(store.get());
        engine::Resources::SetRoot(MOSIVO_CONTENT);
        dir = fs::temp_directory_path() /
              ("mosivo-daily-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat from run to run, so whatever a killed run left is cleared
        // first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Finds the daily collection by the name in its header, so its place among the collections
        // may change. The count stops at the first index without level folders, so collections
        // must be numbered without gaps.
        for (int map = 0; MapData::CountLevelFolders(map) > 0; ++map) {
            auto header = engine::Resources::LoadText(ContentPaths::HeaderResource(map));
            if (header && header->find("\"Daily Puzzle\"") != std::string::npos)
                daily = std::make_unique<MapData>("Daily Puzzle", map, 0);
        }
        // A fatal failure here skips the test body, which is why the tests use daily without
        // checking it.
        ASSERT_NE(daily, nullptr) << "the packaged content has a daily collection";
    }
    // Prefs lets go of the store here, while it still exists; the members are destroyed only
    // afterwards.
    void TearDown() override {
        Prefs::Use(nullptr);
        engine::Resources::Mount("@feed", {});
        engine::Resources::SetRoot({});
        fs::remove_all(dir);
    }
    // Both packaged sequences played through.
    void usePackagedUp() {
        // Sets both positions to the first even and odd numbers not below the level count. With 10
        // levels that is 10 and 11, with 7 levels 8 and 7, so neither sequence has a level left.
        daily->setCurrentEven(daily->levelCount() + (daily->levelCount() % 2));
        daily->setCurrentOdd(daily->levelCount() + 1 - (daily->levelCount() % 2));
        ASSERT_TRUE(daily->dailyFinished(true));
        ASSERT_TRUE(daily->dailyFinished(false));
    }
    // A scheduled day as the content feed lays it out: a packaged level copied into D/<date>/puzzle,
    // read through the folder the feed lends to resource paths; gives the level's resource folder.
    std::string schedule(const std::string& date, int packagedLevel) {
        // With this mount "@feed/2027-03-10/puzzle" is read from feed/2027-03-10/puzzle in the
        // test's data folder.
        engine::Resources::Mount("@feed", dir / "feed");
        const fs::path folder = dir / "feed" / date / "puzzle";
        fs::create_directories(folder);
        const std::string level = MapData::LevelFolder(daily->mapID(), packagedLevel);
        // copy_file throws if the target exists, so a test can schedule a date only once.
        fs::copy_file(fs::path(MOSIVO_CONTENT) / level / "level content.txt", folder / "level content.txt");
        fs::copy_file(fs::path(MOSIVO_CONTENT) / level / "picture.jpg", folder / "picture.jpg");
        return "@feed/" + date + "/puzzle";
    }

    std::unique_ptr<PrefsStore> store;
    fs::path dir;
    std::unique_ptr<MapData> daily;
};

TEST_F(DailyLevelsTest, AMadeLevelIsDecidedByTheDateAlone) {
    const std::vector<std::string> pictures = DailyLevels::PackagedPictures();
    ASSERT_GT(pictures.size(), 50u) << "every packaged level's picture, the daily ones with them";
    EXPECT_EQ(pictures, DailyLevels::PackagedPictures()) << "in a fixed order";

    std::set<std::string> chosen;
    for (int day = 1; day <= 28; ++day) {
        // Days are padded to two digits, as in "2031-02-07". February 2031 has 28 days, so the
        // loop meets real dates only and the 30th below is none.
        const std::string date = "2031-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        for (bool even : {true, false}) {
            auto recipe = DailyLevels::MadeRecipe(date, even, 0, pictures);
            ASSERT_TRUE(recipe) << date;
            auto again = DailyLevels::MadeRecipe(date, even, 0, pictures);
            EXPECT_EQ(recipe->picture, again->picture);
            EXPECT_EQ(recipe->seed, again->seed);
            EXPECT_EQ(recipe->pieces, again->pieces);
            EXPECT_GE(recipe->pieces, even ? 7 : 9);
            EXPECT_LE(recipe->pieces, even ? 11 : 13);
            // At least two cells for each piece: 11 pieces need a grid of 22 or more.
            EXPECT_GE(recipe->columns * recipe->rows, recipe->pieces * 2) << "room for pieces of a few cells";
            chosen.insert(recipe->picture);
        }
        EXPECT_NE(DailyLevels::MadeRecipe(date, true, 0, pictures)->seed,
                  DailyLevels::MadeRecipe(date, true, 1, pictures)->seed)
            << "the second made level of a day is another level";
    }
    // 28 days with two sequences make 56 choices; the lower bound leaves room for pictures that
    // come up twice.
    EXPECT_GT(chosen.size(), 30u) << "four weeks of both sequences show many pictures";
    EXPECT_FALSE(DailyLevels::MadeRecipe("2031-02-30", true, 0, pictures)) << "not a date";
    EXPECT_FALSE(DailyLevels::MadeRecipe("2031-02-01", true, 0, {})) << "no pictures";
}

TEST_F(DailyLevelsTest, AMadeLevelIsTheSameOnTwoDevicesAndCanBeWon) {
    // Needed first: while packaged levels remain, Choose prefers them and no level is made.
    usePackagedUp();
    const std::string date = "2028-06-01";
    // Two data folders stand for two devices, so neither can read the files the other has made.
    DailyLevels first(dir / "one"), second(dir / "two");
    const DailyLevels::Pick pick = first.Choose(true, date, daily.get());
    ASSERT_EQ(pick.source, Source::made);
    EXPECT_EQ(pick, second.Choose(true, date, daily.get()));

    LogCapture log;
    auto a = first.Load(pick, true, *daily);
    auto b = second.Load(pick, true, *daily);
    ASSERT_TRUE(a && b);
    // front() is evaluated only when the expectation fails, that is when the list has an entry.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(a->pictureIsFile);
    const fs::path folderA = fs::path(a->picture).parent_path(), folderB = fs::path(b->picture).parent_path();
    // The folder name is the date without dashes, a letter for the sequence and the pick's number,
    // here 0.
    EXPECT_EQ(folderA, dir / "one" / "daily" / "20280601-p-0");
    for (const char* file : {"level content.txt", "picture.jpg"}) {
        const std::string bytes = readAll(folderA / file);
        EXPECT_FALSE(bytes.empty()) << file;
        // Byte for byte, so the written picture must also come out the same each time, not only
        // the cut.
        EXPECT_EQ(bytes, readAll(folderB / file)) << file << " differs between the two data folders";
    }
    EXPECT_EQ(a->data.Unplayable(), "");
    EXPECT_EQ(a->data.mapID, daily->mapID());
    EXPECT_GE(a->data.levelID, DailyLevels::kOwnLevelBase);
    EXPECT_NE(DailyLevels::Picture(*a), nullptr);
    // rfind from position 0 matches only at the start, so this looks for names beginning with
    // "staging".
    for (const auto& entry : fs::directory_iterator(dir / "one" / "daily"))
        EXPECT_EQ(entry.path().filename().string().rfind("staging", 0), std::string::npos) << "no staging left";

    // The challenge of the same day is a level of its own.
    auto challenge = first.Load(first.Choose(false, date, daily.get()), false, *daily);
    ASSERT_TRUE(challenge);
    EXPECT_NE(challenge->data.levelID, a->data.levelID);
    // Picture and content are joined before comparing, so the two levels may share one of them but
    // not both.
    EXPECT_NE(readAll(challenge->picture) + readAll(fs::path(challenge->picture).parent_path() / "level content.txt"),
              readAll(a->picture) + readAll(folderA / "level content.txt"));
}

TEST_F(DailyLevelsTest, TheScheduleComesFirstThenThePackagedSequenceThenMadeLevels) {
    const std::string today = "2027-03-10";
    DailyLevels levels(dir);
    const std::string scheduledFolder = schedule(today, 4);
    // An empty string means that nothing is scheduled for that date and sequence.
    levels.scheduled = [&](const std::string& date, bool even) {
        return even && date == today ? scheduledFolder : std::string();
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        bool even;
        Source expected;
    };
    // The rows run in order on one DailyLevels object and build on each other: each step takes
    // away the source the row before it relied on. Moving a row changes what the later ones find.
    const Case cases[] = {
        {"today's scheduled puzzle", [] {}, true, Source::scheduled},
        {"no challenge scheduled: the packaged one", [] {}, false, Source::packaged},
        {"the scheduled puzzle won: the packaged sequence",
         [&] { levels.Won({Source::scheduled, today, 0}, true); }, true, Source::packaged},
        {"the packaged sequence played through: a made one", [&] { usePackagedUp(); }, true, Source::made},
        {"no generation in this deployment: nothing", [&] { levels.generation = false; }, true, Source::none},
    };
    for (const Case& c : cases) {
        c.before();
        const DailyLevels::Pick pick = levels.Choose(c.even, today, daily.get());
        EXPECT_EQ(pick.source, c.expected) << c.what;
        if (pick.source == Source::packaged) {
            EXPECT_EQ(pick.index, daily->dailyIndex(c.even)) << c.what;
        }
        // A pick without a source has no level to load.
        if (pick.source != Source::none) {
            auto level = levels.Load(pick, c.even, *daily);
            ASSERT_TRUE(level) << c.what;
            EXPECT_EQ(level->data.Unplayable(), "") << c.what;
        }
    }
    // Generation is still off and the packaged levels are still used up, so only a schedule could
    // give a level, and that was for one date.
    EXPECT_EQ(levels.Choose(true, "2027-03-11", daily.get()).source, Source::none) << "another day: not scheduled";
}

TEST_F(DailyLevelsTest, ADamagedScheduledLevelIsNotPlayed) {
    const std::string today = "2027-03-10";
    const std::string folder = schedule(today, 0);
    DailyLevels levels(dir);
    levels.scheduled = [&](const std::string&, bool) { return folder; };
    // The first text cannot be parsed; the second is valid JSON but has no groups, so parsing
    // alone would let it through.
    for (const char* damage : {"not json at all", "{\"scale_ratio\":1,\"groups\":[]}"}) {
        // The unnamed stream closes at the end of this statement, so the damage is on disk before
        // the level is read.
        std::ofstream(dir / "feed" / today / "puzzle" / "level content.txt", std::ios::trunc) << damage;
        LogCapture log;
        auto pick = levels.Choose(true, today, daily.get());
        // Choose goes by the schedule and does not look into the level; the damage shows only in
        // Load.
        ASSERT_EQ(pick.source, Source::scheduled);
        EXPECT_FALSE(levels.Load(pick, true, *daily)) << damage;
        EXPECT_FALSE(log.errors.empty()) << damage;
    }
}

TEST_F(DailyLevelsTest, AnOpenLevelComesBackAfterMidnightAndAWinMovesOn) {
    usePackagedUp();
    DailyLevels levels(dir);
    const std::string day = "2029-01-01", next = "2029-01-02";
    const DailyLevels::Pick first = levels.Choose(true, day, daily.get());
    ASSERT_EQ(first.source, Source::made);
    ASSERT_TRUE(levels.Load(first, true, *daily));
    levels.Opened(first, true);

    // A new object on the same folder and store: it can know of the open level only through what
    // Opened saved.
    DailyLevels restarted(dir);  // a close or a kill
    EXPECT_EQ(restarted.Choose(true, day, daily.get()), first) << "the same day opens the same level";
    ASSERT_TRUE(restarted.OpenPick(true));
    EXPECT_EQ(*restarted.OpenPick(true), first) << "a resume past midnight finds the level in play";
    EXPECT_EQ(restarted.Choose(true, next, daily.get()), (DailyLevels::Pick{Source::made, next, 0}))
        << "a new day offers its own level";
    EXPECT_FALSE(restarted.OpenPick(false)) << "the challenge has none open";

    // Winning clears the open pick, deletes the level's folder and raises the number for that date
    // from 0 to 1. The next day keeps its own count and still starts at 0.
    restarted.Won(first, true);
    EXPECT_FALSE(restarted.OpenPick(true));
    EXPECT_FALSE(fs::exists(dir / "daily" / "20290101-p-0")) << "a won made level is not kept";
    EXPECT_EQ(restarted.Choose(true, day, daily.get()), (DailyLevels::Pick{Source::made, day, 1}))
        << "after a win the day's next made level";
    EXPECT_EQ(restarted.Choose(true, next, daily.get()), (DailyLevels::Pick{Source::made, next, 0}));

    // A damaged stored pick is no pick.
    Prefs::SetString("DailyPickp", "made 2029-13-01 0");
    // The stored text is source, date and number. Month 13 makes the date invalid here, and the
    // negative number spoils the one below.
    EXPECT_FALSE(restarted.OpenPick(true));
    Prefs::SetString("DailyPickp", "made 2029-01-01 -3");
    EXPECT_FALSE(restarted.OpenPick(true));
}

}  // namespace
