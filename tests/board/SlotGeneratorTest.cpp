// Building the board: slots in board order, inner borders hidden between neighbours, and the pool
// of slots reused from one level to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardPrefabs.h"
#include "board/PolygonDrag.h"
#include "board/SlotGenerator.h"
#include "engine/core/Application.h"
#include "tests/board/SlotEdges.h"
#include "engine/core/Log.h"

namespace {


// Builds boards with SlotGenerator from levels made in memory and inspects the slots that come
// out. This helper turns lists of cells, one list per piece, into a LevelData; the fixture wires a
// generator to a prefab and a hidden template; BuildBoard then fills slots in level order from
// slotsPool and hides the borders between neighbours. Tests that build several boards do so on one
// generator, so leftovers of an earlier level would show up in a later one. The expected borders
// come from hand-written tables or from measuring every pair of cells.
LevelData makeLevel(std::vector<std::vector<PosID>> pieces, float scale = 1, Vector2Int offset = {}) {
    LevelData level;
    level.scaleRatio = scale;
    level.posOffset = offset;
    level.pictureSize = {720, 720};
    for (auto& cells : pieces) {
        std::vector<PolygonData> polygons;
        for (PosID id : cells) polygons.emplace_back(id);
        level.groupDatas.emplace_back(engine::Vector2{}, std::move(polygons));
    }
    return level;
}

class SlotGeneratorTest : public ::testing::Test {
protected:
    // BuildBoard needs this wiring first; the last test shows that a generator without it refuses
    // to build.
    void SetUp() override {
        generator->slotPrefab = MakeSlotPrefab();
        // The template sits under the board node, and the copies are expected under that same
        // parent.
        generator->originSlot = generator->slotPrefab.Instantiate<PolygonSlot>(board);
        // The template is not a cell of any level, so it stays hidden while its copies are shown.
        generator->originSlot->GetNode()->SetActive(false);
    }

    // The scene needs the app, and both nodes need the scene, so the order of these members
    // matters.
    engine::Application app;
    engine::Scene* scene = app.CreateScene("test");
    engine::Node* board = scene->CreateNode("Board");
    SlotGenerator* generator = scene->CreateNode("SlotGenerator")->AddComponent<SlotGenerator>();
};

}  // namespace

