// The home screen's shop offer: at most once every `delay` seconds of game time since it was last
// claimed or dismissed (the first one `delay` seconds after start), never while a level is played;
// its coins are paid through flying icons, after which it hides.
#include "tests/rewards/WalletScreensFixture.h"

#include "board/SlotGenerator.h"
#include "rewards/OfferShop.h"

namespace {

class OfferShopTest : public WalletScreensFixture {
protected:
    OfferShop* offer() const { return MapUI::instance()->panel->Find("OfferShop")->GetComponent<OfferShop>(); }
    bool offerShown() const { return offer()->GetNode()->ActiveSelf(); }
};

TEST_F(OfferShopTest, TheOfferWaitsItsDelayAfterStartAndAfterBeingDismissedAndNeverShowsInPlay) {
    open();
    ASSERT_EQ(offer()->delay, 20);
    offer()->_Open();
    EXPECT_FALSE(offerShown()) << "the first offer of a run waits 20 s of game time";
    app.RunFor(15);
    offer()->_Open();
    ASSERT_TRUE(offerShown());
    EXPECT_EQ(offer()->rewardText->GetText(), "+30");
    app.RunFor(0.5);
    ASSERT_TRUE(tap(offer()->GetNode()->Find("Close")));  // dismissed
    app.RunFor(0.2);
    EXPECT_FALSE(offerShown());
    app.RunFor(5);
    offer()->_Open();
    EXPECT_FALSE(offerShown()) << "5 s after it was closed";
    app.RunFor(16);
    ASSERT_TRUE(tap(MapUI::instance()->Cards().front()->GetNode()));  // a level, as the player opens one
    app.RunFor(1.5);
    ASSERT_TRUE(SlotGenerator::instance()->playing);
    offer()->_Open();
    EXPECT_FALSE(offerShown()) << "never while a level is in play";
    SlotGenerator::instance()->_Close();
    app.RunFor(2);  // back on the home screen, which asks for the offer as it shows
    EXPECT_TRUE(offerShown());
}

TEST_F(OfferShopTest, AClaimedOfferPaysThroughFlyingCoinsThenHidesAndWaitsAgain) {
    open();
    app.RunFor(15);
    offer()->_Open();
    ASSERT_TRUE(offerShown());
    app.RunFor(0.5);
    ASSERT_TRUE(tap(offer()->claimBtn->GetNode()));  // no advert ready: nothing happens
    app.RunFor(0.3);
    EXPECT_TRUE(offer()->claimBtn->IsInteractable());
    const int coins = dm->coin();
    offer()->adsRewarded();
    EXPECT_EQ(dm->coin(), coins + 30);
    EXPECT_FALSE(offer()->claimBtn->IsInteractable());
    EXPECT_EQ(analytics("close_shop_offer"), 1);
    app.RunFor(1);
    EXPECT_FALSE(offerShown());
    offer()->_Open();
    EXPECT_FALSE(offerShown());
    app.RunFor(2);
    EXPECT_EQ(shown(homeCoins()), coins + 30);
}

}  // namespace
