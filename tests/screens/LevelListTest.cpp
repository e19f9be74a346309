// The level list: passed levels show thumbnails of their pictures, the current one is marked, the
// rest are locked; the pool of buttons is reused from list to list; a locked level's popup names
// the level to pass first and offers to play it when that is the current one.
#include "tests/progress/MainSceneFixture.h"
#include "tests/engine/LogCapture.h"

#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "scenes/GameScenes.h"
#include "screens/LevelThumbnails.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"

using engine::Prefs;

namespace {

class LevelListTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // The thumbnails are kept outside the scene, so they are cleared before and after each
        // test. Otherwise a picture made for collection 0 in one test could turn up in another.
        LevelThumbnails::Clear();
        Prefs::SetInt("Tutorial", 2020);
        addMap(0, "Nature", 0, 10);
        addMap(1, "Thirty", 0, 30);
        addMap(2, "Twenty", 0, 20);
        // Pictures for the first collection: 400 × 300, a different grey each.
        for (int l = 0; l < 10; ++l) {
            engine::Texture picture(400, 300);
            // The red channel carries the level's index times 20, up to 180 for level 9, which
            // still fits in a byte. It lets a test tell from a single pixel which level a
            // thumbnail came from.
            std::vector<engine::Color32> px(400 * 300, engine::Color32{static_cast<uint8_t>(20 * l), 90, 160, 255});
            picture.SetPixels(px);
            picture.SavePNG(root / (mapFolder(0) + "/Level " + Extension::ConvertToStt(l, 3) + "/picture.png"));
        }
    }
    void TearDown() override {
        LevelThumbnails::Clear();
        MainSceneFixture::TearDown();
    }
    // Fetches the pointers after the scene is up. popup() goes through the list, so it too needs
    // this call first. Values for the store are written before it.
    void open() {
        openMainScene();
        dm = DataManager::instance();
        list = LevelUI::instance();
        ASSERT_NE(list, nullptr);
    }
    LevelWarningPopup* popup() const { return list->levelWarningPopup; }

    DataManager* dm = nullptr;
    LevelUI* list = nullptr;
};

TEST_F(LevelListTest, PassedCurrentAndLockedLevelsWithThumbnails) {
    // Three levels passed: indices 0 to 2 show pictures, index 3 is the current one and 4 to 9 are
    // locked. The labels count from 1, so index 3 reads "4".
    Prefs::SetInt("Map0CurrentLevel", 3);
    open();
    list->ViewLevels(*dm->GetMapData(0));
    ASSERT_EQ(list->Buttons().size(), 10u);
    EXPECT_EQ(list->progressText->GetText(), "3/10");
    for (LevelButton* b : list->Buttons()) {
        const int i = b->levelID();
        const bool passed = i < 3;
        EXPECT_EQ(b->levelImage->GetNode()->ActiveSelf(), passed) << i;
        EXPECT_EQ(b->levelImage->GetTexture() != nullptr, passed) << "only passed levels load a picture: " << i;
        EXPECT_EQ(b->currentLevelObj->ActiveSelf(), i == 3) << i;
        EXPECT_EQ(b->locked(), i > 3) << i;
        EXPECT_EQ(b->numberText->GetText(), std::to_string(i + 1));
    }
    auto thumb = list->Buttons()[1]->levelImage->GetTexture();
    const engine::Vector2 size = list->Buttons()[1]->thumbnailSize;
    EXPECT_EQ(thumb->Width(), static_cast<int>(size.x)) << "a thumbnail no larger than its button";
    EXPECT_EQ(thumb->Height(), static_cast<int>(size.y));
    EXPECT_EQ(thumb->GetPixel(0, 0).a, 0) << "its corners are rounded off";
    // Level 1 was painted with a red of 20 * 1 = 20, so the middle pixel proves that the button
    // got its own level's picture.
    EXPECT_EQ(thumb->GetPixel(thumb->Width() / 2, thumb->Height() / 2).r, 20);
    EXPECT_TRUE(std::filesystem::exists(LevelThumbnails::CacheFile(0, 1, thumb->Width(), thumb->Height())))
        << "cached beside the data for the next run";

    // One past the last index, 9: every level is passed, and none is left to be current or locked.
    // The list takes up the new value when ViewLevels is called again.
    Prefs::SetInt("Map0CurrentLevel", 10);
    list->ViewLevels(*dm->GetMapData(0));
    for (LevelButton* b : list->Buttons()) {
        EXPECT_TRUE(b->levelImage->GetNode()->ActiveSelf()) << b->levelID();
        EXPECT_FALSE(b->currentLevelObj->ActiveSelf());
        EXPECT_FALSE(b->locked());
    }
}