TEST_F(SlotGeneratorTest, NeighboursHideTheBordersBetweenThem) {
    using Hidden = std::map<std::string, std::vector<std::string>>;  // "x,y" -> hidden edges
    struct Case {
        const char* name;
        std::vector<std::vector<PosID>> pieces;
        float scale;
        // A cell that is not listed here must show all six borders.
        Hidden hidden;
    };
    // Borders vanish between pieces just as within one. In the odd then even row {1, 0} lies at
    // (75, 43) and {2, 0} at (150, 0), so the second is to the lower right of the first. The ring
    // closes {2, 1} in from all six sides and leaves it no border at all.
    const std::vector<Case> cases = {
        {"single cell", {{{0, 0}}}, 1, {}},
        {"even then odd column", {{{0, 0}, {1, 0}}}, 1, {{"0,0", {"topRight"}}, {"1,0", {"lowerLeft"}}}},
        {"odd then even column", {{{1, 0}}, {{2, 0}}}, 1, {{"1,0", {"lowerRight"}}, {"2,0", {"topLeft"}}}},
        {"same column upwards", {{{0, 0}, {0, 1}}}, 1, {{"0,0", {"top"}}, {"0,1", {"lower"}}}},
        // The pair seen the other way round points straight down: 180 degrees, not -180.
        {"same column downwards", {{{0, 1}}, {{0, 0}}}, 1, {{"0,0", {"top"}}, {"0,1", {"lower"}}}},
        {"two columns apart", {{{0, 0}, {2, 0}}}, 1, {}},
        {"ring round a cell, half size",
         {{{2, 1}, {2, 2}}, {{1, 1}, {1, 0}}, {{2, 0}, {3, 0}, {3, 1}}},
         0.5f,
         {{"2,1", {"topRight", "lowerRight", "lower", "lowerLeft", "topLeft", "top"}},
          {"2,2", {"lowerRight", "lower", "lowerLeft"}},
          {"1,1", {"topRight", "lowerRight", "lower"}},
          {"1,0", {"topRight", "lowerRight", "top"}},
          {"2,0", {"topRight", "topLeft", "top"}},
          {"3,0", {"lowerLeft", "topLeft", "top"}},
          {"3,1", {"lower", "lowerLeft", "topLeft"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData level = makeLevel(c.pieces, c.scale);
        ASSERT_TRUE(generator->BuildBoard(level));
        // The generator points at the caller's level and makes no copy, so the level has to live
        // for as long as data is read.
        EXPECT_EQ(generator->data, &level);
        for (PolygonSlot* slot : generator->slots) {
            std::string key = std::to_string(slot->GetPosID().x) + "," + std::to_string(slot->GetPosID().y);
            auto it = c.hidden.find(key);
            EXPECT_EQ(hiddenEdges(*slot), it == c.hidden.end() ? std::vector<std::string>{} : it->second)
                << "cell " << key;
        }
    }
}

// Large, holed, scattered and duplicated boards built one after another on the same pool: every slot
// shows exactly the borders that face no cell, as found by measuring every pair of cells.
TEST_F(SlotGeneratorTest, EveryBoardShapeHidesExactlyTheBordersBetweenNeighbours) {
    // Lists the kept cells column by column and cuts them into pieces of at most seven: the full
    // 40 x 40 grid gives 228 pieces of seven and a last one of four.
    auto grid = [](int x0, int y0, int columns, int rows, auto keep) {
        std::vector<std::vector<PosID>> pieces{{}};
        for (int x = x0; x < x0 + columns; ++x)
            for (int y = y0; y < y0 + rows; ++y) {
                if (!keep(x, y)) continue;
                // A new piece is opened when the next cell needs it, so a full last piece is not
                // followed by an empty one.
                if (pieces.back().size() == 7) pieces.emplace_back();
                pieces.back().push_back({x, y});
            }
        return pieces;
    };
    auto all = [](int, int) { return true; };
    struct Case {
        const char* name;
        std::vector<std::vector<PosID>> pieces;
        float scale;
    };
    // The order exercises the pool: 1600 slots, later just 13, then 1600 again and finally 117.
    // The far apart places span billions of columns and rows, so a table covering the whole range
    // could not be held in memory. The doubled {3, 3} must get two slots.
    const std::vector<Case> cases = {
        {"full 40 x 40", grid(0, 0, 40, 40, all), 1},
        {"holed, negative places", grid(-15, -11, 31, 23, [](int x, int y) { return (x * 7 + y * 13) % 5 != 0; }), 1},
        {"far apart clusters and a doubled cell",
         {{{0, 0}, {1, 0}, {1, 1}},
          {{5000, 3}, {5001, 3}, {5000, 4}},
          {{-7001, -9000}, {-7000, -9000}, {-7000, -9001}},
          {{2000000000, -2000000000}},
          {{3, 3}, {3, 3}, {3, 4}}},
         1},
        {"full 40 x 40 again", grid(0, 0, 40, 40, all), 1},
        {"half size, odd start", grid(-3, 5, 13, 9, all), 0.5f},
    };
    // Directions in steps of 60 degrees counter-clockwise from up, and the border facing each.
    const char* const facing[] = {"top", "topLeft", "lowerLeft", "lower", "lowerRight", "topRight"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData level = makeLevel(c.pieces, c.scale);
        ASSERT_TRUE(generator->BuildBoard(level));
        std::vector<PosID> cells;
        for (const auto& piece : c.pieces) cells.insert(cells.end(), piece.begin(), piece.end());
        ASSERT_EQ(generator->slots.size(), cells.size());
        // Unscaled hex-grid places; the scale shrinks places and reach alike.
        auto place = [](PosID p) {
            return engine::Vector2{75.0f * static_cast<float>(p.x),
                                   86.0f * static_cast<float>(p.y) + (p.x % 2 != 0 ? 43.0f : 0.0f)};
        };
        // Indexed by cell, then by direction in the order of the facing table above.
        std::vector<std::vector<bool>> hidden(cells.size(), std::vector<bool>(6, false));
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const engine::Vector2 d = place(cells[j]) - place(cells[i]);
                // Neighbours are 86 or about 86.5 apart and the next nearest cells about 149, so
                // one cell width tells them apart.
                if (d.Length() >= 100) continue;
                // Counter-clockwise from up, hence the negated x. From {0, 0} to {1, 0} the
                // difference is (75, 43), which gives -60.17 degrees, step -1 and k = 5, topRight.
                // Two cells on one place have a zero difference, which counts as straight up: the
                // first loses its top border and the second its lower one.
                const double degrees = std::atan2(-d.x, d.y) * 180 / 3.14159265358979;
                // Steps run from -3 to 3; adding 6 before the remainder keeps the index from going
                // negative and makes -180 and 180 the same direction.
                const int step = static_cast<int>(std::lround(degrees / 60)), k = (step + 6) % 6;
                if (std::fabs(degrees - step * 60) >= 5) continue;
                hidden[i][k] = true;
                // The other cell loses the opposite border, three steps round: topRight (5) pairs
                // with lowerLeft (2).
                hidden[j][(k + 3) % 6] = true;
            }
        size_t hiddenCount = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            PolygonSlot* slot = generator->slots[i];
            ASSERT_EQ(slot->GetPosID(), cells[i]);
            EXPECT_TRUE(slot->GetNode()->ActiveInHierarchy());
            std::vector<std::string> want;
            // Walks the names in the order hiddenEdges reports them, since the two lists are
            // compared as they stand and the facing table is ordered differently.
            for (const char* name : {"topRight", "lowerRight", "lower", "lowerLeft", "topLeft", "top"})
                for (int k = 0; k < 6; ++k)
                    if (hidden[i][k] && std::string(facing[k]) == name) want.push_back(name);
            EXPECT_EQ(hiddenEdges(*slot), want) << "cell " << cells[i].x << "," << cells[i].y;
            // Adds up the expected borders, so the formula below is a check on the measurement
            // itself.
            hiddenCount += want.size();
        }
        // Each slot is a distinct pooled copy; those left over are hidden.
        std::set<PolygonSlot*> distinct(generator->slots.begin(), generator->slots.end());
        // No slot may serve two cells, not even two cells on the same place.
        EXPECT_EQ(distinct.size(), cells.size());
        for (PolygonSlot* slot : generator->slotsPool)
            EXPECT_EQ(slot->GetNode()->ActiveSelf(), distinct.count(slot) == 1);
        // Matches both full boards by the start of their name. Each pair hides two borders: 1560 +
        // 3081 = 4641 pairs make 9282.
        if (std::string(c.name).rfind("full 40", 0) == 0) {
            // A full board of C columns and R rows has C(R - 1) + (C - 1)(2R - 1) neighbour pairs.
            EXPECT_EQ(hiddenCount, 2u * (40 * 39 + 39 * 79));
        }
    }
}

TEST_F(SlotGeneratorTest, SlotsFollowPiecesThenCellsInFileOrder) {
    // Neither the pieces nor their cells are sorted by place, so a generator that sorted them
    // would be caught.
    LevelData level = makeLevel({{{4, 4}, {3, 4}}, {{0, 0}}, {{1, 2}, {1, 1}, {2, 1}}});
    ASSERT_TRUE(generator->BuildBoard(level));
    std::vector<PosID> order;
    for (PolygonSlot* slot : generator->slots) order.push_back(slot->GetPosID());
    EXPECT_EQ(order, (std::vector<PosID>{{4, 4}, {3, 4}, {0, 0}, {1, 2}, {1, 1}, {2, 1}}));
    for (PolygonSlot* slot : generator->slots) {
        EXPECT_EQ(slot->GetNode()->Parent(), board);
        EXPECT_TRUE(slot->GetNode()->ActiveInHierarchy());
        EXPECT_NE(slot, generator->originSlot.get());
    }
    EXPECT_FALSE(generator->originSlot->GetNode()->ActiveSelf());
}

TEST_F(SlotGeneratorTest, HalfScaleHalvesPlacesAndSizesButKeepsTheOutline) {
    const std::vector<std::vector<PosID>> pieces{{{0, 0}, {1, 0}, {1, 1}}, {{2, 0}, {-1, 0}}};
    LevelData full = makeLevel(pieces, 1, {56, 75});
    LevelData half = makeLevel(pieces, 0.5f, {56, 75});
    ASSERT_TRUE(generator->BuildBoard(full));
    // Places and outlines are copied out because the second build writes over the same pooled
    // slots.
    std::vector<engine::Vector2> places;
    std::vector<std::vector<std::string>> outline;
    for (PolygonSlot* slot : generator->slots) {
        places.push_back(slot->GetLocalPos());
        outline.push_back(hiddenEdges(*slot));
    }
    ASSERT_TRUE(generator->BuildBoard(half));
    ASSERT_EQ(generator->slots.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        PolygonSlot* slot = generator->slots[i];
        EXPECT_NEAR(slot->GetLocalPos().x, places[i].x * 0.5f, 1e-3) << i;
        EXPECT_NEAR(slot->GetLocalPos().y, places[i].y * 0.5f, 1e-3) << i;
        EXPECT_EQ(slot->GetNode()->RectSize(), (engine::Vector2{50, 43}));
        // Distances and reach shrink together, 86 to 43 and 100 to 50, so the same pairs stay
        // neighbours.
        EXPECT_EQ(hiddenEdges(*slot), outline[i]) << i;
    }
    EXPECT_EQ(half.pictureSize, full.pictureSize);
}

TEST_F(SlotGeneratorTest, SmallerBoardReusesFirstPooledSlotsAndHidesTheRest) {
    LevelData large = makeLevel({{{0, 0}, {1, 0}, {0, 1}}, {{2, 0}, {2, 1}}});
    ASSERT_TRUE(generator->BuildBoard(large));
    // A copy of the list, to compare with the pool after the next build.
    std::vector<PolygonSlot*> pool = generator->slotsPool;
    ASSERT_EQ(pool.size(), 5u);
    auto* drag = board->AddChild("Cell")->AddComponent<PolygonDrag>();
    drag->posID = {0, 0};
    // Leaves an occupant and a tutorial mark on every slot, so anything the next build fails to
    // clear is visible.
    for (PolygonSlot* slot : generator->slots) {
        slot->Equip(drag);
        slot->ViewTutorial(true);
    }

    // Two columns apart and so not neighbours: any border still hidden on these slots must be left
    // over from the large board, where {0, 0} and {1, 0} touched.
    LevelData small = makeLevel({{{5, 5}}, {{7, 5}}});
    ASSERT_TRUE(generator->BuildBoard(small));
    EXPECT_EQ(generator->slotsPool, pool);  // nothing new was made
    ASSERT_EQ(generator->slots.size(), 2u);
    EXPECT_EQ(generator->slots[0], pool[0]);
    EXPECT_EQ(generator->slots[1], pool[1]);
    for (size_t i = 0; i < pool.size(); ++i) {
        PolygonSlot* slot = pool[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(slot->GetNode()->ActiveSelf(), i < 2);
        // Holds for the three unused slots as well; they must not keep a piece of the previous
        // level.
        EXPECT_FALSE(slot->IsEquiped());
        EXPECT_EQ(slot->GetEquipDrag(), nullptr);
        EXPECT_FALSE(slot->tutorialObj->ActiveSelf());
    }
    // The reused slots lost the borders hidden for the previous level.
    EXPECT_TRUE(hiddenEdges(*pool[0]).empty());
    EXPECT_TRUE(hiddenEdges(*pool[1]).empty());

    // A larger board again takes the hidden ones in pool order before making new copies.
    ASSERT_TRUE(generator->BuildBoard(makeLevel({{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}})));
    // Six cells on a pool of five: one new copy is made, and the five old slots come first.
    ASSERT_EQ(generator->slotsPool.size(), 6u);
    for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(generator->slots[i], pool[i]);
}

TEST_F(SlotGeneratorTest, CopiesTakeTheTemplatesSize) {
    // Twice the prefab's size, so a generator that used the prefab's or a fixed size would give
    // other places.
    generator->originSlot->normalSize = {200, 172};
    LevelData level = makeLevel({{{1, 0}, {2, 0}}});
    ASSERT_TRUE(generator->BuildBoard(level));
    PolygonSlot* slot = generator->slots[0];
    EXPECT_EQ(slot->normalSize, (engine::Vector2{200, 172}));
    // Three quarters of the width gives x = 150, and half the height raises the odd column by 86.
    // The neighbour at (300, 0) is about 173 away: inside a reach of 200, but outside the 100 of a
    // normal cell.
    EXPECT_EQ(slot->GetLocalPos(), (engine::Vector2{150, 86}));
    // Neighbour reach follows the template width too.
    EXPECT_EQ(hiddenEdges(*slot), std::vector<std::string>{"lowerRight"});
}

TEST_F(SlotGeneratorTest, EmptyLevelGivesEmptyBoardAndMissingTemplateIsRefused) {
    engine::Log::SetQuiet(true);
    int errors = 0;
    // Counts error lines and ignores the rest.
    engine::Log::SetListener([&](bool isError, const std::string&) { errors += isError; });

    // Fills the board first, so the empty level has slots to clear away.
    ASSERT_TRUE(generator->BuildBoard(makeLevel({{{0, 0}, {1, 0}}})));
    // Text that cannot be parsed leaves a level without pieces, and building that is a success
    // with nothing on the board.
    LevelData empty("not json", 0, 0);
    EXPECT_TRUE(generator->BuildBoard(empty));
    EXPECT_TRUE(generator->slots.empty());
    for (PolygonSlot* slot : generator->slotsPool) EXPECT_FALSE(slot->GetNode()->ActiveSelf());
    // Anything logged so far is left out; the count below is for the refused build alone.
    errors = 0;

    SlotGenerator* unwired = scene->CreateNode("Unwired")->AddComponent<SlotGenerator>();
    LevelData level = makeLevel({{{0, 0}, {1, 0}}});
    EXPECT_FALSE(unwired->BuildBoard(level));
    EXPECT_TRUE(unwired->slots.empty());
    // One line for the whole refusal, not one for each of the two cells.
    EXPECT_EQ(errors, 1);

    // The listener refers to the local counter and the log settings outlast the test, so both are
    // put back before it ends.
    engine::Log::SetListener(nullptr);
    engine::Log::SetQuiet(false);
}
