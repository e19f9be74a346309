// The map's guide hand on phones of every shape: its fingertip rests on what it points at, as that
// is laid out on the screen (the first card's play mark; the daily puzzle's play button), and on
// nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "progress/DataManager.h"
#include "screens/DailyPuzzles.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"
#include "tests/progress/MainSceneFixture.h"

namespace {

// Each test runs once per screen size in the list at the end, on a main scene built afresh with
// four collections. A test sets the star count, opens the map again and takes the hand's position
// as its fingertip. That point is checked twice: by geometry, against the rectangle of the node it
// should rest on, and by a raycast through the main camera, which must hit that node or one below
// it.
class GuideHandTest : public MainSceneFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        addMap(0, "Nature", 0, 3);
        addMap(1, "Art", 2, 2);
        addMap(2, "Sky", 2, 2);
        addMap(3, "Daily Puzzle", 0, 2);
        // The size and the stored marks have to be in place before openMainScene(), so that the
        // scene opens and is laid out under them.
        engine::Screen::SetSize(GetParam().first, GetParam().second);
        engine::Prefs::SetInt("Tutorial", 2020);
        engine::Prefs::SetInt("Map1Unlocked", 2020);  // nothing for the stars to unlock on the way
        engine::Prefs::SetInt("Map2Unlocked", 2020);
        openMainScene();
        map = MapUI::instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use map
        // without checking it again.
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        // The screen size is set through a static call and would otherwise carry over into the
        // next test of the same process.
        engine::Screen::SetSize(540, 960);
        MainSceneFixture::TearDown();
    }
    void pointWithStars(int stars) {
        DataManager::instance()->setStar(stars);
        map->_Open();
        app.RunFor(0.5);
        ASSERT_TRUE(map->handClick->ActiveInHierarchy());
    }
    static bool covers(const engine::Node* node, engine::Vector2 world) {
        // The point is taken into the node's own space first, so the node's position and scale are
        // accounted for on every screen shape.
        return node->LocalRect().Contains(node->InverseTransformPoint(world));
    }
    engine::Vector2 tip() const { return map->handClick->Position(); }
    // The hand is drawn below its fingertip, pointing up at it, and the tip is on the screen.
    void expectHandUnder(engine::Vector2 at) const {
        const engine::Vector2 screen = engine::Camera::Main()->WorldToScreenPoint(at);
        EXPECT_GE(screen.x, 0);
        EXPECT_LE(screen.x, static_cast<float>(engine::Screen::Width()));
        EXPECT_GE(screen.y, 0);
        EXPECT_LE(screen.y, static_cast<float>(engine::Screen::Height()));
        const engine::Node* glyph = map->handClick->Child(0);
        const engine::Rect r = glyph->LocalRect();
        // Adding half the size to the rectangle's corner gives its middle wherever the pivot lies:
        // x = -20 with width 100 gives 30.
        const engine::Vector2 middle = glyph->TransformPoint({r.x + r.width / 2, r.y + r.height / 2});
        EXPECT_LT(middle.y, at.y);
        // The local width is scaled to world units before halving: width 100 at scale 0.5 allows
        // an offset of less than 25.
        EXPECT_LT(std::abs(middle.x - at.x), glyph->LossyScale().x * r.width / 2);
    }

    MapUI* map = nullptr;
};

TEST_P(GuideHandTest, TheHandsFingertipRestsOnTheFirstCardsPlayMark) {
    pointWithStars(2);
    MapButton* first = map->unfinishesMapButtons.front();
    ASSERT_TRUE(map->handClick->IsChildOf(first->GetNode()));
    ASSERT_TRUE(first->tutorialTarget);
    EXPECT_TRUE(covers(first->GetNode(), tip()));
    EXPECT_TRUE(covers(first->tutorialTarget.get(), tip()));
    for (MapButton* other : map->Cards()) {
        if (other == first) continue;
        EXPECT_FALSE(covers(other->GetNode(), tip())) << other->categoryText->GetText();
    }
    expectHandUnder(tip());
    // A tap where the fingertip is plays that card.
    engine::Node* hit = engine::EventSystem::Current()->Raycast(engine::Camera::Main()->WorldToScreenPoint(tip()));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == first->GetNode() || hit->IsChildOf(first->GetNode())) << hit->Name();
}

TEST_P(GuideHandTest, TheHandsFingertipRestsOnTheDailyPuzzlesPlayButton) {
    pointWithStars(4);
    auto* puzzles = engine::Application::Current()->FindObjectOfType<DailyPuzzles>();
    ASSERT_NE(puzzles, nullptr);
    ASSERT_TRUE(puzzles->tgl2);
    // The toggle is only a part of the button, so its parent is the node to measure and hit.
    const engine::Node* button = puzzles->tgl2->GetNode()->Parent();
    EXPECT_TRUE(covers(button, tip()));
    expectHandUnder(tip());
    engine::Node* hit = engine::EventSystem::Current()->Raycast(engine::Camera::Main()->WorldToScreenPoint(tip()));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == button || hit->IsChildOf(button)) << hit->Name();
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideHandTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(450, 975), std::make_pair(768, 1024)),
                         [](const auto& info) {
                             // Gives names such as "540x960"; GoogleTest accepts only letters,
                             // digits and underscores here, and each name must be unique.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
