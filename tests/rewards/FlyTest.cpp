// Flying rewards: the split into seven equal shares and a remainder, the wallet credited the moment
// the reward is decided, the counter stepping up (and bumping) once per landing icon, the pool that
// only grows to the most icons ever in flight, and the amounts that fly nothing.
#include "tests/rewards/WalletScreensFixture.h"

#include <algorithm>

#include "engine/storage/Prefs.h"

namespace {

class FlyTest : public WalletScreensFixture {
protected:
    int iconsInFlight() const {
        int n = 0;
        for (Fly* f : pool->coinPool) n += f->GetNode()->ActiveSelf();
        return n;
    }
};

TEST_F(FlyTest, ARewardFliesAsSevenEqualSharesAndARemainderAndTheCounterStepsUpPerLanding) {
    open();
    CoinUI* counter = homeCoins();
    ASSERT_NE(counter, nullptr);
    struct Case {
        int amount;
        std::vector<int> shares;
    } cases[] = {
        {5, {1, 1, 1, 1, 1}},
        {7, {1, 1, 1, 1, 1, 1, 1}},
        {20, {2, 2, 2, 2, 2, 2, 2, 6}},
        {100, {14, 14, 14, 14, 14, 14, 14, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const int before = dm->coin();
        const int bumps = counter->bumps();
        ASSERT_EQ(shown(counter), before);
        double finishedAt = -1;
        pool->AddCoin(c.amount, {0, 0}, counter->icon.get(), [&] { finishedAt = app.GetTime().time(); });
        // In the wallet (and the store) at once; the counter still shows the old amount.
        EXPECT_EQ(dm->coin(), before + c.amount);
        EXPECT_EQ(engine::Prefs::GetInt("coin"), before + c.amount);
        EXPECT_EQ(shown(counter), before);

        std::vector<int> steps;
        int last = before, most = 0;
        double lastLanding = 0;
        for (int frame = 0; frame < 150; ++frame) {
            app.Step();
            most = std::max(most, iconsInFlight());
            if (shown(counter) != last) {
                steps.push_back(shown(counter) - last);
                last = shown(counter);
                lastLanding = app.GetTime().time();
            }
        }
        EXPECT_EQ(steps, c.shares);
        EXPECT_EQ(shown(counter), before + c.amount);
        EXPECT_EQ(counter->bumps() - bumps, static_cast<int>(c.shares.size())) << "one bump per landing";
        EXPECT_LE(most, 8);
        EXPECT_EQ(iconsInFlight(), 0);
        ASSERT_GE(finishedAt, 0);
        EXPECT_LT(finishedAt, lastLanding) << "the finish action runs before the last icon lands";
    }
    // The pool grew to the most icons in flight at once and a reward of the same size reuses them.
    const size_t size = pool->coinPool.size();
    EXPECT_EQ(size, 8u);
    pool->AddCoin(100, {0, 0}, counter->icon.get(), nullptr);
    app.RunFor(2);
    EXPECT_EQ(pool->coinPool.size(), size);
}

TEST_F(FlyTest, GemsLandOnTheGemCounterAndCoinsDoNotMoveIt) {
    open();
    ShopPanel::instance()->Open();
    app.RunFor(0.5);
    auto* gems = ShopPanel::instance()->panel->Find("Dialog/Gems")->GetComponent<CurrencyCounter>();
    auto* coins = ShopPanel::instance()->panel->Find("Dialog/Coins")->GetComponent<CurrencyCounter>();
    const int coinBumps = coins->bumps();
    pool->AddGem(9, {0, 0}, gems->icon.get(), nullptr);
    EXPECT_EQ(dm->gem(), 9);
    EXPECT_EQ(shown(gems), 0);
    app.RunFor(2);
    EXPECT_EQ(shown(gems), 9);
    EXPECT_EQ(gems->bumps(), 8);  // seven gems worth 1 and one worth 2
    EXPECT_EQ(coins->bumps(), coinBumps);
}

TEST_F(FlyTest, AnEmptyOrNegativeRewardFliesNothingAndFinishesAtOnce) {
    open();
    const int coins = dm->coin();
    for (int amount : {0, -3}) {
        SCOPED_TRACE(amount);
        int finished = 0;
        pool->AddCoin(amount, {0, 0}, homeCoins()->icon.get(), [&] { ++finished; });
        EXPECT_EQ(finished, 1);
        app.Step();
        EXPECT_EQ(iconsInFlight(), 0);
        EXPECT_EQ(dm->coin(), coins);
        EXPECT_EQ(FlyPool::InFlight(ECurrency::coin), 0);
    }
    std::vector<std::string> lines;
    for (const std::string& e : errors)
        if (e.find("FlyPool") != std::string::npos) lines.push_back(e);
    ASSERT_EQ(lines.size(), 1u) << "one line for the negative amount";
    EXPECT_NE(lines[0].find("-3"), std::string::npos);
}

TEST_F(FlyTest, ACounterShownMidFlightShowsWhatHasLandedAndCatchesUp) {
    open();
    const int before = dm->coin();
    pool->AddCoin(70, {0, 0}, homeCoins()->icon.get(), nullptr);
    app.RunFor(1.2);  // a few of the ten-coin icons have landed
    ShopPanel::instance()->Open();
    app.Step();
    auto* coins = ShopPanel::instance()->panel->Find("Dialog/Coins")->GetComponent<CurrencyCounter>();
    EXPECT_EQ(shown(coins), shown(homeCoins()));
    EXPECT_GT(shown(coins), before);
    EXPECT_LT(shown(coins), before + 70);
    app.RunFor(1);
    EXPECT_EQ(shown(coins), before + 70);
    EXPECT_EQ(shown(homeCoins()), before + 70);
}

}  // namespace
