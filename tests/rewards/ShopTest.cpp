// The shop: it opens from the coin counters and from a hint the player cannot pay for; an exchange
// row takes gems and pays coins at once, ignores a second tap while its coins fly and is disabled
// when the gems do not reach; the advert row counts three adverts a day; the free gem row is taken
// once a day.
#include "tests/rewards/WalletScreensFixture.h"

#include "board/SlotGenerator.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "scenes/RewardScreens.h"

namespace {

class ShopTest : public WalletScreensFixture {
protected:
    ShopPanel* shop() const { return ShopPanel::instance(); }
    CoinBar* exchange(size_t i) const { return shop()->coinBars.at(i); }
    CoinBar* advertRow() const { return shop()->coinBars.back(); }
    CurrencyCounter* shopCounter(const char* name) const {
        return shop()->panel->Find(std::string("Dialog/") + name)->GetComponent<CurrencyCounter>();
    }
};

TEST_F(ShopTest, TheShopOpensFromBothCoinCountersAndFromAHintThatCannotBePaid) {
    open();
    ASSERT_NE(shop(), nullptr);
    EXPECT_FALSE(shop()->IsOpen());
    ASSERT_TRUE(tap(homeCoins()->GetNode()));
    app.RunFor(0.3);
    EXPECT_TRUE(shop()->IsOpen());
    ASSERT_TRUE(tap(shop()->panel->Find("Dialog/Close")));
    app.RunFor(0.3);
    EXPECT_FALSE(shop()->IsOpen());

    // In a level: the level screen's coin counter, then the hint with too few coins.
    auto* board = SlotGenerator::instance();
    dm->LoadLevel(0, 1);  // not the tutorial, which gives no hints
    app.RunFor(2.5);
    ASSERT_TRUE(board->playing);
    engine::Node* levelCoins = board->GetNode()->Find("Panel/Controls/TopBar/Coins");
    ASSERT_NE(levelCoins, nullptr);
    ASSERT_TRUE(tap(levelCoins));
    app.RunFor(0.3);
    EXPECT_TRUE(shop()->IsOpen());
    shop()->panel->SetActive(false);
    dm->setCoin(10);
    board->_Hint();
    app.RunFor(0.1);
    EXPECT_TRUE(shop()->IsOpen()) << "a player short of coins is shown where to get them";
}

TEST_F(ShopTest, AnExchangeRowPaysAtOnceIgnoresASecondTapWhileFlyingAndFollowsTheGemsHeld) {
    open();
    dm->setGem(0);
    dm->AddGem(30);
    shop()->Open();
    app.RunFor(0.5);
    ASSERT_EQ(shop()->coinBars.size(), 4u);
    ASSERT_EQ(exchange(0)->priceText->GetText(), "10");
    ASSERT_EQ(exchange(0)->rewardText->GetText(), "100");
    EXPECT_TRUE(exchange(0)->buyBtn->Interactable());
    EXPECT_TRUE(exchange(1)->buyBtn->Interactable());
    EXPECT_FALSE(exchange(2)->buyBtn->Interactable()) << "50 gems is more than the 30 held";

    const int coins = dm->coin();
    const int gemBumps = shopCounter("Gems")->bumps();
    ASSERT_TRUE(tap(exchange(1)->buyBtn->GetNode()));  // 25 gems for 275 coins
    EXPECT_EQ(dm->gem(), 5);
    EXPECT_EQ(dm->coin(), coins + 275);
    EXPECT_EQ(shown(shopCounter("Gems")), 5) << "the gems go at once, without a bump";
    EXPECT_EQ(shopCounter("Gems")->bumps(), gemBumps);
    EXPECT_FALSE(exchange(0)->buyBtn->Interactable()) << "the rows refresh at once";
    EXPECT_FALSE(exchange(1)->buyBtn->Interactable());

    dm->AddGem(50);
    EXPECT_TRUE(exchange(1)->buyBtn->Interactable());
    exchange(1)->_buy();  // a second tap while the first coins fly
    EXPECT_EQ(dm->gem(), 55);
    EXPECT_EQ(dm->coin(), coins + 275);
    app.RunFor(2);
    EXPECT_FALSE(exchange(1)->buying);
    EXPECT_EQ(shown(shopCounter("Coins")), coins + 275);
    EXPECT_EQ(shopCounter("Coins")->bumps(), 8);
    exchange(1)->_buy();  // once the coins are out, the row sells again
    EXPECT_EQ(dm->gem(), 30);
    EXPECT_EQ(dm->coin(), coins + 550);
}

TEST_F(ShopTest, TheAdvertRowCountsThreeAdvertsADayAndTheFreeGemsOneADay) {
    at("2026-12-23 21:00:00");
    open();
    shop()->Open();
    app.RunFor(0.5);
    CoinBar* row = advertRow();
    GemBar* gems = shop()->gemBar;
    ASSERT_EQ(row->price, 0);
    EXPECT_EQ(row->priceText->GetText(), "3/3");
    EXPECT_TRUE(row->avaiableAdsObj->ActiveSelf());
    EXPECT_EQ(gems->priceText->GetText(), "Claim");
    EXPECT_TRUE(homeCoins()->avaiableAdsObj->ActiveSelf());

    // No advert is ready: nothing changes.
    ASSERT_TRUE(tap(row->buyBtn->GetNode()));
    ASSERT_TRUE(tap(gems->buyBtn->GetNode()));
    app.RunFor(0.3);
    EXPECT_EQ(row->priceText->GetText(), "3/3");
    EXPECT_EQ(gems->priceText->GetText(), "Claim");

    const int coins = dm->coin();
    for (int i = 0; i < 3; ++i) row->adsRewarded();
    EXPECT_EQ(row->priceText->GetText(), "0/3");
    EXPECT_FALSE(row->buyBtn->Interactable());
    EXPECT_FALSE(row->avaiableAdsObj->ActiveSelf());
    EXPECT_FALSE(homeCoins()->avaiableAdsObj->ActiveSelf()) << "every coin badge follows the count";
    row->adsRewarded();  // a reward arriving at 3 still pays, and the count stays
    EXPECT_EQ(gm->watchedCoinAdsCount(), 3);
    EXPECT_EQ(dm->coin(), coins + 4 * 50);
    EXPECT_EQ(analytics("ads_coin"), 4);

    gems->adsRewarded();
    EXPECT_EQ(dm->gem(), 5);
    EXPECT_EQ(gems->priceText->GetText(), "Claimed");
    EXPECT_FALSE(gems->buyBtn->Interactable());
    EXPECT_EQ(analytics("ads_gem"), 1);
    gems->_buy();  // taken today: the tap is ignored
    app.RunFor(2);

    // The next day both are back.
    at("2026-12-24 08:00:00");
    shop()->panel->SetActive(false);
    shop()->Open();
    EXPECT_EQ(row->priceText->GetText(), "3/3");
    EXPECT_TRUE(row->buyBtn->Interactable());
    EXPECT_EQ(gems->priceText->GetText(), "Claim");
    EXPECT_TRUE(gems->buyBtn->Interactable());
    MapUI::instance()->panel->SetActive(false);  // a counter refreshes its badge each time it is shown
    MapUI::instance()->panel->SetActive(true);
    EXPECT_TRUE(homeCoins()->avaiableAdsObj->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(ShopTest, TheBackKeyClosesTheShopFirstAndLeavesNothingUnderARewardPanel) {
    open();
    auto* board = SlotGenerator::instance();
    dm->LoadLevel(0, 1);
    app.RunFor(2.5);
    ASSERT_TRUE(board->playing);
    shop()->Open();
    app.RunFor(0.3);
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.5);
    EXPECT_FALSE(shop()->IsOpen());
    EXPECT_TRUE(board->playing) << "the level under the shop stays";

    ClaimGemUI::instance()->View(5, nullptr, "You get Daily Puzzle reward !!!", nullptr, false, "");
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.5);
    EXPECT_TRUE(ClaimGemUI::instance()->isOpen());
    EXPECT_TRUE(board->playing);
}

}  // namespace

