// The level in play survives the game being closed or killed: what is kept after every landing,
// hint, revive and move, how the map opens it again with its pieces where they were, and when it is
// dropped. A restart is simulated by opening another level and putting the kept text back, so the
// board is rebuilt from nothing but the store.
#include "tests/board/LevelScreenFixture.h"

#include "board/LevelInPlay.h"
#include "progress/Extension.h"

namespace {

// Six one-cell pieces along row 0, as LevelScreenFixture::singles(6) makes them.
std::string sixSingles() {
    std::string groups;
    for (int i = 0; i < 6; ++i)
        groups += std::string(i ? "," : "") + "{\"group_pos_x\":" + std::to_string(-420 + 105 * i) +
                  ",\"group_pos_y\":-330,\"hexagons\":[{\"pos_x\":" + std::to_string(i) + ",\"pos_y\":0}]}";
    return R"({"scale_ratio":1,"picture_size_x":720,"picture_size_y":720,"offset_x":150,"offset_y":150,"groups":[)" +
           groups + "]}";
}

// Three pieces of two cells each, one above the other in columns 0 to 2.
std::string threePairs() {
    std::string groups;
    for (int i = 0; i < 3; ++i)
        groups += std::string(i ? "," : "") + "{\"group_pos_x\":" + std::to_string(-300 + 250 * i) +
                  ",\"group_pos_y\":-330,\"hexagons\":[{\"pos_x\":" + std::to_string(i) +
                  ",\"pos_y\":0},{\"pos_x\":" + std::to_string(i) + ",\"pos_y\":1}]}";
    return R"({"scale_ratio":1,"picture_size_x":720,"picture_size_y":720,"offset_x":150,"offset_y":150,"groups":[)" +
           groups + "]}";
}

}  // namespace

class ResumeTest : public LevelScreenFixture {
protected:
    void writeContent() override {
        const char* headers[] = {R"({"category":"Garden","star_requirement":0})",
                                 R"({"category":"Daily Puzzle","star_requirement":0})"};
        for (int map = 0; map < 2; ++map) {
            const std::string folderName = "Maps/Map " + Extension::ConvertToStt(map, 3);
            write(folderName + "/Map Content.txt", headers[map]);
            for (int l = 0; l < 4; ++l) {
                const std::string levelFolder = folderName + "/Level " + Extension::ConvertToStt(l, 3);
                write(levelFolder + "/level content.txt", map == 0 && l == 2 ? threePairs() : sixSingles());
                std::filesystem::copy_file(std::filesystem::path(MOSIVO_FIXTURES) / "pictures" / "rgba.png",
                                           folder / levelFolder / "picture.png");
            }
        }
    }
    void SetUp() override {
        LevelScreenFixture::SetUp();
        for (int i = 0; i < 10 && !dm->loaded(); ++i) app.Step();
        ASSERT_EQ(dm->mapDatas().size(), 2u);
        dm->GetMapData(0)->setCurrentLevel(2);  // levels 0 to 2 reached
    }
    void openCampaign(int map, int level) {
        gm->SetPlayMode(EGameMode::campaign);
        dm->LoadLevel(map, level);
        app.RunFor(2.3);
    }
    void openDaily(bool even) {
        gm->SetPlayMode(even ? EGameMode::daily_puzzle : EGameMode::daily_challenge);
        dm->LoadDailyLevel(even);
        app.RunFor(2.3);
    }
    std::string kept() const { return engine::Prefs::GetString(LevelInPlay::kKey); }
    bool hasKept() const { return engine::Prefs::HasKey(LevelInPlay::kKey); }
    // The board slots (board order) each piece's cells hold; empty in the tray.
    std::vector<std::vector<int>> occupied() const {
        std::vector<std::vector<int>> out;
        for (PolygonGroup* g : board->groupGenerator->groups) {
            std::vector<int> cells;
            for (PolygonDrag* d : g->drags) {
                auto it = std::find(board->slots.begin(), board->slots.end(), d->equipSlot.get());
                if (it != board->slots.end()) cells.push_back(static_cast<int>(it - board->slots.begin()));
            }
            out.push_back(cells);
        }
        return out;
    }
    // Which board slot (board order) each piece's first cell holds, -1 in the tray.
    std::vector<int> places() const {
        std::vector<int> out;
        for (PolygonGroup* g : board->groupGenerator->groups) {
            auto it = std::find(board->slots.begin(), board->slots.end(), g->drags.front()->equipSlot.get());
            out.push_back(it == board->slots.end() ? -1 : static_cast<int>(it - board->slots.begin()));
        }
        return out;
    }
    // The game is gone and comes back: another level wipes the board, the store keeps `text`.
    void restartWith(const std::string& text) {
        openCampaign(0, 3);
        engine::Prefs::SetString(LevelInPlay::kKey, text);
        errors.clear();
        ASSERT_TRUE(board->ResumeKeptPlay()) << (errors.empty() ? "" : errors[0]);
        app.RunFor(2.3);
    }
};

