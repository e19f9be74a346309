// The daily puzzle panel with its calendar and the daily challenge panel, on the home screen as the
// main scene builds it, with the local clock set by hand and the game clock stepped frame by frame.
#include "tests/progress/MainSceneFixture.h"

#include <memory>
#include <vector>

#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "engine/time/LocalClock.h"
#include "progress/DailyResult.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/ClaimGemUI.h"
#include "scenes/GameScenes.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzleRewarding.h"
#include "screens/DailyPuzzles.h"

using engine::DateTime;
using engine::Prefs;

namespace {

class DailyTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        engine::LocalClock::Use(clock);
        addMap(0, "Nature", 0, 3);
        Prefs::SetInt("Tutorial", 2020);  // not the first start: the home screen stays up
    }
    void TearDown() override {
        engine::LocalClock::Use(nullptr);
        MainSceneFixture::TearDown();
    }
    void at(int day, int hour, int minute = 0, int second = 0) {
        clock->Set(DateTime::FromCivil(2026, 12, day, hour, minute, second));
    }
    // The main scene past its opening curtain, with the daily panels' queue releases recorded.
    void open(bool withDaily = true, int dailyLevels = 6) {
        if (withDaily) addMap(1, "Daily Puzzle", 0, dailyLevels);
        openMainScene();
        puzzles = DailyPuzzles::instance();
        challenge = DailyChallenge::instance();
        ASSERT_NE(puzzles, nullptr);
        ASSERT_NE(challenge, nullptr);
        calendar = puzzles->GetNode()->GetComponent<DailyPuzzleRewarding>();
        ASSERT_NE(calendar, nullptr);
        auto record = [this](float wait) { releases.push_back(wait); };
        puzzles->popNext = record;
        calendar->popNext = record;
    }
    std::string puzzleText() const { return puzzles->contentText->GetText(); }
    std::string challengeText() const { return challenge->contentText->GetText(); }
    // Which day pictures are on screen.
    std::vector<bool> days() const {
        std::vector<bool> out;
        for (auto& img : calendar->dayImgs) out.push_back(img->GetNode()->ActiveSelf());
        return out;
    }
    // A won daily puzzle as the level screen records it, then the home screen's queue step.
    void winPuzzle() {
        DailyResult::Commit(EGameMode::daily_puzzle);
        calendar->Pass();
        app.RunFor(1);
    }

    std::shared_ptr<engine::ManualTime> clock = std::make_shared<engine::ManualTime>();
    DailyPuzzles* puzzles = nullptr;
    DailyPuzzleRewarding* calendar = nullptr;
    DailyChallenge* challenge = nullptr;
    std::vector<float> releases;
};

using Days = std::vector<bool>;

TEST_F(DailyTest, FirstStartOffersBothAndTheWinOfTheDayStartsAFourHourWait) {
    at(23, 10);
    open();
    EXPECT_EQ(puzzleText(), "Play now!");
    EXPECT_TRUE(puzzles->tgl1->isOn());
    EXPECT_TRUE(puzzles->tgl2->isOn());
    EXPECT_FALSE(puzzles->adsObj->ActiveSelf());
    EXPECT_EQ(challengeText(), "Let's play");
    EXPECT_TRUE(challenge->playToggle->isOn());
    EXPECT_EQ(days(), (Days{true, false, false, false, false, false, false})) << "day 1 blinks";
    app.RunFor(1);
    const float alpha = calendar->dayImgs[0]->GetColor().a;
    EXPECT_LT(alpha, 1.0f);
    EXPECT_GE(alpha, 0.3f);

    const int64_t wonAt = GameManager::span().ticks / 10'000'000;
    winPuzzle();
    EXPECT_EQ(calendar->playedDays(), 1);
    EXPECT_TRUE(calendar->playToday());
    EXPECT_EQ(puzzleText(), "04:00:00  .");
    EXPECT_FALSE(puzzles->tgl1->isOn());
    EXPECT_TRUE(puzzles->adsObj->ActiveSelf());
    EXPECT_EQ(Prefs::GetString("LastDailyPuzzle"), std::to_string(wonAt + 14400));
    ASSERT_EQ(releases.size(), 1u) << "the fill releases the queue once it has played";
    EXPECT_FLOAT_EQ(releases[0], 0.45f);

    at(23, 13, 59, 59);
    app.RunFor(1.05);
    EXPECT_EQ(puzzleText(), "00:00:01  .");
    at(23, 14);
    app.RunFor(1.05);
    EXPECT_EQ(puzzleText(), "Play now!");

    // A second win the same day fills nothing and lets the queue go on at once.
    releases.clear();
    winPuzzle();
    EXPECT_EQ(calendar->playedDays(), 1);
    EXPECT_EQ(releases, (std::vector<float>{0}));
    EXPECT_EQ(puzzleText(), "Play now!") << "no new wait either";
}

