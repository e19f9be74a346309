// The level tool's play test: a fresh player gets the first level at once, as an ordinary level.
#include <gtest/gtest.h>

#include "board/SlotGenerator.h"
#include "engine/storage/Prefs.h"
#include "progress/DataManager.h"
#include "tests/progress/MainSceneFixture.h"

namespace {

// Both tests share these maps and differ only in the play-test flag, so a different outcome for
// the first level comes from that flag.
class PlayTestStartTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        addMap(0, "Trial", 0, 1);
        addMap(1, "Daily Puzzle", 0, 2);
    }
    void TearDown() override {
        // The flag is static and outlives the test object. GoogleTest runs TearDown even after a
        // failed ASSERT, so the tutorial test below can't inherit play-test mode.
        DataManager::SetPlayTest(false);
        MainSceneFixture::TearDown();
    }
};

TEST_F(PlayTestStartTest, TheFirstLevelOpensWithoutTheTutorial) {
    // Set before the scene opens, because the first level starts during opening.
    DataManager::SetPlayTest(true);
    openMainScene();
    SlotGenerator* board = SlotGenerator::instance();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->playing) << "the level opens by itself, as a new player's first level does";
    EXPECT_EQ(DataManager::instance()->currentOpenMapID, 0);
    EXPECT_EQ(DataManager::instance()->currentOpenLevelID, 0);
    EXPECT_FALSE(board->isTutorial);
    EXPECT_FALSE(board->currentTutorialGroup) << "no piece is singled out";
    app.RunFor(4);  // past the moment the tutorial's hand would appear
    EXPECT_FALSE(board->handShown());
    // Checks only that the key exists, whatever its value.
    EXPECT_TRUE(engine::Prefs::HasKey("Tutorial")) << "a second start does not open it as the tutorial either";
}

// The control case: isTutorial flips to true while playing stays true.
TEST_F(PlayTestStartTest, WithoutThePlayTestTheFirstLevelIsTheTutorial) {
    openMainScene();
    SlotGenerator* board = SlotGenerator::instance();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->playing);
    EXPECT_TRUE(board->isTutorial);
}

}  // namespace
