// Pieces and the tray: the picture window of a cell, pieces reused from the pool, the piece a hint
// chooses, and levels that are damaged in the ways a content file can be.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelScreenFixture.h"
#include "board/GroupGenerator.h"

namespace {

const char* const kEdges[] = {"topRight", "lowerRight", "lower", "lowerLeft", "topLeft", "top"};

int hiddenEdges(const PolygonDrag& cell) {
    int n = 0;
    for (const char* name : kEdges) n += cell.edge->Find(name)->ActiveSelf() ? 0 : 1;
    return n;
}

}  // namespace

class PieceTrayTest : public LevelScreenFixture {};

TEST_F(PieceTrayTest, ACellShowsThePartOfThePictureUnderIt) {
    struct Case {
        const char* name;
        PosID cell;
        Vector2Int offset;
        float scale;
        Vector2Int pictureSize;
        engine::RectF window;
    };
    const Case cases[] = {
        {"cell at the picture's centre", {0, 0}, {0, 0}, 1, {720, 720}, {0.5f, 0.5f, 100.0f / 720, 86.0f / 720}},
        // (75, 43) lower-left corner: left (75 + 360) / 720, bottom (43 + 360) / 720.
        {"odd column, raised half a cell", {1, 0}, {0, 0}, 1, {720, 720}, {435.0f / 720, 403.0f / 720, 100.0f / 720, 86.0f / 720}},
        // ((0, 0) - (100, 86)) x 0.5 = (-50, -43); the window halves with the cell.
        {"offset and half size", {0, 0}, {100, 86}, 0.5f, {400, 300}, {150.0f / 400, 107.0f / 300, 50.0f / 400, 43.0f / 300}},
        {"no picture size: the whole picture", {2, 1}, {0, 0}, 1, {0, 0}, {0, 0, 1, 1}},
    };
    PolygonDrag* cell = board->groupGenerator->originGroup->originDrag.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->SetData(c.cell, {static_cast<float>(c.offset.x), static_cast<float>(c.offset.y)}, c.scale, c.pictureSize,
                      picture);
        engine::RectF uv = cell->TextureWindow();
        EXPECT_NEAR(uv.x, c.window.x, 1e-5f);
        EXPECT_NEAR(uv.y, c.window.y, 1e-5f);
        EXPECT_NEAR(uv.width, c.window.width, 1e-5f);
        EXPECT_NEAR(uv.height, c.window.height, 1e-5f);
        EXPECT_EQ(cell->contentImage->GetTexture(), picture);
        // The picture fills the cell exactly, or the windows of neighbours would not join up.
        EXPECT_EQ(cell->maskImage->RectSize(), cell->GetNode()->RectSize());
    }
}

TEST_F(PieceTrayTest, AShorterLevelReusesPiecesInPoolOrderAndLeavesTheRestHidden) {
    LevelData big = makeLevel({{{{0, 0}, {1, 0}, {1, 1}}, {-300, -300}}, {{{2, 0}}, {0, -300}}, {{{3, 0}}, {300, -300}}});
    open(big);
    PolygonGroup* first = piece(0);
    place(first);  // it leaves the tray at scale 2, with its inner borders hidden
    ASSERT_TRUE(first->equiped());
    ASSERT_GT(hiddenEdges(*first->drags[0]), 0);
    const auto pool = board->groupGenerator->groupsPool;

    LevelData small = makeLevel({{{{5, 5}}, {100, -200}}});
    open(small);
    ASSERT_EQ(board->groupGenerator->groups.size(), 1u);
    EXPECT_EQ(piece(0), first);
    EXPECT_EQ(board->groupGenerator->groupsPool, pool);  // nothing new was made
    for (size_t i = 1; i < pool.size(); ++i) EXPECT_FALSE(pool[i]->GetNode()->ActiveSelf());
    EXPECT_EQ(first->dragParent->LocalScale(), (engine::Vector2{1, 1}));
    EXPECT_EQ(first->dragParent->LocalPosition(), (engine::Vector2{0, 0}));
    ASSERT_EQ(first->drags.size(), 1u);
    EXPECT_EQ(hiddenEdges(*first->drags[0]), 0);  // a one-cell piece shows all six edges
    EXPECT_FALSE(first->equiped());
    EXPECT_EQ(first->lastEquipPos, (PosID{-1, -1}));
    int shownCells = 0;
    for (PolygonDrag* d : first->dragsPool) shownCells += d->GetNode()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shownCells, 1);
}

// Cells and pieces left hidden in their pools must not keep an earlier level's picture decoded.
TEST_F(PieceTrayTest, HiddenPooledCellsLetGoOfTheLastLevelsPicture) {
    LevelData big = makeLevel({{{{0, 0}, {1, 0}, {1, 1}}, {-300, -300}}, {{{2, 0}}, {0, -300}}, {{{3, 0}}, {300, -300}}});
    open(big);
    std::weak_ptr<engine::Texture> earlier = picture;
    picture = std::make_shared<engine::Texture>(720, 720);  // the next level's picture
    LevelData small = makeLevel({{{{5, 5}}, {100, -200}}});
    open(small);
    app.RunFor(1);
    EXPECT_TRUE(earlier.expired()) << "the last level's picture is still held";
    EXPECT_EQ(piece(0)->drags.front()->contentImage->GetTexture(), picture) << "the cell in use shows the new one";
}

