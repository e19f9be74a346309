// The advert controller's pacing, reward hand-off and reload schedule, through the facade and the
// interstitial wrapper, with the real local advert client and its worker thread behind them.
#include <atomic>
#include <mutex>
#include <thread>

#include "ServicesFixture.h"
#include "services/LocalAdClient.h"

using QuarvelMobileAds::EAdFormat;

namespace {

// Adds an interstitial request and its counter to the services fixture. A refused request raises
// closed inside the call, while a shown one raises it in a later frame after presenter.Close, so
// the tests read closed together with presenter.shown to tell the two outcomes apart.
class AdSchedulingTest : public ServicesFixture {
protected:
    // An interstitial request through the wrapper; counts its close action.
    void requestInterstitial(bool show = true) {
        ads->ShowInterAds([this] { ++closed; }, show);
    }
    // The limit of 5 s makes a load that never arrives return false instead of hanging the test.
    bool interstitialReady() { return runUntil([this] { return admob->IsInterstitialAvailable(); }, 5); }

    int closed = 0;
};

TEST_F(AdSchedulingTest, TheIntervalRefusesEarlyRequestsAtOnceAndShowsOnTime) {
    start();
    ASSERT_TRUE(interstitialReady());
    // No advert has been shown yet, so the 45 s count from the arrival of these settings; t0 is
    // taken right after them for that reason.
    admob->SetAdsData(45, 0);
    const double t0 = now();

    runUntil(t0 + 30);
    requestInterstitial();
    EXPECT_EQ(closed, 1) << "refused: the action runs in the same call";
    EXPECT_TRUE(presenter.shown.empty());

    runUntil(t0 + 45 + 1.0 / 120);  // the first frame at or after 45 s
    requestInterstitial();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].format, EAdFormat::interstitial);
    EXPECT_EQ(closed, 1) << "shown: the action waits for the close";

    presenter.Close(false);
    EXPECT_EQ(closed, 1) << "the close reaches the game through the frame step, not the player's tap";
    // One count comes from the refusal at 30 s and the second from this close.
    ASSERT_TRUE(runUntil([this] { return closed == 2; }, 1));
    EXPECT_TRUE(interstitialReady()) << "the next interstitial loads after a close";
    // Extra frames give a close action that was left registered the chance to run again and be
    // caught.
    app->RunFrames(30);
    EXPECT_EQ(closed, 2) << "the close action runs once";
}

TEST_F(AdSchedulingTest, OpenAdsOnAwakeLetsOnlyTheFirstInterstitialSkipTheInterval) {
    start();
    ASSERT_TRUE(interstitialReady());
    // The second argument turns on the exception for the run's first interstitial, so a request
    // after 1 s passes a 45 s interval.
    admob->SetAdsData(45, 1);
    runUntil(now() + 1);
    requestInterstitial();
    ASSERT_EQ(presenter.shown.size(), 1u);
    presenter.Close(false);
    ASSERT_TRUE(runUntil([this] { return closed == 1; }, 1));
    ASSERT_TRUE(interstitialReady());

    // The exception is used up and the first close was moments ago, so this one is refused on the
    // spot: closed goes from 1 to 2 and shown stays at one.
    requestInterstitial();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST_F(AdSchedulingTest, AWatchedRewardPaysAfterTheCloseAndPostponesTheNextInterstitial) {
    start();
    ASSERT_TRUE(interstitialReady());
    ASSERT_TRUE(runUntil([this] { return admob->IsRewardVideoAvailable(); }, 5));
    admob->SetAdsData(45, 0);
    // 50 s is past the 45 s interval, so an interstitial would be allowed by now and the reward
    // alone can explain the refusal further down.
    runUntil(now() + 50);

    int rewarded = 0;
    EXPECT_TRUE(bridge->ShowRewardedAd([&] { ++rewarded; }, nullptr));
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].format, EAdFormat::rewarded);
    // True means watched to the end. Like a close, the reward is handed over in a later frame and
    // not inside this call.
    presenter.Close(true);
    EXPECT_EQ(rewarded, 0);
    ASSERT_TRUE(runUntil([&] { return rewarded == 1; }, 1));

    runUntil(now() + 10);
    requestInterstitial();
    EXPECT_EQ(closed, 1) << "45 s have passed since the settings, but only 10 since the reward";
    EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST_F(AdSchedulingTest, ARewardedAdvertClosedEarlyRaisesOnlyItsCloseEvent) {
    start();
    ASSERT_TRUE(runUntil([this] { return admob->IsRewardVideoAvailable(); }, 5));
    int rewarded = 0, closedEarly = 0;
    EXPECT_TRUE(bridge->ShowRewardedAd([&] { ++rewarded; }, [&] { ++closedEarly; }));
    presenter.Close(false);
    ASSERT_TRUE(runUntil([&] { return closedEarly == 1; }, 1));
    // The early close has to start a new load, or the second half would have nothing to show.
    ASSERT_TRUE(runUntil([this] { return admob->IsRewardVideoAvailable(); }, 5));

    // As every caller in the game does: no close event, so an early close leaves no trace at all.
    EXPECT_TRUE(bridge->ShowRewardedAd([&] { ++rewarded; }, nullptr));
    presenter.Close(false);
    // Thirty frames leave room for a late reward or a repeated close event, so the unchanged
    // counts below mean something.
    app->RunFrames(30);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closedEarly, 1);
    EXPECT_DOUBLE_EQ(admob->lastTimeShowAds, 0) << "an unpaid advert does not restart the interval";
}

