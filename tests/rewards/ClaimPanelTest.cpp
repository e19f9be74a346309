// The coin and gem reward panels: what they offer, the plain reward paid through flying icons, the
// multiplied reward (four times the coins, twice the gems) usable once, and the finish action run
// once after the panel has closed.
#include "tests/rewards/WalletScreensFixture.h"

#include "engine/resources/Sprite.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"

#include <algorithm>

namespace {

// Follows a reward from the offer to the closed panel, comparing the wallet, which is credited at
// once, with the counter on screen, which catches up as icons land. Each panel can be claimed
// plainly or multiplied, and the first claim must shut out the other way. Time is advanced in
// steps chosen to fall before, during and after the flight, so the order of credit, landing,
// closing and finish action is visible.
class ClaimPanelTest : public WalletScreensFixture {};

TEST_F(ClaimPanelTest, TheCoinPanelPaysItsCoinsThroughFlyingIconsThenClosesOnce) {
    open();
    auto* claim = ClaimCoinUI::instance();
    ASSERT_NE(claim, nullptr) << "found while hidden, as the map screen needs it";
    int finished = 0;
    claim->View(12, "Collection complete reward!", [&] { ++finished; });
    app.RunFor(0.5);
    EXPECT_TRUE(claim->isOpen());
    EXPECT_EQ(claim->rewardText->GetText(), "+12");
    EXPECT_EQ(claim->contentText->GetText(), "Collection complete reward!");
    EXPECT_TRUE(claim->x2Btn->ActiveSelf());
    // Amounts are compared with this starting balance, so the test does not assume an empty
    // wallet.
    const int coins = dm->coin();
    auto* counter = claim->coinTarget->Parent()->GetComponent<CurrencyCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(shown(counter), coins);

    ASSERT_TRUE(tap(claim->noThanksBtn.get()));
    EXPECT_EQ(dm->coin(), coins + 12);
    EXPECT_FALSE(claim->noThanksBtn->ActiveSelf());
    EXPECT_FALSE(claim->x2Btn->ActiveSelf());
    app.RunFor(1.0);
    // One second after the tap the counter lies strictly between the old and new totals; after two
    // it has caught up, and after three the panel is closed and the finish action has run.
    EXPECT_LT(shown(counter), coins + 12) << "icons still flying";
    EXPECT_GT(shown(counter), coins);
    app.RunFor(1.0);
    EXPECT_EQ(shown(counter), coins + 12);
    EXPECT_EQ(finished, 0);
    app.RunFor(1.0);
    EXPECT_FALSE(claim->isOpen());
    EXPECT_EQ(finished, 1);
    app.RunFor(2.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dm->coin(), coins + 12);
}

TEST_F(ClaimPanelTest, TheMultiplyButtonPaysFourTimesTheCoinsOnceAndOnlyWhenTheAdvertIsEarned) {
    open();
    auto* claim = ClaimCoinUI::instance();
    claim->View(5, "Collection complete reward!", nullptr);
    app.RunFor(0.5);
    const int coins = dm->coin();
    // No advert is ready: the panel stays exactly as it was.
    ASSERT_TRUE(tap(claim->x2Btn.get()));
    app.RunFor(0.5);
    EXPECT_TRUE(claim->x2Btn->ActiveSelf());
    EXPECT_TRUE(claim->noThanksBtn->ActiveSelf());
    EXPECT_EQ(dm->coin(), coins);

    claim->x2Rewarded();  // the advert's reward arrives
    // The total paid is 5 * 4 = 20, not 20 on top of the plain 5.
    EXPECT_EQ(dm->coin(), coins + 20) << "credited with the reward, before the amount pops";
    EXPECT_EQ(claim->rewardText->GetText(), "+20");
    EXPECT_FALSE(claim->x2Btn->ActiveSelf());
    EXPECT_FALSE(claim->noThanksBtn->ActiveSelf());
    EXPECT_EQ(analytics("Reward_End_Collection"), 1);
    claim->x2Rewarded();  // a second reward changes nothing
    // The plain claim is called directly because its button is hidden by now; the reward already
    // taken must block it too.
    claim->_claim();
    EXPECT_EQ(dm->coin(), coins + 20);
    app.RunFor(0.25);
    EXPECT_GT(claim->rewardText->GetNode()->LocalScale().x, 1.05f) << "the amount pops";
    app.RunFor(4);
    EXPECT_FALSE(claim->isOpen());
    EXPECT_EQ(dm->coin(), coins + 20);
    EXPECT_EQ(FlyPool::InFlight(ECurrency::coin), 0);
    EXPECT_EQ(analytics("Reward_End_Collection"), 1);
}

TEST_F(ClaimPanelTest, TheGemPanelDoublesWhenOfferedAndNamesItsEventOnlyWhenItHasOne) {
    open();
    auto* claim = ClaimGemUI::instance();
    ASSERT_NE(claim, nullptr);
    auto icon = engine::Sprite::Create(std::make_shared<engine::Texture>(200, 180));
    claim->View(7, icon, "You get Daily Puzzle reward !!!", nullptr, false, "Reward_Daily_Puzzle");
    EXPECT_FALSE(claim->x2Btn->ActiveSelf()) << "without x2 only the button that takes the gems";
    EXPECT_TRUE(claim->noThanksBtn->ActiveSelf());
    EXPECT_EQ(claim->iconImage->GetNode()->RectSize().x, 200);
    // The image takes the size of its sprite, 200 by 180, rather than stretching it to a fixed
    // frame.
    EXPECT_EQ(claim->iconImage->GetNode()->RectSize().y, 180);

    int finished = 0;
    // A new offer replaces the open one, which was never claimed. The wallet below therefore holds
    // exactly 20 * 2 = 40 gems, with nothing from the earlier 7.
    claim->View(20, nullptr, "Daily Puzzle day 7 reward", [&] { ++finished; }, true, "");
    EXPECT_TRUE(claim->x2Btn->ActiveSelf());
    claim->x2Rewarded();
    EXPECT_EQ(dm->gem(), 40);
    EXPECT_EQ(claim->rewardText->GetText(), "+40");
    app.RunFor(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(claim->isOpen());
    // The earlier offer's event name must not carry over to this claim.
    EXPECT_EQ(analytics("Reward_Daily_Puzzle"), 0);
    EXPECT_EQ(analytics(""), 0);
}

}  // namespace

namespace {

// The turning ring behind the icon sweeps a circle as wide as its longer side; the headline above
// and the amount below must stay outside it at every angle (one line of each, at its font size).
TEST_F(ClaimPanelTest, TheTurningRingClearsTheHeadlineAndTheAmount) {
    open();
    ClaimPanel* panels[] = {ClaimCoinUI::instance(), ClaimGemUI::instance()};
    for (ClaimPanel* claim : panels) {
        ASSERT_NE(claim, nullptr);
        engine::Node* ring = claim->lightImage.get();
        const float radius = std::max(ring->RectSize().x, ring->RectSize().y) * 0.5f;
        const float top = ring->LocalPosition().y + radius, bottom = ring->LocalPosition().y - radius;
        ASSERT_EQ(claim->contentText->GetNode()->Parent(), ring->Parent());
        ASSERT_EQ(claim->rewardText->GetNode()->Parent(), ring->Parent());
        const engine::Text* headline = claim->contentText.get();
        const engine::Text* amount = claim->rewardText.get();
        EXPECT_GT(headline->GetNode()->LocalPosition().y - headline->FontSize() * 0.6f, top);
        EXPECT_LT(amount->GetNode()->LocalPosition().y + amount->FontSize() * 0.6f, bottom);
    }
}

}  // namespace
