// The locked collection's popup as a player sees it, drawn at three screen shapes: the star and the
// stars asked for stand right after the words of the message's first line, a space's width from
// them, neither over the words nor adrift in the line's gap.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/MapData.h"
#include "screens/MapButton.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"
#include "tests/progress/MainSceneFixture.h"

namespace {

class LockedPopupTest : public MainSceneFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        addMap(0, "Nature", 0, 3);
        addMap(1, "Art", 3, 2);
        addMap(2, "Daily Puzzle", 0, 2);
        engine::Screen::SetSize(GetParam().first, GetParam().second);
        engine::Prefs::SetInt("Tutorial", 2020);
        openMainScene();
    }
    void TearDown() override {
        engine::Screen::SetSize(540, 960);
        MainSceneFixture::TearDown();
    }
};

TEST_P(LockedPopupTest, TheStarFollowsTheWordsOfTheFirstLine) {
    const auto [width, height] = GetParam();
    MapUI* map = MapUI::instance();
    ASSERT_NE(map, nullptr);
    MapButton* locked = nullptr;
    for (MapButton* c : map->Cards())
        if (c->data()->mapID() == 1) locked = c;
    ASSERT_NE(locked, nullptr);
    // On a short screen the card starts below the daily panels: the player scrolls it into view.
    map->ScrollIntoView(locked->GetNode());
    app.RunFor(0.1);
    auto at = engine::Raycaster::RectPointToScreen(locked->GetNode());
    ASSERT_TRUE(at);
    engine::EventSystem::Current()->InjectTap(0, *at);
    app.RunFor(1.5);
    NewMapPopup* popup = map->newMapPopup;
    ASSERT_TRUE(popup->GetNode()->ActiveInHierarchy());
    ASSERT_EQ(popup->starText->GetText(), "3");

    const std::filesystem::path shot = root / "popup.png";
    ASSERT_TRUE(engine::Renderer::CreateHeadless(width, height)->CaptureScreenshot(app, shot));
    auto picture = engine::Texture::LoadFromFile(shot);
    ASSERT_TRUE(picture);
    engine::Node* icon = popup->starGroup->Find("Icon");
    ASSERT_NE(icon, nullptr);
    auto top = engine::Raycaster::RectPointToScreen(icon, {0.5f, 0.8f});
    auto bottom = engine::Raycaster::RectPointToScreen(icon, {0.5f, 0.2f});
    ASSERT_TRUE(top && bottom);
    // Along the line's band, inside the dialog: the right end of the dark words and the left end of
    // the gold star.
    engine::Node* dialog = popup->GetNode()->Find("Dialog");
    auto left = engine::Raycaster::RectPointToScreen(dialog, {0.03f, 0.5f});
    auto right = engine::Raycaster::RectPointToScreen(dialog, {0.97f, 0.5f});
    ASSERT_TRUE(left && right);
    int wordsEnd = -1, starStart = width;
    for (int y = static_cast<int>(std::min(top->y, bottom->y)); y <= static_cast<int>(std::max(top->y, bottom->y)); ++y)
        for (int x = static_cast<int>(left->x); x < static_cast<int>(right->x); ++x) {
            const engine::Color32 c = picture->GetPixel(x, y);
            const bool gold = c.r > 200 && c.g > 140 && c.b < 120;
            const bool ink = c.r < 120 && c.g < 110 && c.b < 160;
            if (gold) starStart = std::min(starStart, x);
            if (ink && x < starStart) wordsEnd = std::max(wordsEnd, x);
        }
    ASSERT_GE(wordsEnd, 0) << "the words were found";
    ASSERT_LT(starStart, width) << "the star was found";
    const float scale = static_cast<float>(width) / 1080.0f;
    EXPECT_GT(starStart - wordsEnd, 1) << "the star stands clear of the words";
    EXPECT_LT(starStart - wordsEnd, 32 * scale + 2) << "and right after them, about a space away";
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, LockedPopupTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{450, 975}, std::pair{768, 1024}));

}  // namespace