TEST_F(AdSchedulingTest, WithNothingLoadedEveryRequestEndsInTheSameCall) {
    // Set before start, so that no load of this run can be filled.
    settings.ads.fillRate = 0;
    start();
    app->RunFrames(60);
    // With no interval to wait for, pacing cannot be the cause of the refusals; the missing advert
    // is.
    admob->SetAdsData(0, 0);
    requestInterstitial(false);
    EXPECT_EQ(closed, 1);
    requestInterstitial(true);
    EXPECT_EQ(closed, 2);
    // A request without an action has nothing to call back, and passes here by simply returning.
    ads->ShowInterAds(nullptr, true);

    int rewardClosed = 0;
    EXPECT_FALSE(bridge->ShowRewardedAd([] { FAIL() << "no reward without an advert"; }, [&] { ++rewardClosed; }));
    EXPECT_EQ(rewardClosed, 1);
    EXPECT_EQ(count(log.infos, "Reward based video ad is not ready yet"), 1);
    EXPECT_TRUE(presenter.shown.empty());
    app->RunFrames(10);
    EXPECT_EQ(closed, 2);
}

TEST_F(AdSchedulingTest, FailedLoadsAreRetriedAfterDoublingWaitsAndNotAfterTheTenth) {
    settings.ads.failLoads = true;
    settings.ads.rewardedId = "";
    start();
    std::vector<double> failures;
    size_t seen = 0;
    // The ten waits add up to 382 s (62 for the first five, then 5 × 64), so 600 s leaves ample
    // time for an eleventh retry to show itself.
    double end = now() + 600;
    while (now() < end) {
        app->Step();
        // The worker's reports of a frame are in before Step returns.
        int n = count(log.infos, "Interstitial failed to load");
        // The count is the log's total, so seen marks how many failures already have a time, and
        // two in one frame would both be stamped.
        for (; seen < static_cast<size_t>(n); ++seen) failures.push_back(now());
    }
    ASSERT_EQ(failures.size(), 11u) << "the first load and ten retries";
    // The wait doubles from 2 s and stops growing at 64 s, which the sixth retry reaches.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64, 64, 64};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.1) << "retry " << i + 1;
    EXPECT_EQ(admob->currentRetryInterstitial(), 10);
}

