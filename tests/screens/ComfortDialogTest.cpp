// The comfort rows of the settings dialog as a player meets them: at the narrowest screens the
// dialog fits, nothing on it overlaps and a row's place is left for the language; a comfort switch
// tapped on is stored, reads on after the game starts again, and shows on in the new dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/ComfortSettings.h"
#include "progress/ComfortToggle.h"
#include "screens/MapUI.h"
#include "tests/progress/MainSceneFixture.h"

namespace {

// Screen y grows downwards, so bottom is the larger y. Both tests allow half a pixel of rounding:
// rows spanning 100 to 140 and 139.6 to 180 do not count as overlapping, because 139.6 is not
// below 140 - 0.5.
struct ScreenRect {
    float left, bottom, right, top;  // screen pixels; top is the smaller y
    bool Overlaps(const ScreenRect& o) const {
        return left < o.right - 0.5f && o.left < right - 0.5f && top < o.bottom - 0.5f && o.top < bottom - 0.5f;
    }
    bool Inside(const ScreenRect& o) const {
        return left >= o.left - 0.5f && right <= o.right + 0.5f && top >= o.top - 0.5f && bottom <= o.bottom + 0.5f;
    }
};

// Maps two opposite corners to the screen and orders them with min and max, so it does not matter
// which corner comes out higher. A corner that cannot be mapped records a failure and gives an
// all-zero rectangle, and the test runs on.
ScreenRect rectOf(const engine::Node* node) {
    auto a = engine::Raycaster::RectPointToScreen(node, {0, 0});
    auto b = engine::Raycaster::RectPointToScreen(node, {1, 1});
    EXPECT_TRUE(a && b) << node->Name();
    if (!a || !b) return {};
    return {std::min(a->x, b->x), std::max(a->y, b->y), std::max(a->x, b->x), std::min(a->y, b->y)};
}

class ComfortDialogTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        addMap(0, "Nature", 0, 3);
        engine::Prefs::SetInt("Tutorial", 2020);
    }
    void TearDown() override {
        // The screen size is shared by the whole process and the fit test changes it, so it is put
        // back for whichever test runs next.
        engine::Screen::SetSize(540, 960);
        MainSceneFixture::TearDown();
    }

    // The settings panel is a sibling of the map's node, hence the search from the parent. One
    // frame is stepped after it is shown, before anyone measures it. The result can be null, so
    // callers assert on it.
    engine::Node* openDialog() {
        MapUI* map = MapUI::instance();
        EXPECT_NE(map, nullptr);
        if (!map) return nullptr;
        engine::Node* panel = map->GetNode()->Parent()->Find("SettingsPanel");
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        panel->SetActive(true);
        app.Step();
        return panel->Find("Dialog");
    }
    // The rows of the dialog in order from the top: the sound rows, then the comfort rows.
    static std::vector<engine::Node*> rowsOf(engine::Node* dialog) {
        std::vector<engine::Node*> rows;
        for (size_t i = 0; i < dialog->ChildCount(); ++i) {
            engine::Node* child = dialog->Child(i);
            if (child->Name() == "Row" || child->Name() == "ComfortRow") rows.push_back(child);
        }
        // Child order is not relied on. Local y grows upwards, the opposite of ScreenRect, so the
        // largest y is the top row.
        std::sort(rows.begin(), rows.end(),
                  [](engine::Node* a, engine::Node* b) { return a->LocalPosition().y > b->LocalPosition().y; });
        return rows;
    }
    // Looks only at direct children of the rows and returns null when no switch has this setting.
    // The pointer belongs to the dialog passed in, so it has to be looked up again after the scene
    // is reloaded.
    static ComfortToggle* toggleOf(engine::Node* dialog, EComfort setting) {
        for (engine::Node* row : rowsOf(dialog))
            for (size_t i = 0; i < row->ChildCount(); ++i)
                if (auto* t = row->Child(i)->GetComponent<ComfortToggle>(); t && t->setting == setting) return t;
        return nullptr;
    }
};

