// The house advert card over the level screen: it holds the game's time and every touch below it,
// offers its close button only when it may be closed, pays a rewarded advert only at the end of its
// countdown, and gives everything back when it closes.
#include <gtest/gtest.h>

#include "../board/LevelScreenFixture.h"
#include "scenes/AdOverlay.h"
#include "scenes/BackKey.h"

using QuarvelMobileAds::EAdFormat;

// Drives the advert card through its own calls, the close button and the back key, over a level
// opened on the shared fixture. The card is built before the level opens, and the tests move time
// with RunFor so that checks fall just before and just after a countdown ends. Callbacks passed to
// ShowFullScreen count rewards in earned and closings in closed. Touches are probed by raycast,
// while the banner tests look at layout, content and the lifetime of the picture.
class AdOverlayTest : public LevelScreenFixture {
protected:
    void SetUp() override {
        LevelScreenFixture::SetUp();
        overlay = scenes::BuildAdOverlay(*scene);
        app.Step();
        open(singles(2));
    }
    void TearDown() override {
        // The presenter still points at the overlay, which lives in the fixture's scene, so it is
        // cleared before the fixture is taken down.
        QuarvelMobileAds::AdPresenter::Use(nullptr);
        LevelScreenFixture::TearDown();
    }
    // What a touch at the button's place meets is the card's, not the button's.
    bool underCard(const engine::Ref<engine::Button>& button) const {
        // The point can be empty and the raycast can hit nothing; both give false, so false means
        // only that the card is not what the touch meets.
        auto point = engine::Raycaster::RectPointToScreen(button->GetNode());
        engine::Node* hit = point ? events->Raycast(*point) : nullptr;
        return hit && hit->IsChildOf(overlay->GetNode());
    }
    // ActiveInHierarchy also turns false when a parent is hidden, so a closed card counts as
    // offering no button.
    bool closeOffered() const { return overlay->closeButton && overlay->closeButton->GetNode()->ActiveInHierarchy(); }

    scenes::AdOverlay* overlay = nullptr;
    int earned = 0, closed = 0;
};

TEST_F(AdOverlayTest, AnInterstitialHoldsTheGameUntilItsCountdownEndsAndThePlayerClosesIt) {
    ASSERT_EQ(QuarvelMobileAds::AdPresenter::Current(), overlay);
    overlay->ShowFullScreen(EAdFormat::interstitial, 5, nullptr, [this] { ++closed; });
    EXPECT_FLOAT_EQ(app.GetTime().timeScale(), 0);
    // Read after the card opens, as the value the clock must still show 5.1 s later.
    const double gameTime = app.GetTime().time();
    EXPECT_FALSE(closeOffered());
    EXPECT_TRUE(underCard(controls->backBtn)) << "a touch on the level's back button meets the card";
    app.RunFor(4.9);
    EXPECT_FALSE(closeOffered());
    // Called directly, past the hidden button: at 4.9 of 5 s Close itself has to refuse.
    overlay->Close();
    EXPECT_EQ(closed, 0) << "no closing before the countdown ends";
    // 4.9 + 0.2 = 5.1 s, just past the 5 s countdown. It gets there with timeScale at 0, so the
    // countdown cannot depend on the game's clock.
    app.RunFor(0.2);
    ASSERT_TRUE(closeOffered());
    EXPECT_DOUBLE_EQ(app.GetTime().time(), gameTime) << "the game's clock stood still";
    press(overlay->closeButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay->FullScreenShowing());
    EXPECT_FLOAT_EQ(app.GetTime().timeScale(), 1);
    app.RunFor(0.5);
    EXPECT_GT(app.GetTime().time(), gameTime);
    EXPECT_FALSE(underCard(controls->backBtn)) << "the level takes touches again";
}

TEST_F(AdOverlayTest, ARewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
    overlay->ShowFullScreen(EAdFormat::rewarded, 15, [this] { ++earned; }, [this] { ++closed; });
    ASSERT_TRUE(closeOffered()) << "a rewarded advert can be left at any time";
    app.RunFor(10);
    press(overlay->closeButton);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(closed, 1);

    // A new showing starts its countdown afresh: the 10 s watched before do not count, so 14.9 s
    // still pays nothing and 15.1 s pays once.
    overlay->ShowFullScreen(EAdFormat::rewarded, 15, [this] { ++earned; }, [this] { ++closed; });
    app.RunFor(14.9);
    EXPECT_EQ(earned, 0);
    app.RunFor(0.2);
    EXPECT_EQ(earned, 1);
    EXPECT_TRUE(overlay->CountdownOver());
    app.RunFor(3);
    EXPECT_EQ(earned, 1) << "paid once";
    // The end of the countdown pays but does not close; the second closing comes only from this
    // press.
    press(overlay->closeButton);
    EXPECT_EQ(closed, 2);
}