TEST_F(AdSchedulingTest, WithoutRetriesAFailedInterstitialIsNeverShownInTheRun) {
    settings.ads.failLoads = true;
    settings.ads.retryFailedLoads = false;
    start();
    admob->SetAdsData(0, 0);
    // With retries on, the first seven waits (2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s) would fit in
    // this stretch, so a single failure shows that none was made.
    runUntil(now() + 200);
    EXPECT_EQ(count(log.infos, "Interstitial failed to load"), 1);
    requestInterstitial();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(AdSchedulingTest, ALoadedBannerIsShownThroughTheFacadeAndAFailedOneRetriedEveryTwentySeconds) {
    settings.ads.bannerId = "house-banner";
    start();
    ASSERT_TRUE(runUntil([this] { return admob->IsBannerAvailable(); }, 5));
    app->Step();
    EXPECT_EQ(count(log.infos, "=====Banner Show success!====="), 1);
    EXPECT_EQ(presenter.banners, 1);
    // Ends the first run, so that start builds another one with the failing loads set below.
    app.reset();

    settings.ads.failLoads = true;
    start();
    // The extra second lets the attempt at 60 s report its failure, well before the next one at 80
    // s.
    runUntil(now() + 61);
    EXPECT_EQ(count(log.infos, "Banner failed to load"), 4) << "at 0, 20, 40 and 60 s";
    EXPECT_FALSE(admob->IsBannerAvailable());
}

// The kind pacing: a new player's first stretch of play (counted over every run) is free of
// interstitials, whatever the interval or the first-of-a-run exception; after it the interval rules.
TEST_F(AdSchedulingTest, TheAdvertFreeMinutesComeBeforeTheIntervalAndAreCountedOverRuns) {
    struct Case {
        const char* what;
        float playedBefore;  // seconds of play stored by earlier runs
        float adsFree, interval;
        int openOnAwake;
        double wait;  // seconds of play in this run after the settings arrived
        bool shown;
    };
    // Both limits must be passed. In the fourth row 550 + 60 = 610 s of play is over the 600 free
    // seconds and 60 s is over the 45 s interval, so the advert shows; the fifth row has the same
    // play, but 60 s is short of 180 s.
    const Case cases[] = {
        {"a new player after the interval, inside the free minutes", 0, 600, 180, 0, 200, false},
        {"the first-of-a-run exception does not skip the free minutes", 0, 600, 180, 1, 5, false},
        {"free minutes and interval over in one run", 0, 600, 180, 0, 605, true},
        {"earlier runs' play counts toward the free minutes", 550, 600, 45, 0, 60, true},
        {"free minutes over, the interval not yet", 550, 600, 180, 0, 60, false},
        {"free minutes over, the first of the run skips the interval", 700, 600, 180, 1, 5, true},
        {"no free minutes (0 in the document)", 0, 0, 45, 0, 50, true},
        {"no free minutes, the interval not yet", 0, 0, 45, 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The app goes before the store beneath it is replaced. A new store for each row keeps the
        // play time and interval saved by the row before from counting here.
        app.reset();
        presenter = FakePresenter{};
        store = engine::PrefsStore::OpenInMemory();
        engine::Prefs::Use(store.get());
        engine::Prefs::SetFloat("PlaySeconds", c.playedBefore);
        start();
        ASSERT_TRUE(interstitialReady());
        admob->SetAdsData(c.interval, c.openOnAwake, c.adsFree);
        runUntil(now() + c.wait);
        closed = 0;
        requestInterstitial();
        EXPECT_EQ(presenter.shown.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(closed, c.shown ? 0 : 1) << "a refused request goes on at once";
        EXPECT_GE(admob->PlaySeconds(), c.playedBefore + c.wait);
        // The two spare seconds leave room for the play that passes while the interstitial loads,
        // before the wait begins.
        EXPECT_LT(admob->PlaySeconds(), c.playedBefore + c.wait + 2);
    }
    // The play is kept as it grows, for the next run.
    EXPECT_GE(engine::Prefs::GetFloat("PlaySeconds", 0), 29);
}

TEST_F(AdSchedulingTest, AHeldBannerStaysOffEvenWhenOneLoadsAndComesBackWhenLetGo) {
    settings.ads.bannerId = "house-banner";
    // A load of one second leaves time to hold the banner before it arrives.
    settings.ads.loadSeconds = 1;
    start();
    admob->HoldBanner(true);  // the tutorial opens before the first banner has loaded
    ASSERT_TRUE(runUntil([this] { return admob->IsBannerAvailable(); }, 5));
    app->RunFrames(3);
    EXPECT_EQ(presenter.banners, 0) << "loaded while held: not shown";
    // Letting go shows the waiting banner within the call, with no frame step in between.
    bridge->HoldBannerAd(false);
    EXPECT_EQ(presenter.banners, 1);
    bridge->HoldBannerAd(true);
    // While held, a direct request is turned down too, and the presenter's count stays at 1.
    EXPECT_FALSE(admob->ShowBanner());
    EXPECT_EQ(presenter.banners, 1);
}

TEST_F(AdSchedulingTest, TheStoredIntervalOutlivesTheRun) {
    start();
    admob->SetAdsData(12, 1);
    // The new app runs over the same store, so the values checked below can only have come from
    // what the first run saved.
    app.reset();
    start();
    EXPECT_FLOAT_EQ(admob->TimeShowAdDefault(), 12);
    EXPECT_EQ(admob->OpenAdsOnAwake(), 1);
}

// The client itself: reports come from its own thread, a reward before its close, and the
// initialisation report lists the adapter.
TEST(LocalAdClientTest, ReportsArriveOnTheClientsThreadInOrder) {
    LogCapture log;
    FakePresenter presenter;
    QuarvelMobileAds::AdPresenter::Use(&presenter);
    QuarvelMobileAds::AdsSettings s;
    s.loadSeconds = 2;
    QuarvelMobileAds::LocalAdClient client(s, 1);
    std::mutex m;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    // Called on the client's thread while the test's own thread owns the lists, hence the lock.
    auto note = [&](std::string what) {
        std::lock_guard lock(m);
        order.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    client.Initialize([&](std::vector<QuarvelMobileAds::AdapterStatus> a) {
        note("init " + a.at(0).name + (a.at(0).initialized ? " ready" : ""));
    });
    auto ad = client.CreateRewarded("unit");
    ad->onAdLoaded = [&] { note("loaded"); };
    ad->onUserEarnedReward = [&] { note("earned"); };
    ad->onAdClosed = [&] { note("closed"); };
    client.Pump(0.5);
    ad->Load();
    // Pump takes the game time itself, not a step. The load began at 0.5 s, so it is due at 2.5 s:
    // not yet at 2.4, done at exactly 2.5.
    client.Pump(2.4);
    EXPECT_FALSE(ad->IsLoaded()) << "a load takes its two seconds of game time";
    client.Pump(2.5);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    presenter.Close(true);
    client.Pump(2.6);
    // Declared after client, so the lock is released before the client's destructor runs.
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<std::string>{"init HouseAdverts ready", "loaded", "earned", "closed"}));
    for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
    // The presenter is a local registered by address, so it is withdrawn before it goes out of
    // scope.
    QuarvelMobileAds::AdPresenter::Use(nullptr);
}

}  // namespace