// The parameter is the screen's width and height in pixels.
class ComfortDialogFitTest : public ComfortDialogTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ComfortDialogFitTest, EveryRowFitsTheNarrowestScreenWithoutOverlapAndLeavesTheLanguagesPlace) {
    const auto [width, height] = GetParam();
    // Set before the scene is opened, so that it is built for this size.
    engine::Screen::SetSize(width, height);
    openMainScene();
    engine::Node* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);

    const ScreenRect screen{0, static_cast<float>(height), static_cast<float>(width), 0};
    const ScreenRect panel = rectOf(dialog);
    EXPECT_TRUE(panel.Inside(screen));
    const std::vector<engine::Node*> rows = rowsOf(dialog);
    std::vector<engine::Node*> comfort, others;
    // Both lists keep the order from the top, which the gap check below needs: others[2] is the
    // row just above the free place.
    for (engine::Node* row : rows) (row->Name() == "ComfortRow" ? comfort : others).push_back(row);
    ASSERT_EQ(comfort.size(), 4u);
    ASSERT_GE(others.size(), 3u) << "sound, music, vibration";
    ASSERT_LE(others.size(), 4u) << "and at most the language";
    EXPECT_EQ(rows.back()->Name(), "ComfortRow") << "the comfort rows come last";
    std::vector<std::pair<std::string, ScreenRect>> parts;
    // The label is made before the element is added, so the rows are named "row 0", "row 1" and so
    // on. The pair check below recognises rows by this prefix.
    for (engine::Node* row : rows) parts.emplace_back("row " + std::to_string(parts.size()), rectOf(row));
    for (const char* name : {"Done", "Title", "Close"}) {
        engine::Node* n = nullptr;
        // The Done button may also be known by its label's text alone. The loop does not stop at a
        // match, so the last matching child is taken.
        for (size_t i = 0; i < dialog->ChildCount(); ++i)
            if (dialog->Child(i)->Name() == name ||
                (std::string(name) == "Done" && dialog->Child(i)->Find("Label") &&
                 dialog->Child(i)->Find("Label")->GetComponent<engine::Text>()->GetText() == "Done"))
                n = dialog->Child(i);
        ASSERT_NE(n, nullptr) << name;
        parts.emplace_back(name, rectOf(n));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        // The title and the close button may reach over the dialog's edge; the rows and Done may
        // not.
        if (parts[i].first != "Title" && parts[i].first != "Close") {
            EXPECT_TRUE(parts[i].second.Inside(panel)) << parts[i].first;
        }
        for (size_t j = i + 1; j < parts.size(); ++j) {
            // Only pairs with at least one row are compared, so Title, Close and Done are not held
            // against each other.
            if (parts[i].first.rfind("row", 0) == 0 || parts[j].first.rfind("row", 0) == 0) {
                EXPECT_FALSE(parts[i].second.Overlaps(parts[j].second)) << parts[i].first << " / " << parts[j].first;
            }
        }
    }
    // Until the language has its row, a whole row's height is kept free for it above the comfort rows.
    if (others.size() == 3) {
        const ScreenRect vibration = rectOf(others[2]), firstComfort = rectOf(comfort[0]);
        const float rowHeight = vibration.bottom - vibration.top;
        // The distance between the two centres less one row height is the free space between rows
        // of equal height. With vibration at 300 to 360 and the first comfort row at 420 to 480,
        // that is 120 - 60 = 60, just enough for a row of 60.
        const float gap =
            std::fabs((firstComfort.top + firstComfort.bottom) - (vibration.top + vibration.bottom)) / 2 - rowHeight;
        EXPECT_GE(gap, rowHeight);
    }

    // Inside each comfort row: the name, the "On" / "Off" status and the switch stand apart.
    for (size_t r = rows.size() - comfort.size(); r < rows.size(); ++r) {
        std::vector<ScreenRect> inRow;
        for (size_t i = 0; i < rows[r]->ChildCount(); ++i) {
            engine::Node* child = rows[r]->Child(i);
            if (child->GetComponent<engine::Text>() || child->GetComponent<engine::Toggle>()) inRow.push_back(rectOf(child));
        }
        ASSERT_EQ(inRow.size(), 3u);
        for (size_t i = 0; i < inRow.size(); ++i) {
            EXPECT_TRUE(inRow[i].Inside(rectOf(rows[r]))) << "row " << r << " part " << i;
            for (size_t j = i + 1; j < inRow.size(); ++j)
                EXPECT_FALSE(inRow[i].Overlaps(inRow[j])) << "row " << r << " parts " << i << ", " << j;
        }
    }
    if (const char* keep = std::getenv("MOSIVO_KEEP_SHOTS"))
        engine::Renderer::CreateHeadless(width, height)
            ->CaptureScreenshot(app, std::filesystem::path(keep) /
                                         ("settings-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

// Width to height runs from about 0.46 (450x975) to 0.625 (600x960), so both a tall and a squat
// portrait screen are tried.
INSTANTIATE_TEST_SUITE_P(NarrowestScreens, ComfortDialogFitTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{450, 975}, std::pair{600, 960}));

// A restart is played by closing the store, opening the same file again and loading the scene
// anew. Checking all four settings each time would reveal two switches sharing one stored value.
TEST_F(ComfortDialogTest, EachSwitchTappedOnSurvivesARestartAloneAndShowsOnInTheNewDialog) {
    const std::filesystem::path file = root / "prefs.db";
    const EComfort settings[] = {EComfort::reduced_motion, EComfort::high_contrast, EComfort::large_tray,
                                 EComfort::left_handed};
    app.RegisterScene("main", scenes::BuildMainScene);
    for (EComfort chosen : settings) {
        SCOPED_TRACE(std::string(ComfortSettings::Key(chosen)));
        // Without a fresh file the switch chosen in the previous round would still be on.
        std::filesystem::remove(file);
        {
            auto disk = engine::PrefsStore::Open(file);
            ASSERT_TRUE(disk);
            engine::Prefs::Use(disk.get());
            // The new file lacks the value that SetUp wrote to the fixture's store.
            engine::Prefs::SetInt("Tutorial", 2020);
            app.LoadScene("main");
            app.RunFor(6);
            engine::Node* dialog = openDialog();
            ASSERT_NE(dialog, nullptr);
            ComfortToggle* toggle = toggleOf(dialog, chosen);
            ASSERT_NE(toggle, nullptr);
            EXPECT_FALSE(toggle->toggle->IsOn());
            EXPECT_EQ(toggle->statusText->GetText(), "Off");
            auto at = engine::Raycaster::RectPointToScreen(toggle->GetNode());
            ASSERT_TRUE(at);
            // A real tap at the switch's place, so the path from touch to stored setting is tested
            // too.
            engine::EventSystem::Current()->InjectTap(0, *at);
            app.RunFor(0.2);
            EXPECT_TRUE(ComfortSettings::Get(chosen));
            EXPECT_EQ(toggle->statusText->GetText(), "On");
            // Prefs holds a plain pointer, so it lets go before the store is destroyed at the
            // closing brace.
            engine::Prefs::Use(nullptr);
        }  // the game quits: the store closes
        auto disk = engine::PrefsStore::Open(file);
        ASSERT_TRUE(disk);
        engine::Prefs::Use(disk.get());
        for (EComfort s : settings) EXPECT_EQ(ComfortSettings::Get(s), s == chosen) << ComfortSettings::Key(s);
        app.LoadScene("main");
        app.RunFor(6);
        engine::Node* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        for (EComfort s : settings) {
            ComfortToggle* toggle = toggleOf(dialog, s);
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->toggle->IsOn(), s == chosen) << ComfortSettings::Key(s);
            EXPECT_EQ(toggle->statusText->GetText(), s == chosen ? "On" : "Off");
        }
        // Back to the fixture's store before this round's file store goes out of scope.
        engine::Prefs::Use(store.get());
    }
}

TEST_F(ComfortDialogTest, ReducedMotionFollowsTheSystemUntilThePlayerChooses) {
    ComfortSettings::SetSystemReducedMotion(true);
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
    EXPECT_FALSE(ComfortSettings::Chosen(EComfort::reduced_motion));
    EXPECT_FALSE(ComfortSettings::HighContrast()) << "the system's wish is for motion only";
    ComfortSettings::Set(EComfort::reduced_motion, false);
    EXPECT_FALSE(ComfortSettings::ReducedMotion()) << "the player's choice wins";
    // The default of -1 tells a stored "off" (0) from nothing stored, which is what lets a chosen
    // "off" outweigh the system.
    EXPECT_EQ(engine::Prefs::GetInt("reducedMotion", -1), 0);
    ComfortSettings::Set(EComfort::reduced_motion, true);
    EXPECT_EQ(engine::Prefs::GetInt("reducedMotion", -1), 2020);
    // The opposite disagreement: the system no longer asks for it, yet the player's "on" holds.
    ComfortSettings::SetSystemReducedMotion(false);
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
}

}  // namespace