TEST_F(LevelListTest, ButtonsArePooledFromListToList) {
    open();
    // The longer list comes first so that the pool grows to 30. The list of 20 then has to make do
    // with those buttons.
    list->ViewLevels(*dm->GetMapData(1));
    ASSERT_EQ(list->buttonsPool.size(), 30u);
    // Copied before the second list is shown, so that the comparison of pointers proves the same
    // buttons are used, in the same order.
    std::vector<LevelButton*> first(list->buttonsPool.begin(), list->buttonsPool.begin() + 20);
    list->ViewLevels(*dm->GetMapData(2));
    EXPECT_EQ(list->buttonsPool.size(), 30u) << "no new copy for a shorter list";
    EXPECT_EQ(list->Buttons(), first) << "the pool is reused in its creation order";
    // The ten buttons left over stay in the pool and are switched off, not destroyed.
    int shown = 0;
    for (LevelButton* b : list->buttonsPool) shown += b->GetNode()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 20);
}

// Titles count from 1 and indices from 0. Index 4 is "Level 5" and waits for level 4, which is
// index 3, the current one, so the popup offers to play it. Index 6 waits for level 6, index 5,
// itself still locked, so there is nothing to play and the button reads "Ok". The loop ends on
// that second case, and the step after it presses this "Ok".
TEST_F(LevelListTest, LockedLevelPopupNamesTheLevelToPassFirst) {
    Prefs::SetInt("Map0CurrentLevel", 3);
    open();
    list->ViewLevels(*dm->GetMapData(0));
    struct Case {
        int index;
        const char* title;
        const char* content;
        const char* play;
    } cases[] = {
        {4, "Level 5", "You have to pass level 4 before able to play this level.", "Play level 4"},
        {6, "Level 7", "You have to pass level 6 before able to play this level.", "Ok"},
    };
    for (const Case& c : cases) {
        list->Buttons()[static_cast<size_t>(c.index)]->_openLevel();
        ASSERT_TRUE(popup()->GetNode()->ActiveSelf()) << c.index;
        EXPECT_EQ(popup()->levelText->GetText(), c.title);
        EXPECT_EQ(popup()->contentText->GetText(), c.content);
        EXPECT_EQ(popup()->playText->GetText(), c.play);
    }
    // "Ok" only closes.
    popup()->_playRecommendLevel();
    EXPECT_FALSE(popup()->GetNode()->ActiveSelf());
    EXPECT_FALSE(SlotGenerator::instance()->playing);

    GameManager::instance()->SetPlayMode(EGameMode::daily_puzzle);  // a daily level was played before
    list->Buttons()[4]->_openLevel();
    popup()->_playRecommendLevel();
    EXPECT_FALSE(popup()->GetNode()->ActiveSelf());
    ASSERT_TRUE(SlotGenerator::instance()->playing);
    EXPECT_EQ(SlotGenerator::instance()->data->levelID, 3) << "plays the level before the locked one";
    EXPECT_EQ(GameManager::instance()->lastPlayMode(), EGameMode::campaign);
}

TEST_F(LevelListTest, APassedLevelPlaysAgainInTheCampaign) {
    Prefs::SetInt("Map0CurrentLevel", 3);
    open();
    list->ViewLevels(*dm->GetMapData(0));
    // Leaves another mode set, so that the campaign found below must have been chosen by opening
    // the level from the list.
    GameManager::instance()->SetPlayMode(EGameMode::daily_challenge);
    list->Buttons()[1]->_openLevel();
    ASSERT_TRUE(SlotGenerator::instance()->playing);
    EXPECT_EQ(SlotGenerator::instance()->data->levelID, 1);
    EXPECT_EQ(GameManager::instance()->lastPlayMode(), EGameMode::campaign);
    EXPECT_TRUE(list->panel->ActiveSelf()) << "the list stays under the level";
}

}  // namespace

namespace {

// Looks for either spelling anywhere in a line and counts a line once even if it holds both. This
// is wider than a request: any message that mentions an interstitial counts.
int interstitialAsks(const LogCapture& log) {
    int n = 0;
    for (const std::string& line : log.infos)
        if (line.find("Intersitial") != std::string::npos || line.find("Interstitial") != std::string::npos) ++n;
    return n;
}

TEST_F(LevelListTest, OpeningALevelFromTheListAsksForNoInterstitialInAnyCollection) {
    Prefs::SetInt("Map0CurrentLevel", 3);
    // Both collections get three passed levels, so that index 1 can be opened in each.
    Prefs::SetInt("Map1CurrentLevel", 3);
    open();
    // Created after open(), so that messages from the start of the scene are not counted.
    LogCapture log;
    dm->LoadMapLevels(0);
    list->Buttons()[1]->_openLevel();
    ASSERT_TRUE(SlotGenerator::instance()->playing);
    EXPECT_EQ(interstitialAsks(log), 0) << "collection 0";
    // The level of collection 0 is still open at this point. The map id checked at the end shows
    // that the level from the second list took its place.
    dm->LoadMapLevels(1);
    list->Buttons()[1]->_openLevel();
    EXPECT_EQ(interstitialAsks(log), 0) << "collection 1: the list was only looked at";
    EXPECT_EQ(SlotGenerator::instance()->data->mapID, 1);
}

}  // namespace
