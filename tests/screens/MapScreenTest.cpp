// The home screen and the level list as the main scene builds them: the cards follow the stored
// progress, a locked card asks for stars, a finished one opens its level list, and the list opens
// the levels the player may play.
#include "tests/progress/CatalogueFixture.h"

#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "scenes/GameScenes.h"
#include "screens/LevelUI.h"
#include "screens/MapUI.h"

using engine::Prefs;

namespace {

class MapScreenTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        engine::DataPaths::SetPersistentDataPath(root / "data");
        engine::Screen::SetSize(540, 960);
        engine::AudioSystem::UseSilent();
        addMap(0, "Nature", 0, 3);
        addMap(1, "Art", 2, 2);
        addMap(2, "Daily Puzzle", 0, 2);
    }
    void TearDown() override {
        engine::DataPaths::SetPersistentDataPath({});
        CatalogueFixture::TearDown();
    }
    // The main scene, past its opening curtain.
    void open() {
        app.RegisterScene("main", scenes::BuildMainScene);
        app.LoadScene("main");
        app.RunFor(6);
        map = MapUI::instance();
        ASSERT_NE(map, nullptr);
        ASSERT_FALSE(map->curtainUp());
    }
    MapButton* card(int mapID) {
        for (MapButton* c : map->Cards())
            if (c->data()->mapID() == mapID) return c;
        return nullptr;
    }
    void tap(engine::Node* node) {
        auto p = engine::Raycaster::RectPointToScreen(node);
        ASSERT_TRUE(p);
        engine::EventSystem::Current()->InjectTap(0, *p);
        app.RunFor(0.1);
    }

    engine::Application app;
    MapUI* map = nullptr;
};

TEST_F(MapScreenTest, FirstStartOpensTheTutorialAndTheCardsShowTheCatalogue) {
    open();
    auto* board = SlotGenerator::instance();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->playing) << "the very first start opens collection 0, level 0";
    EXPECT_TRUE(board->isTutorial);
    ASSERT_EQ(map->Cards().size(), 2u) << "the daily collection has no card";
    EXPECT_EQ(card(0)->categoryText->GetText(), "Nature");
    EXPECT_EQ(card(0)->progressText->GetText(), "0/3");
    EXPECT_TRUE(card(1)->lockObj->ActiveSelf());
    EXPECT_EQ(card(1)->starText->GetText(), "2");
}

TEST_F(MapScreenTest, LockedCardAsksForStarsAndOpensOnceTheyAreThere) {
    Prefs::SetInt("Tutorial", 2020);  // not the first start
    open();
    tap(card(1)->GetNode());
    EXPECT_FALSE(card(1)->data()->unlocked());
    EXPECT_EQ(map->messageText->GetText(), "Collect 2 stars to open Art");
    EXPECT_FALSE(SlotGenerator::instance()->playing);

    DataManager::instance()->AddStar(2);
    map->_Open();  // the screen checks the stars each time it opens
    EXPECT_TRUE(card(1)->data()->unlocked());
    EXPECT_FALSE(card(1)->lockObj->ActiveSelf());
    tap(card(1)->GetNode());
    EXPECT_TRUE(SlotGenerator::instance()->playing) << "an open card plays its next level";
    EXPECT_EQ(SlotGenerator::instance()->data->mapID, 1);
    EXPECT_EQ(Prefs::GetInt("lastUnfinishedMapID"), 1);
}

TEST_F(MapScreenTest, FinishedCollectionListsItsLevelsAndTheListOpensPassedOnes) {
    Prefs::SetInt("Tutorial", 2020);
    Prefs::SetInt("Map0CurrentLevel", 3);
    open();
    ASSERT_EQ(map->finishesMapButtons.size(), 1u);
    EXPECT_TRUE(map->finishedHeader->ActiveSelf());
    tap(card(0)->GetNode());
    auto* list = LevelUI::instance();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->panel->ActiveInHierarchy());
    ASSERT_EQ(list->Buttons().size(), 3u);
    for (LevelButton* b : list->Buttons()) EXPECT_TRUE(b->passedObj->ActiveSelf()) << b->levelID;
    tap(list->Buttons()[1]->GetNode());
    EXPECT_EQ(SlotGenerator::instance()->data->levelID, 1) << "a passed level plays again";

    SlotGenerator::instance()->_Close();
    app.RunFor(1.5);
    EXPECT_FALSE(list->panel->ActiveInHierarchy());
    EXPECT_TRUE(map->panel->ActiveInHierarchy()) << "closing a level returns to the map";
}

}  // namespace

namespace {

TEST_F(MapScreenTest, BackKeyLeavesTheLevelThenTheListAndStopsAtHome) {
    Prefs::SetInt("Tutorial", 2020);
    Prefs::SetInt("Map0CurrentLevel", 1);
    open();
    tap(card(0)->GetNode());
    auto* board = SlotGenerator::instance();
    ASSERT_TRUE(board->playing);
    app.RunFor(2.5);  // the controls have faded in
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(1.5);
    EXPECT_FALSE(board->playing);
    auto* list = LevelUI::instance();
    EXPECT_TRUE(list->panel->ActiveInHierarchy()) << "back from a campaign level shows its collection's list";
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.5);
    EXPECT_FALSE(list->panel->ActiveInHierarchy());
    EXPECT_TRUE(map->panel->ActiveInHierarchy());
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.5);
    EXPECT_TRUE(map->panel->ActiveInHierarchy()) << "the home screen stays";
}

}  // namespace
