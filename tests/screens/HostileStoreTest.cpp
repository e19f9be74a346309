// Stored numbers that the game never writes (a store edited by hand, or damaged): each is read
// through a clamp to what it can mean, so that no reward pays more than the content can give, no
// wallet stays below nothing and no wait lasts for ever; the stored value itself is left as it is
// until play changes it.
#include "tests/progress/MainSceneFixture.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "board/SlotGenerator.h"
#include "engine/time/LocalClock.h"
#include "progress/DailyResult.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/RateGame.h"
#include "screens/CoinCollect.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzles.h"
#include "screens/MapUI.h"

using engine::Prefs;

namespace {

constexpr int kMost = std::numeric_limits<int>::max();

// A case fills this by position, so a text value needs a placeholder number before it:
// {"LastDailyPuzzle", 0, farFuture}. Text wins over the number whenever it is not empty, which
// means an empty string cannot be stored through this struct.
struct Stored {
    std::string key;
    int number = 0;     // stored as an integer ...
    std::string text;   // ... or, when not empty, as text
};

struct Case {
    const char* what;
    std::vector<Stored> stored;
    std::function<void()> check;  // run on the home screen the stored values opened on
};

class HostileStoreTest : public MainSceneFixture {
protected:
    // The manual clock goes in before any scene is loaded, so the first reading of the date
    // already gives 23 December 2026, 10:00. Cases about days and waits then give the same result
    // whenever the tests run.
    void SetUp() override {
        MainSceneFixture::SetUp();
        engine::LocalClock::Use(clock);
        clock->Set(engine::DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
        addMap(0, "Nature", 0, 3);
        addMap(1, "Art", 2, 2);
        addMap(2, "Daily Puzzle", 0, 6);
        app.RegisterScene("main", scenes::BuildMainScene);
    }
    void TearDown() override {
        // Withdraws the clock set in SetUp, so that a later test does not go on reading this
        // frozen time.
        engine::LocalClock::Use(nullptr);
        MainSceneFixture::TearDown();
    }
    // Runs once per case and rebuilds everything: the store is wiped, the two marks of a returning
    // player are written, then the case's values, and last the scene is loaded. The values must be
    // in the store before LoadScene, since the cases check what the home screen makes of them as
    // it opens. They are written after the marks, so a case could also replace a mark.
    void start(const std::vector<Stored>& stored) {
        Prefs::DeleteAll();
        Prefs::SetInt("notANewbie", 2020);
        Prefs::SetInt("Tutorial", 2020);
        for (const Stored& s : stored) {
            if (s.text.empty()) Prefs::SetInt(s.key, s.number);
            else Prefs::SetString(s.key, s.text);
        }
        app.LoadScene("main");
        app.RunFor(6.5);
    }
    std::shared_ptr<engine::ManualTime> clock = std::make_shared<engine::ManualTime>();
};

// Dereferences the instance without a check, so it may be called only after start() has loaded the
// scene.
DataManager& wallet() { return *DataManager::instance(); }
// Looks the bar up afresh on each call, because every case loads the scene again and a kept
// pointer would belong to the previous one. It gives nullptr when the board or its node is absent,
// hence the ASSERT_NE before each use.
CoinCollect* bar() {
    auto* board = SlotGenerator::instance();
    return board && board->coinCollect.node() ? board->coinCollect.node()->GetComponent<CoinCollect>() : nullptr;
}

TEST_F(HostileStoreTest, EveryStoredNumberIsReadWithinWhatItCanMean) {
    // The number in Stored is an int, too small for this value, so it goes into the store as text.
    const std::string farFuture = std::to_string(std::numeric_limits<int64_t>::max());
    const std::vector<Case> cases = {
        {"a negative coin balance", {{"coin", -50}}, [] {
             EXPECT_EQ(wallet().coin(), 0);
             EXPECT_EQ(Prefs::GetInt("coin"), -50) << "read, not rewritten";
             // The sum starts from the balance as read, not as stored: 0 + 5 = 5, where -50 + 5
             // would leave -45. The next call is refused because 5 - 25 would fall below zero.
             EXPECT_TRUE(wallet().AddCoin(5));
             EXPECT_EQ(wallet().coin(), 5) << "not -45";
             EXPECT_FALSE(wallet().AddCoin(-25)) << "no hint on credit";
         }},
        {"a negative gem balance", {{"gem", -7}}, [] {
             EXPECT_EQ(wallet().gem(), 0);
             EXPECT_FALSE(wallet().AddGem(-1));
             EXPECT_TRUE(wallet().AddGem(3));
             EXPECT_EQ(wallet().gem(), 3);
         }},
        {"a negative star count", {{"star", -3}}, [] {
             EXPECT_EQ(wallet().star(), 0);
             wallet().AddStar(1);
             EXPECT_EQ(wallet().star(), 1);
         }},
        {"a bar count beyond the bar", {{"CoinCollect", 9}}, [] {
             ASSERT_NE(bar(), nullptr);
             // A stored 9 reads as 4, one win short of full. The Credit() below is that win: it
             // pays the reward and sets the stored count back to 0.
             EXPECT_EQ(bar()->current(), 4);
             const int coins = wallet().coin();
             bar()->Credit();
             EXPECT_TRUE(bar()->getReward) << "the next win fills the bar and pays";
             EXPECT_EQ(wallet().coin(), coins + bar()->reward);
             EXPECT_EQ(Prefs::GetInt("CoinCollect"), 0);
         }},
        {"a negative bar count", {{"CoinCollect", -3}}, [] {
             ASSERT_NE(bar(), nullptr);
             EXPECT_EQ(bar()->current(), 0);
             EXPECT_EQ(Prefs::GetInt("CoinCollect"), -3);
         }},
        {"a collection reward owed at the int's end", {{"justFinishedACollection", kMost}}, [] {
             auto* claim = ClaimCoinUI::instance();
             ASSERT_TRUE(claim && claim->isOpen());
             // The largest int is cut down to what a collection could have earned. The daily map
             // was added with 6 levels and does not raise that limit: "Nature" with its 3 sets it.
             EXPECT_EQ(claim->coin, 5) << "the longest collection has 3 levels: at least 5 coins";
         }},
        {"a current level past the collection", {{"Map0CurrentLevel", 1000}}, [] {
             MapData* map = wallet().GetMapData(0);
             // 1000 is past the 3 levels of this map. It reads as 0 and not as the end of the
             // collection, so the map does not count as finished.
             EXPECT_EQ(map->currentLevel(), 0);
             EXPECT_FALSE(map->finished()) << "its stars can be earned";
             EXPECT_EQ(Prefs::GetInt("Map0CurrentLevel"), 1000);
         }},
        {"a daily puzzle position off its sequence", {{"Map2CurrentEvenLevel", 3}, {"Map2CurrentOddLevel", 4}}, [] {
             // Each position is brought back to its own parity within the six levels 0 to 5: the
             // even sequence reads 3 as 2, the odd one reads 4 as 5.
             EXPECT_EQ(wallet().dailyMapData()->dailyIndex(true), 2);
             EXPECT_EQ(wallet().dailyMapData()->dailyIndex(false), 5);
         }},
        {"a free daily play at the end of time", {{"LastDailyPuzzle", 0, farFuture}}, [] {
             auto* panel = DailyPuzzles::instance();
             ASSERT_NE(panel, nullptr);
             panel->check();
             EXPECT_EQ(panel->contentText->GetText(), "Play now!") << "no wait longer than an advert play's";
             // The lambdas capture nothing, so the text of farFuture is built again here.
             EXPECT_EQ(Prefs::GetString("LastDailyPuzzle"), std::to_string(std::numeric_limits<int64_t>::max()));
         }},
        {"a challenge won on a day to come", {{"LastPlayedChallenge", 0, "900000000"}}, [] {
             auto* panel = DailyChallenge::instance();
             ASSERT_NE(panel, nullptr);
             panel->check();
             EXPECT_TRUE(panel->canPlay) << "not closed until a day to come";
             EXPECT_EQ(panel->contentText->GetText(), "Let's play");
         }},
        {"a calendar checked on a day to come", {{"lastCheckDailyPuzzle", 0, "900000000"}, {"playedDayDailyPuzzle", 3}}, [] {
             // The day to come reads as today, and the 3 days already played are kept.
             EXPECT_EQ(DailyResult::LastCheck(), GameManager::DayNumber());
             EXPECT_EQ(DailyResult::PlayedDays(), 3);
         }},
        {"more calendar days than a week", {{"playedDayDailyPuzzle", 99}}, [] {
             EXPECT_EQ(DailyResult::PlayedDays(), 7);
         }},
        {"fewer calendar days than none", {{"playedDayDailyPuzzle", -4}}, [] {
             EXPECT_EQ(DailyResult::PlayedDays(), 0);
         }},
        {"a rating prompt put off to the end of time", {{"RateAppearTime", 0, "9000000000000"}}, [] {
             EXPECT_EQ(RateGame::nextAppear(), 0) << "due, not never";
         }},
        {"a negative count of coin adverts today", {{"WatchedTimeCoin", -100}}, [] {
             EXPECT_EQ(GameManager::instance()->watchedCoinAdsCount(), 0);
         }},
    };
    for (const Case& c : cases) {
        // All cases share one test, so the trace tells which of them failed. A failed ASSERT
        // inside a check leaves that lambda alone, and the loop goes on to the next case.
        SCOPED_TRACE(c.what);
        std::vector<Stored> stored = c.stored;
        stored.push_back({"lastCoinAds", 0, "20000"});  // stamped: no roll-over hides a value
        start(stored);
        c.check();
    }
}

}  // namespace