TEST_F(DailyTest, AWinStoppedBeforeContinueIsShownWholeByTheHomeScreenAtTheNextStart) {
    for (EGameMode mode : {EGameMode::daily_puzzle, EGameMode::daily_challenge}) {
        SCOPED_TRACE(mode == EGameMode::daily_puzzle ? "daily puzzle" : "daily challenge");
        Prefs::DeleteAll();
        Prefs::SetInt("Tutorial", 2020);
        at(23, 10);
        open();
        auto* dm = DataManager::instance();
        auto* gm = GameManager::instance();
        const int gems = dm->gem();
        // What the win test stores in the frame of the win; the game is killed on the finish row.
        gm->SetPlayMode(mode);
        gm->setJustFinishedDailyPuzzleLevel(true);
        const DailyResult won = DailyResult::Commit(mode);
        ASSERT_TRUE(Prefs::Commit());
        EXPECT_EQ(dm->gem(), gems + won.gems);

        // The next start: a new run begins in the campaign, with nothing in memory of the win.
        gm->SetPlayMode(EGameMode::campaign);
        app.LoadScene("main");
        app.RunFor(6.5);
        dm = DataManager::instance();
        auto* claim = ClaimGemUI::instance();
        ASSERT_NE(claim, nullptr);
        ASSERT_TRUE(claim->isOpen()) << "the gems the player never saw are shown";
        EXPECT_EQ(claim->gem, won.gems);
        claim->_claim();
        app.RunFor(3);
        EXPECT_EQ(dm->gem(), gems + won.gems) << "credited once, at the win";
        EXPECT_FALSE(claim->isOpen());
        const auto shown = DailyResult::Load();
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shown->gemsShown);
        EXPECT_TRUE(shown->mapShown);
        EXPECT_FALSE(gm->justFinishedDailyPuzzleLevel());
        if (mode == EGameMode::daily_puzzle) {
            calendar = DailyPuzzles::instance()->GetNode()->GetComponent<DailyPuzzleRewarding>();
            EXPECT_EQ(calendar->playedDays(), 1);
            EXPECT_TRUE(calendar->playToday());
            EXPECT_EQ(DailyPuzzles::instance()->contentText->GetText(), "04:00:00  .") << "the wait runs";
        } else {
            EXPECT_FALSE(DailyChallenge::instance()->canPlay) << "the day is closed";
        }
        // Shown once: a third start shows nothing again.
        app.LoadScene("main");
        app.RunFor(6.5);
        EXPECT_FALSE(ClaimGemUI::instance()->isOpen());
        EXPECT_EQ(DataManager::instance()->gem(), gems + won.gems);
    }
}

TEST_F(DailyTest, CountdownTextAndTheAdvertWaitSurviveAWinOnAFilledDay) {
    at(23, 9);
    open();
    const int64_t now = GameManager::span().ticks / 10'000'000;
    puzzles->nextPlayTime = now + 3 * 3600 + 5 * 60 + 9;
    puzzles->check();
    EXPECT_EQ(puzzleText(), "03:05:09  .");
    EXPECT_EQ(puzzles->h, 3);
    EXPECT_EQ(puzzles->s, 9);

    // Waiting, no advert can be shown on the desktop's silent layer: nothing stored, nothing opened.
    puzzles->_Play();
    app.RunFor(0.5);
    EXPECT_EQ(Prefs::GetString("LastDailyPuzzle"), "");
    EXPECT_FALSE(SlotGenerator::instance()->playing);

    // An advert play set an 8-hour wait; a win on a day already filled leaves it as it is.
    calendar->setPlayToday(true);
    Prefs::SetString("LastDailyPuzzle", std::to_string(now + 28800));  // as the advert play stores it
    winPuzzle();
    EXPECT_EQ(puzzles->nextPlayTime, now + 28800);
    EXPECT_EQ(releases, (std::vector<float>{0}));
}