namespace {

// What a finger can hit on a button: its own rectangle or its see-through hit area, in canvas units.
engine::Vector2 fingerArea(engine::Node* button) {
    auto size = [](engine::Node* n) {
        engine::Vector2 s = n->LossyScale();
        return engine::Vector2{n->RectSize().x * s.x * 100, n->RectSize().y * s.y * 100};  // 0.01 a unit
    };
    engine::Vector2 area = size(button);
    if (engine::Node* hit = button->Find("HitArea")) {
        engine::Vector2 h = size(hit);
        area = {std::max(area.x, h.x), std::max(area.y, h.y)};
    }
    return area;
}

TEST_F(ShopTest, EveryButtonOfTheShopThePanelsAndTheCountersIsAFingerWide) {
    open();
    shop()->Open();
    ClaimCoinUI::instance()->View(5, "", nullptr);
    ClaimGemUI::instance()->View(5, nullptr, "", nullptr, true, "");
    engine::Node* offer = MapUI::instance()->panel->Find("OfferShop");
    offer->SetActive(true);
    app.RunFor(1);
    std::vector<engine::Node*> roots = {shop()->panel.get(), ClaimCoinUI::instance()->panel->GetNode(),
                                        ClaimGemUI::instance()->panel->GetNode(), offer, homeCoins()->GetNode(),
                                        SlotGenerator::instance()->GetNode()->Find("Panel/Controls/TopBar/Coins")};
    int checked = 0;
    for (engine::Node* root : roots) {
        ASSERT_NE(root, nullptr);
        std::vector<engine::Node*> todo = {root};
        while (!todo.empty()) {
            engine::Node* n = todo.back();
            todo.pop_back();
            for (size_t i = 0; i < n->ChildCount(); ++i) todo.push_back(n->Child(i));
            auto* b = n->GetComponent<engine::Button>();
            if (!b || !b->Enabled() || !n->ActiveInHierarchy()) continue;  // ribbons are banners
            engine::Vector2 area = fingerArea(n);
            EXPECT_GE(area.x, 130) << root->Name() << "/" << n->Name();
            EXPECT_GE(area.y, 130) << root->Name() << "/" << n->Name();
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
}

}  // namespace