TEST_F(AdOverlayTest, TheBackKeyClosesTheCardOnlyWhereItsButtonWould) {
    auto* back = scene->CreateNode("Back")->AddComponent<scenes::BackKey>();
    // With a real board attached, a back press that got past the card could end the level, which
    // the playing checks would show.
    back->board = board;
    overlay->ShowFullScreen(EAdFormat::interstitial, 5, nullptr, [this] { ++closed; });
    events->InjectBack();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(board->playing) << "the level under the card stays";
    app.RunFor(5.1);
    events->InjectBack();
    EXPECT_EQ(closed, 1);
    // The press that closed the card is used up by it and does not also leave the level.
    EXPECT_TRUE(board->playing);
}

TEST_F(AdOverlayTest, TheBannerIsAStripAlongTheBottomWithAHouseAdvertOfACollection) {
    // The advert draws on collection data on disk: the category becomes the banner's title and the
    // level folder supplies its picture.
    write("Maps/Map 001/Map Content.txt", R"({"category":"Seasons","star_requirement":0})");
    std::filesystem::create_directories(folder / "Maps/Map 001/Level 000");
    std::filesystem::copy_file(std::string(MOSIVO_FIXTURES) + "/pictures/baseline.jpg",
                               folder / "Maps/Map 001/Level 000/picture.jpg");
    overlay->ShowBanner();
    ASSERT_TRUE(overlay->BannerShowing());
    app.Step();
    const engine::Node* strip = overlay->banner;
    // Heights are measured from the canvas centre: a canvas 1000 high has its bottom at -500, so a
    // strip 100 high must be centred at -450.
    const float canvasBottom = -overlay->GetNode()->RectSize().y / 2;
    EXPECT_FLOAT_EQ(strip->RectSize().y, scenes::AdOverlay::kBannerHeight);
    EXPECT_NEAR(strip->LocalPosition().y - strip->RectSize().y / 2, canvasBottom, 0.5f);
    EXPECT_EQ(overlay->bannerTitle->GetText(), "Seasons");
    EXPECT_TRUE(overlay->bannerPicture->GetTexture());
    overlay->HideBanner();
    EXPECT_FALSE(overlay->BannerShowing());
}

// A house advert shows a whole decoded collection picture; once hidden it must not stay in memory.
TEST_F(AdOverlayTest, TheCardAndTheBannerLetGoOfTheirPictureOnceHidden) {
    write("Maps/Map 001/Map Content.txt", R"({"category":"Seasons","star_requirement":0})");
    std::filesystem::create_directories(folder / "Maps/Map 001/Level 000");
    std::filesystem::copy_file(std::string(MOSIVO_FIXTURES) + "/pictures/baseline.jpg",
                               folder / "Maps/Map 001/Level 000/picture.jpg");

    overlay->ShowFullScreen(EAdFormat::rewarded, 15, nullptr, [this] { ++closed; });
    // A weak pointer watches the texture without keeping it alive, so it expires once the last
    // real owner lets go.
    std::weak_ptr<engine::Texture> cardPicture = overlay->picture->GetTexture();
    // An empty weak pointer also counts as expired; without this check the test would pass with no
    // picture loaded at all.
    ASSERT_FALSE(cardPicture.expired());
    app.RunFor(1);
    press(overlay->closeButton);
    ASSERT_EQ(closed, 1);
    app.RunFor(0.5);
    EXPECT_TRUE(cardPicture.expired()) << "the closed card still holds its picture";

    // The second round shows that a banner whose picture was released gets one again, and releases
    // that too.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first banner" : "banner shown again");
        overlay->ShowBanner();
        app.Step();
        std::weak_ptr<engine::Texture> bannerPicture = overlay->bannerPicture->GetTexture();
        ASSERT_FALSE(bannerPicture.expired()) << "a shown banner has its picture";
        overlay->HideBanner();
        app.Step();
        EXPECT_TRUE(bannerPicture.expired()) << "the hidden banner still holds its picture";
    }
}
