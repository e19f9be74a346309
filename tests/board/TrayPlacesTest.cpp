// The tray never re-flows: on a packaged level of ten pieces, the pieces left in the tray stay
// exactly where the player last saw them while others are placed, and a piece dropped back, from
// the hand or from the board, returns to its own place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "LevelScreenFixture.h"

namespace {

class TrayPlacesTest : public LevelScreenFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TrayPlacesTest() : LevelScreenFixture(GetParam().first, GetParam().second) {}

    // A level of the second collection as packaged (index 5 is the sixth, of ten pieces).
    static LevelData packagedLevel(int index = 5) {
        std::ifstream in(std::filesystem::path(MOSIVO_CONTENT) /
                         ("Maps/Map 001/Level 00" + std::to_string(index) + "/level content.txt"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return LevelData(text, 1, index);
    }

    // Where each cell and outline cell of a piece is drawn now (world units).
    static std::vector<engine::Vector2> placesOf(const PolygonGroup* group) {
        std::vector<engine::Vector2> at;
        for (const PolygonDrag* cell : group->drags) at.push_back(cell->GetNode()->Position());
        for (const PolygonSlot* slot : group->slots) at.push_back(slot->GetNode()->Position());
        return at;
    }
    void expectWhereTheyWere(const std::vector<std::vector<engine::Vector2>>& seen, const std::vector<size_t>& pieces,
                             const char* when) {
        for (size_t p : pieces) {
            const std::vector<engine::Vector2> now = placesOf(piece(p));
            ASSERT_EQ(now.size(), seen[p].size());
            for (size_t i = 0; i < now.size(); ++i)
                EXPECT_LT(engine::Vector2::Distance(now[i], seen[p][i]), 1e-4f) << when << ": piece " << p << " part " << i;
        }
    }
};

TEST_P(TrayPlacesTest, PiecesStayWhereThePlayerLastSawThem) {
    // Played on from the level before, as a player does: its pieces go back to the pool first.
    open(packagedLevel(4));
    for (PolygonGroup* group : std::vector<PolygonGroup*>(board->groupGenerator->groups)) place(group);
    ASSERT_TRUE(board->win);
    app.RunFor(3);
    open(packagedLevel());
    ASSERT_EQ(board->groupGenerator->groups.size(), 10u);
    std::vector<std::vector<engine::Vector2>> seen;
    for (PolygonGroup* group : board->groupGenerator->groups) seen.push_back(placesOf(group));

    place(piece(3));
    place(piece(7));
    ASSERT_TRUE(piece(3)->equipedRight());
    ASSERT_TRUE(piece(7)->equipedRight());
    expectWhereTheyWere(seen, {0, 1, 2, 4, 5, 6, 8, 9}, "after two placements");

    // Lifted and let go off the board: back to its own place, the others unmoved.
    dropInTray(piece(5));
    expectWhereTheyWere(seen, {0, 1, 2, 4, 5, 6, 8, 9}, "after a drop back");

    // Taken off the board and let go where it does not fit: back to its own tray place.
    engine::Vector2 finger = touchPoint(piece(3)->drags.front());
    events->InjectPointerDown(0, finger);
    app.RunFor(0.2);
    finger = finger + engine::Vector2{0, -static_cast<float>(engine::Screen::Height()) * 0.3f};
    events->InjectPointerMove(0, finger);
    app.Step();
    events->InjectPointerUp(0, finger);
    app.RunFor(0.3);
    EXPECT_FALSE(piece(3)->equiped());
    expectWhereTheyWere(seen, {0, 1, 2, 3, 4, 5, 6, 8, 9}, "after a piece came back from the board");

    place(piece(0));
    expectWhereTheyWere(seen, {1, 2, 3, 4, 5, 6, 8, 9}, "after another placement");
}

INSTANTIATE_TEST_SUITE_P(Screens, TrayPlacesTest, ::testing::Values(std::make_pair(540, 960), std::make_pair(768, 1024)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
