// A player's own puzzle on the level screen, opened through the store's entry point as the "My
// puzzles" screens open it: at once, without a limit of moves or time, the hint as in any level, a
// win that gives no star or coin and marks the puzzle finished, and a play that comes back after the
// game is killed, kept under keys of its own.
#include "tests/board/LevelScreenFixture.h"

#include "board/LevelInPlay.h"
#include "progress/OwnPuzzles.h"
#include "tests/progress/PhotoFiles.h"

class OwnPuzzlePlayTest : public LevelScreenFixture {
protected:
    void SetUp() override {
        LevelScreenFixture::SetUp();
        puzzles = OwnPuzzles::ForDataFolder();  // the fixture's data folder, set up just now
        const auto photo = photofiles::VariedJpeg(640, 480);
        OwnPuzzleDraft draft = OwnPuzzles::Open(photo.data(), photo.size());
        ASSERT_TRUE(draft.ok()) << draft.error;
        const OwnPuzzleResult made = puzzles.Make(draft, {}, 6);
        ASSERT_TRUE(made.ok()) << made.error;
        id = made.id;
    }
    void play() {
        ASSERT_TRUE(puzzles.Play(id));
        app.RunFor(2.3);
    }
    int placed() const {
        int n = 0;
        for (PolygonGroup* g : board->groupGenerator->groups) n += g->equiped() ? 1 : 0;
        return n;
    }
    void placeTheRest() {
        for (PolygonGroup* g : board->groupGenerator->groups)
            if (!g->equiped()) place(g);
    }

    OwnPuzzles puzzles{std::filesystem::path()};
    std::string id;
};

TEST_F(OwnPuzzlePlayTest, APuzzleOpensAtOnceWithoutLimitsAndItsWinGivesNothingButFinished) {
    dm->setCoin(100);
    const int stars = dm->star();
    play();
    EXPECT_TRUE(board->playing);
    EXPECT_EQ(gm->lastPlayMode(), EGameMode::own_puzzle);
    EXPECT_EQ(board->rule, ERule::normal);
    EXPECT_FALSE(counterShown());
    EXPECT_EQ(board->contentText->GetText(), "My puzzles");
    ASSERT_EQ(board->groupGenerator->groups.size(), 6u);
    EXPECT_FALSE(board->isTutorial);
    EXPECT_EQ(puzzles.State(id), EOwnPuzzleState::fresh);

    // The hint places a piece for its 25 coins, as anywhere.
    press(controls->hintBtn);
    app.RunFor(2);
    EXPECT_EQ(placed(), 1);
    EXPECT_EQ(dm->coin(), 100 - 25);
    EXPECT_EQ(puzzles.State(id), EOwnPuzzleState::started);

    placeTheRest();
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(board->getReward);
    EXPECT_EQ(puzzles.State(id), EOwnPuzzleState::finished);
    EXPECT_FALSE(engine::Prefs::HasKey(OwnPuzzles::kInPlayKey)) << "a won puzzle leaves nothing to resume";
    app.RunFor(6);
    EXPECT_EQ(dm->star(), stars);
    EXPECT_EQ(dm->coin(), 100 - 25);
    EXPECT_FALSE(board->coinCollect.node()->ActiveSelf());
    EXPECT_TRUE(board->finishBtns.node()->ActiveSelf());
    EXPECT_FALSE(engine::Prefs::HasKey(LevelInPlay::kKey)) << "nothing of it is kept as a campaign level";
    const auto list = puzzles.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, EOwnPuzzleState::finished);
    EXPECT_FLOAT_EQ(list[0].progress, 1);
}

TEST_F(OwnPuzzlePlayTest, APuzzleInPlayComesBackAfterAKillAndIsFinishedWhenWon) {
    play();
    place(piece(0));
    place(piece(3));
    ASSERT_EQ(placed(), 2);
    ASSERT_TRUE(engine::Prefs::HasKey(OwnPuzzles::kInPlayKey));
    EXPECT_FALSE(engine::Prefs::HasKey(LevelInPlay::kKey));
    const std::string kept = engine::Prefs::GetString(OwnPuzzles::kInPlayKey);
    EXPECT_FLOAT_EQ(puzzles.List()[0].progress, 2.0f / 6);

    // The game is gone and comes back: another level wipes the board, the store keeps the text.
    open(singles(3));
    EXPECT_FALSE(engine::Prefs::HasKey(OwnPuzzles::kInPlayKey));
    engine::Prefs::SetString(OwnPuzzles::kInPlayKey, kept);
    ASSERT_TRUE(board->ResumeKeptPlay()) << (errors.empty() ? "" : errors.front());
    app.RunFor(2.3);
    EXPECT_EQ(gm->lastPlayMode(), EGameMode::own_puzzle);
    ASSERT_EQ(board->groupGenerator->groups.size(), 6u);
    EXPECT_TRUE(piece(0)->equipedRight());
    EXPECT_TRUE(piece(3)->equipedRight());
    EXPECT_EQ(placed(), 2);
    // The pieces on the board leave no outline in the tray, as after their landing.
    EXPECT_FLOAT_EQ(piece(0)->slotParent->Alpha(), 0);
    EXPECT_FLOAT_EQ(piece(1)->slotParent->Alpha(), 1);
    placeTheRest();
    EXPECT_TRUE(board->win);
    EXPECT_EQ(puzzles.State(id), EOwnPuzzleState::finished);

    // A kept play that names no puzzle of the store (or a path) is dropped, and nothing opens.
    for (const std::string& puzzle : {std::string("../../../etc/xx"), std::string("00000000000000ff")}) {
        SCOPED_TRACE(puzzle);
        std::string text = kept;
        text.replace(text.find(id), id.size(), puzzle);
        open(singles(3));
        engine::Prefs::SetString(OwnPuzzles::kInPlayKey, text);
        EXPECT_FALSE(board->ResumeKeptPlay());
        EXPECT_FALSE(engine::Prefs::HasKey(OwnPuzzles::kInPlayKey));
        EXPECT_EQ(gm->lastPlayMode(), EGameMode::campaign);
    }
}
