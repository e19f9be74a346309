// The layout scale, the day clock, the once-a-day values with their roll-over, and the one
// persistent game manager.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/storage/Prefs.h"
#include "engine/time/LocalClock.h"
#include "progress/GameManager.h"

using namespace engine;

namespace {

// Runs one GameManager on a clock set by hand and a store in memory, so that a test can step over
// midnight and look at the stored keys. The store, the clock and the screen size are set before
// the manager is created, because it measures the screen once, at its start.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Use(store.get());
        LocalClock::Use(clock);
        Screen::SetSize(1080, 1920);
        gm = app.CreateScene("main")->CreateNode("GameManager")->AddComponent<GameManager>();
        // Counts error lines only, since a bool adds 0 or 1. The listener captures the fixture and
        // must be removed in TearDown, before the fixture is gone.
        Log::SetListener([this](bool isError, const std::string&) { errors += isError; });
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Prefs::Use(nullptr);
        LocalClock::Use(nullptr);
        Log::SetListener(nullptr);
        Log::SetQuiet(false);
    }
    // The parsed value is used unchecked, so the text must be a valid date and time.
    void at(const char* when) { clock->Set(*DateTime::Parse(when)); }

    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    std::shared_ptr<ManualTime> clock = std::make_shared<ManualTime>();
    Application app;
    GameManager* gm = nullptr;
    int errors = 0;
};

// Days count from midnight of 2020-12-12, and the fraction is cut toward zero. One minute before
// that midnight is still day 0 where rounding down would give -1, and two and a half days before
// it is -2. Day 0 therefore spans two calendar days.
TEST_F(GameManagerTest, DayNumberTruncatesTowardZero) {
    struct Case {
        const char* when;
        int64_t day;
    } cases[] = {{"2020-12-11 23:59:00", 0}, {"2020-12-12 12:00:00", 0}, {"2020-12-13 00:00:00", 1},
                 {"2020-12-09 12:00:00", -2}, {"2026-12-22 18:00:00", 2201}};
    for (auto& c : cases) {
        at(c.when);
        EXPECT_EQ(GameManager::DayNumber(), c.day) << c.when;
    }
    at("2020-12-11 23:59:00");
    // The day number hides the sign here, but the span itself is negative.
    EXPECT_LT(GameManager::span().ticks, 0);
}

// The flag is kept beside the number of the day it belongs to, and reading it on a later day
// clears it. It is the calendar day that counts, not 24 hours: the flag set at 10:00 holds at
// 23:59:59 and is gone two seconds later.
TEST_F(GameManagerTest, GemAdvertFlagRollsOverAtMidnight) {
    at("2021-03-01 10:00:00");
    int64_t today = GameManager::DayNumber();
    EXPECT_FALSE(gm->watchedAdsGem());
    EXPECT_EQ(Prefs::GetString("lastGemAds"), std::to_string(today)) << "the first read stamps today";
    int events = 0;
    gm->gemAdsEvt.Add([&] { ++events; });
    gm->WatchAdsGem();
    EXPECT_EQ(events, 1);
    at("2021-03-01 23:59:59");
    EXPECT_TRUE(gm->watchedAdsGem());
    at("2021-03-02 00:00:01");
    EXPECT_FALSE(gm->watchedAdsGem());
    // The default of -1 tells a stored 0 from a key that is not there.
    EXPECT_EQ(Prefs::GetInt("WatchedAdsGem", -1), 0) << "the stored flag is reset too";
    EXPECT_EQ(gm->lastGemAds(), today + 1);
}

TEST_F(GameManagerTest, CoinAdvertCountAndRuleLastOneDay) {
    at("2021-03-01 10:00:00");
    EXPECT_EQ(gm->watchedCoinAdsCount(), 0);
    gm->setWatchedCoinAdsCount(2);
    EXPECT_EQ(gm->watchedCoinAdsCount(), 2);
    EXPECT_EQ(gm->ruleSet(), "");
    gm->setRuleSet("limit_time");
    at("2021-03-01 22:00:00");
    EXPECT_EQ(gm->ruleSet(), "limit_time");
    at("2021-03-02 08:00:00");
    EXPECT_EQ(gm->watchedCoinAdsCount(), 0);
    EXPECT_EQ(gm->ruleSet(), "");
    // The roll-over removes the rule's key, unlike the gem flag, which is written back as 0.
    EXPECT_FALSE(Prefs::HasKey("setRule"));
}

