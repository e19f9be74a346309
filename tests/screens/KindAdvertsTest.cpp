// Adverts a player tolerates, on the whole main scene with the house adverts: no banner over the
// tutorial, no interstitial for leaving a screen the player did not play or a level of the first
// collection, and the house banner's "Play" opening the collection it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "board/SlotGenerator.h"
#include "engine/resources/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/MapData.h"
#include "engine/render/Renderer.h"
#include "rewards/ClaimCoinUI.h"
#include "scenes/Theme.h"
#include "screens/CoinCollect.h"
#include "screens/DailyClock.h"
#include "screens/DailyPuzzles.h"
#include "screens/InGameOffer.h"
#include "screens/LostPanel.h"
#include "scenes/AdOverlay.h"
#include "screens/LevelButton.h"
#include "screens/LevelUI.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"
#include "services/AdmobController.h"
#include "services/DeploymentSettings.h"
#include "services/ServiceController.h"
#include "tests/engine/LogCapture.h"
#include "tests/progress/MainSceneFixture.h"

namespace {

using engine::Prefs;

class KindAdvertsTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // The settings are put in place before a test loads the scene, so the services start with
        // the house adverts. Half a second of loading is short enough for an advert to be ready
        // within the few seconds the tests run.
        QuarvelMobileAds::DeploymentSettings houseAdverts;  // the local provider at full fill
        houseAdverts.ads.loadSeconds = 0.5;
        QuarvelMobileAds::DeploymentSettings::Use(houseAdverts);
    }
    void TearDown() override {
        QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Unconfigured());
        MainSceneFixture::TearDown();
    }
    // Brings the main scene up and fetches the pointers the tests use. A test that has already
    // loaded the scene itself, as the tutorial one does to look under the curtain, only has its
    // time run on. The pointers belong to the loaded scene, so they are null before this call.
    void open() {
        if (!SlotGenerator::instance()) openMainScene();
        else app.RunFor(6);
        dm = DataManager::instance();
        board = SlotGenerator::instance();
        overlay = scenes::AdOverlay::Current();
        admob = QuarvelMobileAds::ServiceController::instance()->Admob();
        ASSERT_TRUE(dm && board && overlay && admob);
    }
    // Counts the log lines equal to this exact text, so its spelling has to match the logged
    // message letter for letter. The count runs from the start of the test and never resets, which
    // is why the tests compare it with a value taken before.
    int asks() const {
        return static_cast<int>(std::count(log.infos.begin(), log.infos.end(), "=====Intersitial Show success!====="));
    }
    // Gives nullptr for a collection without a card. Callers use the result directly, so the map
    // must have been added before the scene opened.
    MapButton* card(int mapID) const {
        for (MapButton* c : MapUI::instance()->Cards())
            if (c->data() && c->data()->mapID() == mapID) return c;
        return nullptr;
    }
    // Sends a touch to the node's place on the screen instead of calling its handler, so a panel
    // lying over it matters as it would for a player. The app has to run afterwards for the tap to
    // have its effect.
    void tap(engine::Node* node) {
        auto at = engine::Raycaster::RectPointToScreen(node);
        ASSERT_TRUE(at);
        engine::EventSystem::Current()->InjectTap(0, *at);
    }
    // Adds up to 1.2 seconds, the time to run after each change of screen before looking at the
    // result.
    static constexpr double kCover = 0.3 + 0.5 + 0.3 + 0.1;  // in, the longest delay, out

    LogCapture log;
    DataManager* dm = nullptr;
    SlotGenerator* board = nullptr;
    scenes::AdOverlay* overlay = nullptr;
    QuarvelMobileAds::AdmobController* admob = nullptr;
};

TEST_F(KindAdvertsTest, TheTutorialHasNoBannerAndTheBannerComesBackAfterIt) {
    addMap(0, "Nature", 0, 3);
    // The scene is loaded by hand here so that the test can stop after 3 seconds, before the
    // tutorial level opens; open() then takes its other branch. "Tutorial" is left unset, unlike
    // in the other tests, which is what makes this a first start.
    app.RegisterScene("main", scenes::BuildMainScene);
    app.LoadScene("main");
    app.RunFor(3);  // a first start, under the opening curtain: the banner has loaded
    // Without a loaded banner the expectation below would hold for the wrong reason: nothing to
    // show, rather than a banner held back.
    ASSERT_TRUE(QuarvelMobileAds::ServiceController::instance()->Admob()->IsBannerAvailable());
    ASSERT_FALSE(SlotGenerator::instance()->playing);
    EXPECT_FALSE(scenes::AdOverlay::Current()->BannerShowing()) << "not before the tutorial either";
    open();  // the tutorial level opens once the curtain is up
    ASSERT_TRUE(board->playing);
    ASSERT_TRUE(board->isTutorial);
    ASSERT_TRUE(admob->IsBannerAvailable()) << "the banner has loaded meanwhile";
    EXPECT_FALSE(overlay->BannerShowing());
    app.RunFor(30);
    EXPECT_FALSE(overlay->BannerShowing());

    board->_Back();
    app.RunFor(kCover);
    ASSERT_FALSE(board->playing);
    EXPECT_TRUE(overlay->BannerShowing()) << "the tutorial is left: the banner is back";
}