TEST_F(ResumeTest, ThreePlacedPiecesComeBackOnTheSameSlotsWithTheSameMovesLeft) {
    setRule("limit_move");
    openDaily(false);
    place(piece(0));
    placeAt(piece(2), {4, 0});  // on another piece's place: misplaced pieces are kept as they lie
    place(piece(5));
    const std::vector<int> before = places();
    ASSERT_EQ(std::count(before.begin(), before.end(), -1), 3);
    const int movesLeft = board->movesRemain;
    EXPECT_EQ(movesLeft, 8 - 3);
    const std::string text = kept();

    restartWith(text);
    EXPECT_EQ(gm->lastPlayMode(), EGameMode::daily_challenge);
    EXPECT_EQ(board->data->levelID, 1);
    EXPECT_EQ(places(), before);
    EXPECT_EQ(equippedSlots(), 3);
    EXPECT_EQ(board->movesRemain, movesLeft);
    EXPECT_EQ(counterText(), "Moves: " + std::to_string(movesLeft));
    // Each piece lies over its slot, at board size, and plays on from there: landing it where it
    // lies costs no move, placing the rest wins.
    for (int g : {0, 5}) EXPECT_TRUE(piece(static_cast<size_t>(g))->equipedRight());
    EXPECT_NEAR(piece(0)->drags.front()->GetNode()->Position().x, board->slots[static_cast<size_t>(before[0])]->GetNode()->Position().x, 1e-3);
    place(piece(2));
    for (size_t g : {1u, 3u, 4u}) place(piece(g));
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(hasKept()) << "a won level leaves nothing to resume";
}

TEST_F(ResumeTest, ATimedPlayComesBackWithTheTimeItHadAndItsClockStoodStill) {
    setRule("limit_time");
    openDaily(false);
    place(piece(1));
    app.RunFor(4.5);
    const float left = board->timeRemain;  // 30 s less about 4.8
    const std::string text = kept();
    app.RunFor(10);  // the game lives on after the kill's moment; only the kept text counts

    restartWith(text);
    EXPECT_EQ(board->rule, ERule::limit_time);
    // Kept in whole seconds, cut down; the clock waited for the screen to take touches again.
    EXPECT_LE(board->timeRemain, left) << "never more time than the play had";
    EXPECT_GT(board->timeRemain, left - 1.2f);
    const float resumed = board->timeRemain;
    EXPECT_EQ(counterText(), "Remaining " + std::to_string(static_cast<int>(resumed)) + "s");
    EXPECT_EQ(places()[1], static_cast<int>(1));
    app.RunFor(2);
    EXPECT_NEAR(board->timeRemain, resumed - 2, 0.05f) << "it counts on from there";
}

TEST_F(ResumeTest, AHintsPieceIsKeptInTheFrameItsCoinsAreSpent) {
    openCampaign(0, 1);
    const int coins = dm->coin();
    press(controls->hintBtn);
    app.Step();
    ASSERT_EQ(dm->coin(), coins - 25);
    const std::string text = kept();  // the kill comes while the piece flies
    ASSERT_FALSE(text.empty());
    restartWith(text);
    EXPECT_EQ(equippedSlots(), 1);
    EXPECT_EQ(dm->coin(), coins - 25);
}

TEST_F(ResumeTest, KilledWhileTheLostPanelWaitsItWaitsAgainWithItsRevive) {
    setRule("limit_move");
    openDaily(false);
    for (int i = 0; i < 9; ++i) placeAt(piece(0), {i % 2 == 0 ? 1 : 0, 0});
    app.RunFor(1.5);
    ASSERT_TRUE(lostPanelShown());
    const std::string text = kept();
    restartWith(text);
    app.RunFor(1.5);
    ASSERT_TRUE(lostPanelShown());
    EXPECT_TRUE(board->finished);
    EXPECT_EQ(lostOffer(), "+4 moves");
    press(controls->reviveBtn);
    EXPECT_EQ(board->movesRemain, 4);
    EXPECT_FALSE(board->finished);
}

TEST_F(ResumeTest, ARestartKeepsThePlayWithEveryPieceInTheTrayAndItsLimitsAsTheyWere) {
    // Dropping the kept play on a restart would let a kill hand out fresh moves; it is kept instead,
    // as the player sees it: every piece back in the tray, moves and revive unchanged.
    setRule("limit_move");
    openDaily(false);
    place(piece(0));
    place(piece(1));
    press(controls->restartBtn);
    app.RunFor(0.5);
    const int movesLeft = board->movesRemain;
    EXPECT_EQ(movesLeft, 8 - 2);
    restartWith(kept());
    EXPECT_EQ(equippedSlots(), 0);
    EXPECT_EQ(board->movesRemain, movesLeft);
}