// Nothing on the other screens holds the picture of the level left behind: neither the finished
// picture, nor the cells on the board and in the tray, nor the eye button's overlay.
TEST_F(PieceTrayTest, LeavingTheLevelScreenLetsGoOfItsPicture) {
    const struct {
        const char* name;
        EGameMode mode;
    } cases[] = {{"campaign: back to the map", EGameMode::campaign},
                 {"daily challenge: back closes", EGameMode::daily_challenge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picture = std::make_shared<engine::Texture>(720, 720);
        open(singles(3), c.mode);
        place(piece(0));
        events->InjectTap(0, *engine::Raycaster::RectPointToScreen(controls->peekBtn->GetNode()));
        app.RunFor(0.2);
        ASSERT_TRUE(piece(0)->equiped());
        std::weak_ptr<engine::Texture> shown = picture;
        picture.reset();
        press(controls->backBtn);
        app.RunFor(3);
        EXPECT_FALSE(board->panel->ActiveSelf());
        EXPECT_TRUE(shown.expired()) << "the picture of the level left is still held";
    }
}

TEST_F(PieceTrayTest, APieceWithoutCellsIsLeftOutAndLoggedOnce) {
    LevelData level = makeLevel({{{{0, 0}}, {-200, -300}}, {{}, {0, -300}}, {{{1, 0}}, {200, -300}}}, 2, 7);
    open(level);
    ASSERT_EQ(board->groupGenerator->groups.size(), 2u);
    EXPECT_EQ(board->slots.size(), 2u);
    open(level);  // a replay of the same file says nothing new
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Maps/Map 002/Level 007/level content"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("piece 1"), std::string::npos) << errors[0];
    // The rest of the level plays and wins.
    place(piece(0));
    place(piece(1));
    EXPECT_TRUE(board->win);
}

TEST_F(PieceTrayTest, TheHintPieceComesFromThePiecesOffTheirPlaceAfterTheMisplacedGoBack) {
    // Two one-cell pieces; a piece of the same shape fits the other's place.
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {200, -300}}}));
    GroupGenerator* tray = board->groupGenerator.get();

    place(piece(0));
    EXPECT_EQ(tray->GetHint(), piece(1));  // the only piece still in the tray

    place(piece(1));
    ASSERT_TRUE(piece(0)->equipedRight() && piece(1)->equipedRight());
    EXPECT_FALSE(tray->HasHint());
    EXPECT_EQ(tray->GetHint(), nullptr);  // everything right: none, and nothing moves
    EXPECT_TRUE(piece(0)->equiped() && piece(1)->equiped());

    // Swap them: both on the board, both misplaced.
    open(makeLevel({{{{0, 0}}, {-200, -300}}, {{{2, 0}}, {200, -300}}}));
    placeAt(piece(0), {2, 0});
    placeAt(piece(1), {0, 0});
    ASSERT_TRUE(piece(0)->equiped() && !piece(0)->equipedRight());
    EXPECT_TRUE(tray->HasHint());
    PolygonGroup* chosen = tray->GetHint();  // both go back first, then one of them is chosen
    EXPECT_TRUE(chosen == piece(0) || chosen == piece(1));
    EXPECT_FALSE(piece(0)->equiped());
    EXPECT_FALSE(piece(1)->equiped());
}

TEST_F(PieceTrayTest, DamagedLevelsNeverCrash) {
    struct Case {
        const char* name;
        LevelData level;
        bool texture;
    };
    std::vector<Case> cases;
    cases.push_back({"two cells on one place, one piece", makeLevel({{{{0, 0}, {0, 0}}, {-200, -300}}}), true});
    cases.push_back({"two pieces on one place", makeLevel({{{{1, 1}}, {-200, -300}}, {{{1, 1}}, {200, -300}}}), true});
    cases.push_back({"no pieces", makeLevel({}), true});
    cases.push_back({"not JSON", LevelData("this is not a level", 1, 0, "Maps/Map 001/Level 000/level content"), true});
    cases.push_back({"no picture", singles(2), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->SetPlayMode(EGameMode::campaign);
        board->Generate(c.level, c.texture ? picture : nullptr, "Test", 3, 1);
        app.RunFor(2.3);
        for (PolygonGroup* g : board->groupGenerator->groups) {
            place(g);
            dropInTray(g);
            place(g);
        }
        board->_Hint();
        board->_Restart();
        app.RunFor(3);
        EXPECT_TRUE(board->playing);
        if (!c.texture) {
            EXPECT_TRUE(board->win);
            EXPECT_FALSE(board->picture->GetNode()->ActiveSelf());  // no white sheet where the picture was
        }
    }
}