TEST_F(KindAdvertsTest, OnlyLeavingAPlayedLevelAfterTheFirstCollectionAsksForAnInterstitial) {
    Prefs::SetInt("Tutorial", 2020);
    addMap(0, "Nature", 0, 3);
    addMap(1, "Birds", 0, 3);
    // Makes level 0 of "Birds" a passed level and level 1 the next one. The card therefore opens
    // level 1, and the first button of the list can be opened too.
    Prefs::SetInt("Map1CurrentLevel", 1);
    open();
    app.RunFor(3);  // an interstitial has loaded
    ASSERT_TRUE(admob->IsInterstitialAvailable());
    // With the pacing at zero, a missing request can only come from the rule under test and not
    // from an advert shown too recently.
    admob->SetAdsData(0, 0, 0);  // pacing that would show every one asked for
    const int before = asks();

    card(1)->_click();  // from the map into the collection's next level
    app.RunFor(kCover);
    ASSERT_TRUE(board->playing);
    EXPECT_EQ(dm->currentOpenMapID, 1);
    EXPECT_EQ(asks(), before) << "the map was only looked at";

    // The same call as after the Move() further down. The landed piece is the one difference
    // between leaving without an advert and leaving with one.
    board->_Back();  // nothing played: back to the map it was opened from
    app.RunFor(kCover);
    ASSERT_FALSE(board->playing);
    EXPECT_EQ(asks(), before) << "a level left unplayed";

    dm->LoadMapLevels(1);  // the collection's list
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before) << "opening a list";
    ASSERT_FALSE(LevelUI::instance()->Buttons().empty());
    LevelUI::instance()->Buttons()[0]->_openLevel();  // from the list
    app.RunFor(0.1);
    ASSERT_TRUE(board->playing);
    EXPECT_EQ(asks(), before) << "the list was only looked at";

    board->Move();  // a piece landed
    board->_Back();
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before + 1) << "a played level";
    ASSERT_TRUE(overlay->FullScreenShowing());
    // The advert is run on and closed before the next steps, so that it does not cover the list
    // and the level they use.
    app.RunFor(6);
    overlay->Close();
    app.RunFor(0.2);

    LevelUI::instance()->_Close();  // the list, home
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before + 1) << "going home from a list";

    GameManager::instance()->SetPlayMode(EGameMode::campaign);
    dm->LoadLevel(0, 1);
    ASSERT_TRUE(board->playing);
    // This level is played as well, so the unchanged count comes from the collection being the
    // first, not from a lack of play. It is also left through _Close() instead of _Back(), which
    // covers the other way out.
    board->Move();
    board->_Close();
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before + 1) << "a played level of the first collection";
}

TEST_F(KindAdvertsTest, TheHouseBannersPlayOpensTheCollectionItShowsAndIsNotOfferedInALevel) {
    Prefs::SetInt("Tutorial", 2020);
    addMap(0, "Nature", 0, 3);
    addMap(1, "Birds", 0, 3);
    engine::Texture picture(100, 86);
    // Saved before open(), so the picture is on disk when the scene loads and the banner chooses
    // what to show.
    picture.SavePNG(root / (mapFolder(1) + "/Level 000/picture.png"));
    open();
    ASSERT_TRUE(overlay->BannerShowing());
    ASSERT_EQ(overlay->BannerCollection(), 1);
    engine::Node* play = overlay->bannerPlay;
    ASSERT_TRUE(play->ActiveInHierarchy());

    // Under a popup the tap waits for it to go.
    ClaimCoinUI::instance()->View(5, "Collection complete reward!", {});
    app.RunFor(0.5);
    tap(play);
    app.RunFor(kCover);
    EXPECT_FALSE(board->playing) << "nothing opened under the claim panel";
    ClaimCoinUI::instance()->_claim();
    app.RunFor(4);
    // Makes sure the way is clear before the second tap; otherwise that tap would repeat the first
    // check.
    ASSERT_FALSE(ClaimCoinUI::instance()->panel->GetNode()->ActiveInHierarchy()) << "the claim panel has gone";

    tap(play);
    app.RunFor(kCover);
    ASSERT_TRUE(board->playing) << "the collection's next level is open";
    EXPECT_EQ(dm->currentOpenMapID, 1);
    // No current level is stored for "Birds", so its next level is the first, with index 0.
    EXPECT_EQ(board->data->levelID, 0);

    app.Step();
    EXPECT_FALSE(play->ActiveInHierarchy()) << "a level in play is not left for the banner";
    // Calls the handler directly, because the hidden button can no longer be tapped. The handler
    // itself has to refuse while a level is in play: collection 1 stays open.
    overlay->PlayBanner();
    app.RunFor(kCover);
    EXPECT_TRUE(board->playing);
    EXPECT_EQ(dm->currentOpenMapID, 1);

    board->_Back();  // to the collection's list: from there "Play" is offered again
    app.RunFor(kCover);
    app.Step();
    EXPECT_TRUE(play->ActiveInHierarchy());
}