TEST_F(GameManagerTest, ClockSetBackKeepsTheValuesUntilTheStampIsPassed) {
    at("2021-03-05 10:00:00");
    // Called for its effect: the read stamps 5 March as the day of the count.
    gm->watchedCoinAdsCount();
    gm->setWatchedCoinAdsCount(3);
    // A value is dropped when its stamp lies before today. On 3 March the stamp is two days ahead,
    // so the 3 stays; on 6 March the stamp is behind and the count starts again.
    at("2021-03-03 10:00:00");
    EXPECT_EQ(gm->watchedCoinAdsCount(), 3);
    at("2021-03-06 10:00:00");
    EXPECT_EQ(gm->watchedCoinAdsCount(), 0);
}

// "12x" is not a number, so it reads as 0 with one error. 1 March 2021 is day 79, so the stamp is
// behind, the rule is dropped and 79 is written. The second read finds a good stamp and logs
// nothing more.
TEST_F(GameManagerTest, DamagedStampReadsAsZeroOnceAndIsRewritten) {
    at("2021-03-01 10:00:00");
    Prefs::SetString("lastSetRule", "12x");
    Prefs::SetString("setRule", "limit_move");
    EXPECT_EQ(gm->ruleSet(), "") << "a stamp read as 0 is behind today";
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(gm->lastSetRule(), GameManager::DayNumber());
    EXPECT_EQ(gm->ruleSet(), "");
    EXPECT_EQ(errors, 1);
    Prefs::SetString("lastCoinAds", "");
    EXPECT_EQ(gm->lastCoinAds(), 0);
    EXPECT_EQ(errors, 1) << "an empty stamp is simply 0";
}

TEST_F(GameManagerTest, HandOverFlagsAreStoredAsTheGameStoresBooleans) {
    gm->setJustFinishedDailyPuzzleLevel(true);
    EXPECT_EQ(Prefs::GetInt("justFinishedDailyPuzzle"), 2020);
    EXPECT_TRUE(gm->justFinishedDailyPuzzleLevel());
    // True is stored as 2020, and a plain 1 does not count as true.
    Prefs::SetInt("justFinishedDailyPuzzle", 1);
    EXPECT_FALSE(gm->justFinishedDailyPuzzleLevel());
    gm->FinishCollection(12);
    EXPECT_EQ(gm->justFinishedACollection(), 12);
    EXPECT_EQ(gm->lastPlayMode(), EGameMode::campaign);
    gm->SetPlayMode(EGameMode::daily_challenge);
    EXPECT_EQ(gm->lastPlayMode(), EGameMode::daily_challenge);
}

TEST(GameManagerScreenTest, LayoutScaleAndResolutionFromTheScreen) {
    struct Case {
        int w, h;
        float scale;
        int requestedHeight;
    } cases[] = {{1080, 1800, 0.7f, 1800}, {1080, 1920, 1.0f, 1920}, {1080, 1836, 1.0f, 1836},
                 {540, 960, 1.0f, 1920}, {1600, 2900, 1.0f, 1958}};  // 1957.5 halves to even
    for (auto& c : cases) {
        // A new application for every case, because a manager persists and keeps its first
        // measurement.
        Application app;
        Screen::SetSize(c.w, c.h);
        auto* gm = app.CreateScene("s")->CreateNode("gm")->AddComponent<GameManager>();
        EXPECT_FLOAT_EQ(gm->scaleRatio(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(gm->requestedWidth(), 1080);
        EXPECT_EQ(gm->requestedHeight(), c.requestedHeight) << c.w << "x" << c.h;
        EXPECT_EQ(gm->targetFrameRate(), 60);
    }
    Screen::SetSize(1080, 1920);
}

// Loading the scene again builds a second manager, which has to give way to the first. A 1080x1800
// screen would measure 0.7, so a scale of 1 shows that the first measurement stands.
TEST(GameManagerLifeTest, TheFirstManagerPersistsAndLaterCopiesGo) {
    Application app;
    Screen::SetSize(1080, 1920);
    app.RegisterScene("a", [](Scene& s) { s.CreateNode("GameManager")->AddComponent<GameManager>(); });
    app.LoadScene("a");
    GameManager* first = GameManager::instance();
    ASSERT_NE(first, nullptr);
    Screen::SetSize(1080, 1800);  // measured once: a later copy measures nothing that counts
    app.LoadScene("a");
    // The copies are counted after a full frame, when the surplus manager has gone.
    app.Step();
    EXPECT_EQ(app.FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::instance(), first);
    EXPECT_FLOAT_EQ(first->scaleRatio(), 1.0f);
    Screen::SetSize(1080, 1920);
}

}  // namespace
