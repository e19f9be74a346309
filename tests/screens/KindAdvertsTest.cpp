// Adverts a player tolerates, on the whole main scene with the house adverts: no banner over the
// tutorial, no interstitial for leaving a screen the player did not play or a level of the first
// collection, and the house banner's "Play" opening the collection it shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/SlotGenerator.h"
#include "engine/resources/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/MapData.h"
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
        QuarvelMobileAds::DeploymentSettings houseAdverts;  // the local provider at full fill
        houseAdverts.ads.loadSeconds = 0.5;
        QuarvelMobileAds::DeploymentSettings::Use(houseAdverts);
    }
    void TearDown() override {
        QuarvelMobileAds::DeploymentSettings::Use(QuarvelMobileAds::DeploymentSettings::Unconfigured());
        MainSceneFixture::TearDown();
    }
    void open() {
        openMainScene();
        dm = DataManager::instance();
        board = SlotGenerator::instance();
        overlay = scenes::AdOverlay::Current();
        admob = QuarvelMobileAds::ServiceController::instance()->Admob();
        ASSERT_TRUE(dm && board && overlay && admob);
    }
    int asks() const {
        return static_cast<int>(std::count(log.infos.begin(), log.infos.end(), "=====Intersitial Show success!====="));
    }
    MapButton* card(int mapID) const {
        for (MapButton* c : MapUI::instance()->Cards())
            if (c->data() && c->data()->mapID() == mapID) return c;
        return nullptr;
    }
    void tap(engine::Node* node) {
        auto at = engine::Raycaster::RectPointToScreen(node);
        ASSERT_TRUE(at);
        engine::EventSystem::Current()->InjectTap(0, *at);
    }
    static constexpr double kCover = 0.3 + 0.5 + 0.3 + 0.1;  // in, the longest delay, out

    LogCapture log;
    DataManager* dm = nullptr;
    SlotGenerator* board = nullptr;
    scenes::AdOverlay* overlay = nullptr;
    QuarvelMobileAds::AdmobController* admob = nullptr;
};

TEST_F(KindAdvertsTest, TheTutorialHasNoBannerAndTheBannerComesBackAfterIt) {
    addMap(0, "Nature", 0, 3);
    open();  // a first start: the tutorial level opens once the curtain is up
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
    Prefs::SetInt("Map1CurrentLevel", 1);
    open();
    app.RunFor(3);  // an interstitial has loaded
    ASSERT_TRUE(admob->IsInterstitialAvailable());
    admob->SetAdsData(0, 0, 0);  // pacing that would show every one asked for
    const int before = asks();

    card(1)->_click();  // from the map into the collection's next level
    app.RunFor(kCover);
    ASSERT_TRUE(board->playing);
    EXPECT_EQ(dm->currentOpenMapID, 1);
    EXPECT_EQ(asks(), before) << "the map was only looked at";

    board->_Back();  // nothing played: back to the list
    app.RunFor(kCover);
    ASSERT_FALSE(board->playing);
    EXPECT_EQ(asks(), before) << "a level left unplayed";

    LevelUI::instance()->Buttons()[0]->_openLevel();  // from the list
    app.RunFor(0.1);
    ASSERT_TRUE(board->playing);
    EXPECT_EQ(asks(), before) << "the list was only looked at";

    board->Move();  // a piece landed
    board->_Back();
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before + 1) << "a played level";
    ASSERT_TRUE(overlay->FullScreenShowing());
    app.RunFor(6);
    overlay->Close();
    app.RunFor(0.2);

    LevelUI::instance()->_Close();  // the list, home
    app.RunFor(kCover);
    EXPECT_EQ(asks(), before + 1) << "going home from a list";

    GameManager::instance()->SetPlayMode(EGameMode::campaign);
    dm->LoadLevel(0, 1);
    ASSERT_TRUE(board->playing);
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
    picture.SavePNG(root / (mapFolder(1) + "/Level 000/picture.png"));
    open();
    ASSERT_TRUE(overlay->BannerShowing());
    ASSERT_EQ(overlay->BannerCollection(), 1);
    engine::Node* play = overlay->bannerPlay;
    ASSERT_TRUE(play->ActiveInHierarchy());

    tap(play);
    app.RunFor(kCover);
    ASSERT_TRUE(board->playing) << "the collection's next level is open";
    EXPECT_EQ(dm->currentOpenMapID, 1);
    EXPECT_EQ(board->data->levelID, 0);

    app.Step();
    EXPECT_FALSE(play->ActiveInHierarchy()) << "a level in play is not left for the banner";
    overlay->PlayBanner();
    app.RunFor(kCover);
    EXPECT_TRUE(board->playing);
    EXPECT_EQ(dm->currentOpenMapID, 1);

    board->_Back();  // to the collection's list: from there "Play" is offered again
    app.RunFor(kCover);
    app.Step();
    EXPECT_TRUE(play->ActiveInHierarchy());
}

}  // namespace