// The badge the shop's rows carry, on every button that starts an advert, and seen on screen.
TEST_F(KindAdvertsTest, EveryButtonThatStartsAnAdvertCarriesTheShopsAdvertBadge) {
    Prefs::SetInt("Tutorial", 2020);
    addMap(0, "Nature", 0, 3);
    addMap(1, "Daily Puzzle", 0, 4);
    open();
    // Asks for the badge's own active flag and not for its visibility in the hierarchy, since the
    // panels checked first are not open yet. A missing button or badge gives false instead of a
    // crash.
    auto badgeOn = [](engine::Node* button) {
        engine::Node* badge = button ? button->Find("AdBadge") : nullptr;
        return badge && badge->ActiveSelf();
    };
    auto* collect = board->coinCollect.node()->GetComponent<CoinCollect>();
    auto* offer = board->inGameOffer.node()->GetComponent<InGameOffer>();
    auto* lost = board->lostPanel.node()->GetComponent<LostPanel>();
    ASSERT_TRUE(collect && offer && lost);
    EXPECT_TRUE(badgeOn(collect->x4Btn->GetNode())) << "the end-of-level coins' x5";
    EXPECT_TRUE(badgeOn(offer->watchBtn->GetNode())) << "the in-level coin offer";
    // Only the name is compared here, as this badge is switched on and off with the price of the
    // revive.
    EXPECT_EQ(lost->adsObj->Name(), "AdBadge") << "the revive (shown while it costs an advert)";

    // The shot: a pixel of each badge's pill beside its "AD" is the badge's colour.
    auto renderer = engine::Renderer::CreateHeadless(540, 960);
    ASSERT_TRUE(renderer);
    // Draws the app as it stands and compares one pixel with the badge colour. The panel must
    // therefore be fully shown before the call, and anything lying over the badge makes it return
    // false.
    auto badgeSeen = [&](engine::Node* badge, const char* name) {
        const std::filesystem::path shot = root / (std::string(name) + ".png");
        EXPECT_TRUE(renderer->CaptureScreenshot(app, shot));
        // When the variable is set, it must name an existing folder; the shot is copied there and
        // replaces one of the same name.
        if (const char* keep = std::getenv("MOSIVO_KEEP_SHOTS")) std::filesystem::copy_file(
            shot, std::filesystem::path(keep) / shot.filename(), std::filesystem::copy_options::overwrite_existing);
        auto picture = engine::Texture::LoadFromFile(shot);
        auto at = engine::Raycaster::RectPointToScreen(badge);
        if (!picture || !at) return false;
        // Steps 14 pixels to the left to land on the pill instead of the letters. The offset is in
        // screen pixels, so it is tied to the 540 by 960 shot.
        const engine::Color32 c = picture->GetPixel(static_cast<int>(at->x) - 14, static_cast<int>(at->y));
        const engine::Color want = scenes::Palette::danger;
        // The palette holds channels from 0 to 1 and the picture from 0 to 255, hence the scaling.
        // The tolerance allows for blending: a wanted 0.8 becomes 204 and accepts 175 to 233.
        auto near = [](uint8_t got, float wanted) { return std::abs(static_cast<float>(got) - wanted * 255) < 30; };
        return near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b);
    };

    ClaimCoinUI::instance()->View(5, "Collection complete reward!", {});
    app.RunFor(1);
    engine::Node* multiply = ClaimCoinUI::instance()->x2Btn.get();
    ASSERT_TRUE(badgeOn(multiply));
    EXPECT_TRUE(badgeSeen(multiply->Find("AdBadge"), "claim-panel")) << "the claim panel's x4";
    ClaimCoinUI::instance()->close();
    // Gives the claim panel time to go, so that it is not over the daily puzzle's badge in the
    // next shot.
    app.RunFor(2);

    DailyPuzzles* puzzles = DailyPuzzles::instance();
    ASSERT_NE(puzzles, nullptr);
    // Three hours, or 10800 seconds, ahead of now puts the puzzle into its wait. Setting the field
    // does nothing visible until check() reads it.
    puzzles->nextPlayTime = DailyClock::NowSeconds() + 3 * 3600;
    puzzles->check();
    app.RunFor(0.5);
    ASSERT_EQ(puzzles->adsObj->Name(), "AdBadge");
    ASSERT_TRUE(puzzles->adsObj->ActiveInHierarchy()) << "the wait runs: the play is by advert";
    EXPECT_TRUE(badgeSeen(puzzles->adsObj.get(), "daily-wait")) << "the daily puzzle's wait-skip";
    // Zero lies in the past, so the wait is over. check() switches the badge off at once, and no
    // time has to run before the expectation.
    puzzles->nextPlayTime = 0;
    puzzles->check();
    EXPECT_FALSE(puzzles->adsObj->ActiveInHierarchy()) << "a free play shows no badge";
}

}  // namespace
