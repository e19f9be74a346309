// The tutorial as a new player meets it: the hand's slide is followed with the finger, frame by
// frame, and the piece lands on its place; a landing anywhere else sends the piece back and brings
// the hand back. On a tall phone and on the short layout (a tablet, pieces and board at 0.7).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LevelScreenFixture.h"

namespace {

class TutorialTest : public LevelScreenFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TutorialTest() : LevelScreenFixture(GetParam().first, GetParam().second) {}

    // The tutorial level: three two-cell pieces of one shape, so that each fits on the others' places.
    void openTutorial() {
        open(makeLevel({{{{0, 0}, {0, 1}}, {-300, -330}}, {{{2, 0}, {2, 1}}, {0, -330}}, {{{4, 0}, {4, 1}}, {300, -330}}},
                       0, 0));
        ASSERT_TRUE(board->isTutorial);
        ASSERT_TRUE(board->handShown());
    }

    // One whole slide of the hand, as drawn frame by frame: from one restart to the frame before the next.
    std::vector<engine::Vector2> handSlide() {
        engine::Node* hand = board->hand->GetNode();
        std::vector<engine::Vector2> seen;
        const int frames = static_cast<int>(2.6 * 60);
        for (int i = 0; i < frames; ++i) {
            app.Step();
            seen.push_back(hand->Position());
        }
        // A restart is the one step far longer than any step of the slide itself.
        std::vector<size_t> restarts;
        float longest = 0;
        for (size_t i = 1; i < seen.size(); ++i) longest = std::max(longest, engine::Vector2::Distance(seen[i - 1], seen[i]));
        for (size_t i = 1; i < seen.size(); ++i)
            if (engine::Vector2::Distance(seen[i - 1], seen[i]) > 0.8f * longest) restarts.push_back(i);
        EXPECT_GE(restarts.size(), 2u) << "the hand slides again and again";
        if (restarts.size() < 2) return {};
        return {seen.begin() + static_cast<long>(restarts[0]), seen.begin() + static_cast<long>(restarts[1])};
    }

    // Puts the finger down where the hand starts, moves it through every place the hand showed and
    // lets go where the hand's slide ends.
    void followHand(const std::vector<engine::Vector2>& slide) {
        ASSERT_GT(slide.size(), 10u);
        events->InjectPointerDown(0, screenOf(slide.front()));
        for (size_t i = 1; i < slide.size(); ++i) {
            events->InjectPointerMove(0, screenOf(slide[i]));
            app.Step();
        }
        events->InjectPointerUp(0, screenOf(slide.back()));
        app.RunFor(0.3);
    }

    bool inTray(PolygonGroup* group) const {
        return !group->equiped() && group->dragParent->LocalPosition() == engine::Vector2{0, 0} &&
               group->dragParent->LocalScale().x == 1;
    }
};

TEST_P(TutorialTest, FollowingTheHandLandsEachPieceOnItsPlace) {
    openTutorial();
    for (size_t taught = 0; taught < 3; ++taught) {
        SCOPED_TRACE(taught);
        ASSERT_EQ(board->currentTutorialGroup.get(), piece(taught));
        std::vector<engine::Vector2> slide = handSlide();
        followHand(slide);
        EXPECT_TRUE(piece(taught)->equipedRight()) << "let go where the hand ends, the piece lies on its place";
        app.RunFor(0.1);
    }
    EXPECT_TRUE(board->win);
}

TEST_P(TutorialTest, ALandingOffTheTaughtPlaceSendsThePieceBackAndBringsTheHandBack) {
    openTutorial();
    // The first piece would fit on the second one's place: it is not taken there.
    engine::Vector2 finger = lift(piece(0));
    EXPECT_FALSE(board->handShown()) << "the touch hides the hand";
    finger = dragTo(piece(0), finger, {2, 0}, false);
    EXPECT_TRUE(board->viewSlots.empty()) << "no place lights up but the taught one";
    events->InjectPointerUp(0, finger);
    EXPECT_FALSE(piece(0)->equiped());
    EXPECT_EQ(equippedSlots(), 0);
    app.RunFor(0.3);
    EXPECT_TRUE(inTray(piece(0)));
    EXPECT_TRUE(board->handShown()) << "the hand shows the way again";
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(0));
    EXPECT_EQ(board->moveCount, 0);

    // The hand again leads to the right place.
    followHand(handSlide());
    EXPECT_TRUE(piece(0)->equipedRight());
    app.RunFor(0.1);
    EXPECT_EQ(board->currentTutorialGroup.get(), piece(1));
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialTest, ::testing::Values(std::make_pair(540, 960), std::make_pair(768, 1024)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