TEST_F(DailyTest, SevenDaysInARowPayTwentyGemsAndMissedDaysTakeFilledDaysBack) {
    at(10, 10);
    open();
    auto* claim = dynamic_cast<ClaimGemUI*>(SlotGenerator::instance()->claimGem.get());
    ASSERT_NE(claim, nullptr);
    int gems = 0;
    for (int day = 0; day < 7; ++day) {
        at(10 + day, 10);
        calendar->check();
        releases.clear();
        gems = DataManager::instance()->gem();
        winPuzzle();
        EXPECT_EQ(calendar->playedDays(), day + 1);
    }
    EXPECT_TRUE(claim->panel->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(claim->gem, 20);
    EXPECT_TRUE(releases.empty()) << "the queue waits for the claim panel";
    const int won = DailyResult::Load()->gems;
    EXPECT_EQ(DataManager::instance()->gem(), gems + won + 20) << "the seventh day's gems are stored with its win";
    claim->_claim();
    app.RunFor(2.5);
    EXPECT_EQ(DataManager::instance()->gem(), gems + won + 20) << "taking them credits nothing more";
    EXPECT_EQ(releases, (std::vector<float>{0.45f}));

    at(17, 9);
    calendar->check();
    EXPECT_EQ(calendar->playedDays(), 0);
    EXPECT_EQ(days(), (Days{true, false, false, false, false, false, false}));

    // Four filled days, then the home screen not opened for two days (d = 3): two are left.
    calendar->setPlayedDays(4);
    calendar->setLastCheck(GameManager::DayNumber());
    at(20, 9);
    calendar->check();
    EXPECT_EQ(calendar->playedDays(), 2);
    EXPECT_FALSE(calendar->playToday());
    EXPECT_EQ(days(), (Days{true, true, true, false, false, false, false}));
    // Far more missed days than filled ones: none, never fewer.
    at(31, 9);
    calendar->check();
    EXPECT_EQ(calendar->playedDays(), 0);
}

TEST_F(DailyTest, TheChallengeClosesForTheDayOnceWonAndOpensAtMidnight) {
    at(23, 22, 30, 15);
    open();
    EXPECT_EQ(challengeText(), "Let's play") << "no stored key: playable";
    DailyResult::Commit(EGameMode::daily_challenge);
    challenge->Pass();
    EXPECT_EQ(challengeText(), "avaiable in\n01:29:45");
    // The countdown's two lines are set smaller than the one line of "Let's play", so they have room.
    EXPECT_LT(challenge->contentText->FontSize() * 2.1f * challenge->contentText->LineSpacing(),
              challenge->contentText->GetNode()->RectSize().y);
    EXPECT_LT(challenge->contentText->FontSize(), challenge->fontSize);
    EXPECT_FALSE(challenge->playToggle->isOn());
    EXPECT_FALSE(challenge->iconTgl->isOn());
    EXPECT_EQ(Prefs::GetString("LastPlayedChallenge"), std::to_string(GameManager::DayNumber()));
    at(23, 23, 59, 59);
    app.RunFor(1.05);
    EXPECT_EQ(challengeText(), "avaiable in\n00:00:01");
    at(24, 0, 0, 0);
    app.RunFor(1.05);
    EXPECT_EQ(challengeText(), "Let's play");
    EXPECT_FLOAT_EQ(challenge->contentText->FontSize(), challenge->fontSize);
    EXPECT_TRUE(challenge->playToggle->isOn());
}

TEST_F(DailyTest, TheChallengePlaysUnderOneRuleAllDayAndALossKeepsItOpen) {
    at(23, 8);
    open();
    challenge->_play();
    app.RunFor(3);
    auto* board = SlotGenerator::instance();
    ASSERT_TRUE(board->playing);
    EXPECT_EQ(GameManager::instance()->lastPlayMode(), EGameMode::daily_challenge);
    EXPECT_EQ(board->data->levelID, 1) << "the first odd level";
    const ERule rule = board->rule;
    EXPECT_NE(rule, ERule::normal);
    for (int play = 0; play < 3; ++play) {
        DataManager::instance()->LoadDailyLevel(false);
        app.RunFor(3);
        EXPECT_EQ(board->rule, rule);
    }
    challenge->check();
    EXPECT_EQ(challengeText(), "Let's play") << "nothing is stored when a challenge starts";
}

TEST_F(DailyTest, WithoutADailyCollectionBothPanelsSayComingSoonAndStoreNothing) {
    at(23, 10);
    open(false);
    EXPECT_EQ(puzzleText(), "Coming soon!");
    EXPECT_EQ(challengeText(), "Coming soon!");
    // Neither the challenge's "playable" mark nor its "won today" check: a plain empty star.
    EXPECT_FALSE(challenge->iconTgl->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(challenge->comingSoonObj->ActiveInHierarchy());
    EXPECT_FALSE(puzzles->tgl1->isOn());
    EXPECT_FALSE(challenge->playToggle->isOn());
    puzzles->_Play();
    challenge->_play();
    app.RunFor(1);
    EXPECT_FALSE(SlotGenerator::instance()->playing);
    for (const char* key : {"LastDailyPuzzle", "LastPlayedChallenge", "playedDayDailyPuzzle", "DailyPuzzlePlayToday"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

TEST_F(DailyTest, ASequenceLeftPastItsCollectionStartsAgainAtItsFirstLevel) {
    at(23, 10);
    // A content update cut the daily collection to 4 levels after the player had reached 10 and 11.
    Prefs::SetInt("Map1CurrentEvenLevel", 10);
    Prefs::SetInt("Map1CurrentOddLevel", 11);
    open(true, 4);
    EXPECT_EQ(puzzleText(), "Play now!");
    MapData* daily = DataManager::instance()->dailyMapData();
    EXPECT_EQ(daily->dailyIndex(true), 0);
    EXPECT_EQ(daily->dailyIndex(false), 1);
    // A win counts for the level that was opened.
    DataManager::instance()->LoadDailyLevel(true);
    DataManager::instance()->FinishDailyLevel(true);
    DataManager::instance()->FinishDailyLevel(true);
    EXPECT_EQ(daily->currentEven(), 2) << "once";
    // Played through in the ordinary way, a sequence is done: "Coming soon!".
    Prefs::SetInt("Map1CurrentEvenLevel", 4);
    puzzles->check();
    EXPECT_EQ(puzzleText(), "Coming soon!");
}

}  // namespace