TEST_F(ResumeTest, LeavingWithBackOrCloseOrReplayingLeavesNothingToResume) {
    openCampaign(0, 1);
    place(piece(0));
    ASSERT_TRUE(hasKept());
    press(controls->backBtn);
    app.RunFor(1);
    EXPECT_FALSE(hasKept());

    setRule("limit_move");
    openDaily(false);
    place(piece(0));
    ASSERT_TRUE(hasKept());
    press(controls->backBtn);  // outside the campaign back is close
    app.RunFor(1);
    EXPECT_FALSE(hasKept());
    EXPECT_FALSE(board->ResumeKeptPlay());
}

TEST_F(ResumeTest, AKeptPlayThatNoLongerFitsIsDroppedWithOneLine) {
    openCampaign(0, 1);
    place(piece(0));
    const std::string good = kept();
    auto swap = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"map\":0,"},
        {"a level not reached yet", swap("\"level\":1", "\"level\":3")},
        {"a mode that does not exist", swap("\"mode\":0", "\"mode\":7")},
        {"another level's content", swap("\"fingerprint\":\"", "\"fingerprint\":\"1")},
        {"a piece count of another level", swap("\"pieces\":[", "\"pieces\":[-1,")},
        {"a slot off the board", swap("\"pieces\":[0", "\"pieces\":[77")},
        {"cells that are not its piece's", swap("\"cells\":[[0]", "\"cells\":[[0,1]")},
        {"a cell off the board", swap("\"cells\":[[0]", "\"cells\":[[77]")},
        {"two pieces on one slot", [&] {
             std::string text = swap("\"pieces\":[0,-1", "\"pieces\":[0,0");
             const std::string from = "\"cells\":[[0],[]";
             return text.replace(text.find(from), from.size(), "\"cells\":[[0],[0]");
         }()},
        {"moves beyond the limit", swap("\"moves_remain\":0", "\"moves_remain\":5")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        openCampaign(0, 2);
        engine::Prefs::SetString(LevelInPlay::kKey, text);
        errors.clear();
        EXPECT_FALSE(board->ResumeKeptPlay());
        EXPECT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front()) << (errors.size() > 1 ? errors[1] : "");
        EXPECT_FALSE(hasKept());
    }
}

TEST_F(ResumeTest, KilledBetweenTheLastPiecesLandingAndItsWinCheckTheLevelIsWonOnResume) {
    // The hint places the last piece; the kill comes before the win is checked. The board comes
    // back full: it must be won, not left full and waiting for a move that cannot come.
    openCampaign(0, 1);
    for (size_t g = 0; g < 5; ++g) place(piece(g));
    ASSERT_FALSE(board->win);
    const int coins = dm->coin();
    press(controls->hintBtn);
    app.Step();
    ASSERT_EQ(dm->coin(), coins - 25);
    const std::string text = kept();
    ASSERT_FALSE(text.empty());
    restartWith(text);
    EXPECT_EQ(equippedSlots(), 6);
    EXPECT_TRUE(board->win);
    EXPECT_FALSE(hasKept());
}

TEST_F(ResumeTest, KilledInTheHintsWindowAPieceOfSeveralCellsComesBackOnTheSlotsItsCellsHeld) {
    // A landing, then a hint; the kill comes while the hint's piece flies, before its win check.
    openCampaign(0, 2);
    place(piece(1));
    const int coins = dm->coin();
    press(controls->hintBtn);
    app.Step();
    ASSERT_EQ(dm->coin(), coins - 25);
    const auto before = occupied();
    ASSERT_EQ(std::count_if(before.begin(), before.end(), [](const auto& c) { return c.size() == 2; }), 2);
    const std::string text = kept();
    std::string reason;
    const auto state = LevelInPlay::Parse(text, reason);
    ASSERT_TRUE(state.has_value()) << reason;
    EXPECT_EQ(state->cells, before) << "every cell's slot is kept, not only the first";

    restartWith(text);
    EXPECT_EQ(occupied(), before);
    EXPECT_EQ(equippedSlots(), 4);
    EXPECT_EQ(dm->coin(), coins - 25) << "the hint's coins bought its piece, once";
    for (size_t g = 0; g < 3; ++g)
        if (!before[g].empty()) {
            EXPECT_TRUE(piece(g)->equipedRight()) << g;
        }
    for (size_t g = 0; g < 3; ++g)
        if (before[g].empty()) place(piece(g));
    EXPECT_TRUE(board->win);
    EXPECT_EQ(dm->coin(), coins - 25);
}

TEST_F(ResumeTest, ATutorialStoppedAfterItsFirstPieceTeachesTheNextOneWhenItComesBack) {
    openCampaign(0, 0);
    ASSERT_TRUE(board->isTutorial);
    ASSERT_EQ(board->currentTutorialGroup.get(), piece(0));
    place(piece(0));
    app.RunFor(0.2);
    ASSERT_EQ(board->currentTutorialGroup.get(), piece(1));
    restartWith(kept());
    ASSERT_TRUE(board->isTutorial);
    EXPECT_EQ(equippedSlots(), 1);
    // The piece already on its place is not taught again: that would leave only it movable.
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(1));
    place(piece(1));
    EXPECT_TRUE(piece(1)->equipedRight());
}
