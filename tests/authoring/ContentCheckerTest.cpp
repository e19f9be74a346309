/*
 * Tests the content checker against small content written through the real level editor. One test
 * expects sound content to pass with the right counts; a table of faults then spoils a fresh copy
 * in one way per entry and looks for the matching message. A last test covers the difficulty
 * figures and the note given when a level is easier than the one before it. Helpers write the
 * content and alter a level's JSON, so each case states only what it changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "cutter/CanvasGrid.h"
#include "authoring/ContentChecker.h"
#include "cutter/ContentPaths.h"
#include "cutter/LevelDataEditor.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// One opaque colour throughout, which is why the likeness figure can be expected to be 1 further
// down.
std::shared_ptr<engine::Texture> plain(int w, int h) {
    auto t = std::make_shared<engine::Texture>(w, h);
    t->SetPixels(std::vector<engine::Color32>(static_cast<size_t>(w) * h, {90, 140, 200, 255}));
    return t;
}

// Two collections — "Nature" with two levels, "Daily Puzzle" with one — each level a 3 × 2 grid cut
// into two pieces resting side by side in the tray; written through the level editor.
void writeLevel(const fs::path& data, int map, int level, const std::string& category) {
    // A 3 × 2 grid has 6 cells. The two groups take three each, with no cell shared or left over,
    // so any repeated or missing cell in a test comes from that test's own change.
    const Vector2Int canvasSize{3, 2};
    const float scale = 0.5f;
    // The editor is given a picture of exactly the size the grid asks for, so the size check
    // passes until a case swaps the picture.
    const Vector2Int pictureSize = CanvasGrid::FittedPictureSize(canvasSize, scale);
    CanvasGrid grid(canvasSize, scale, pictureSize);
    LevelDataEditor editor(&grid);
    editor.SetData(plain(pictureSize.x, pictureSize.y), scale, pictureSize);
    // The first group becomes piece 0 in the fault messages and the second piece 1. They rest at x
    // -200 and 100 on the same height, far enough apart not to overlap.
    editor.AddGroup(GroupData(kNewGroupPos, {PolygonData(PosID{0, 0}), PolygonData(PosID{0, 1}), PolygonData(PosID{1, 0})}))
        .SetPosition({-200, -300});
    editor.AddGroup(GroupData(kNewGroupPos, {PolygonData(PosID{1, 1}), PolygonData(PosID{2, 0}), PolygonData(PosID{2, 1})}))
        .SetPosition({100, -300});
    // The editor takes these fields as text, so the numbers are turned into strings.
    editor.categoryIF = category;
    editor.starIF = "0";
    editor.mapIF = std::to_string(map);
    editor.levelIF = std::to_string(level);
    ASSERT_TRUE(editor.ExtractLevel(data));
}

// Writes three levels, then the parts the level editor is not asked for here: one icon per
// collection and the settings document. A single settings key is enough for the checker to accept
// it.
void makeContent(const fs::path& data) {
    writeLevel(data, 0, 0, "Nature");
    writeLevel(data, 0, 1, "Nature");
    writeLevel(data, 1, 0, "Daily Puzzle");
    for (int map : {0, 1}) ASSERT_TRUE(plain(8, 8)->SaveJPG(ContentPaths::MapFolder(data, map) / "map icon.jpg"));
    WriteFile(ContentPaths::ResourcesFolder(data) / "jsonData.json", "{\"timeIntersitialDefault\":45}");
}

// Rewrites one level file through a change of its JSON.
void editLevel(const fs::path& root, const std::string& level, const std::function<void(nlohmann::ordered_json&)>& change) {
    // Works on the first collection only; the level is given by its folder name. Ordered JSON
    // keeps the keys in their written order, so the file differs only by the change made.
    fs::path file = root / ("Maps/Map 000/" + level + "/level content.txt");
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReadFile(file));
    change(json);
    WriteFile(file, engine::JsonWriter::WriteCompact(json));
}

// One way to spoil good content and the message it must produce. The spoil function receives the
// Resources folder, not the data folder above it.
struct FaultCase {
    const char* name;
    std::function<void(const fs::path& root)> spoil;
    const char* expected;  // part of one fault line
};

// Each entry starts from untouched content. Expected texts often stop short of values that depend
// on the layout, such as the size a level states. Pieces are counted from 0: setting pos_x to 9 on
// the first cell of piece 1 turns (1, 1) into (9, 1). The oversized file holds 1 << 21 = 2097152
// spaces, twice the 1048576 limit.
const FaultCase kFaults[] = {
    {"collection after a gap", [](const fs::path& r) { fs::rename(r / "Maps/Map 001", r / "Maps/Map 002"); },
     "Maps/Map 002: never read, the numbering stops at Map 001"},
    {"level after a gap",
     [](const fs::path& r) { fs::rename(r / "Maps/Map 000/Level 001", r / "Maps/Map 000/Level 002"); },
     "Maps/Map 000/Level 002: never read, the levels stop at Level 001"},
    {"level folder without its file",
     [](const fs::path& r) { fs::create_directories(r / "Maps/Map 000/Level 002"); },
     "Maps/Map 000/Level 002: no level content"},
    {"unreadable header", [](const fs::path& r) { WriteFile(r / "Maps/Map 000/Map Content.txt", "{category"); },
     "Maps/Map 000/Map Content.txt: not a JSON object"},
    {"header without stars",
     [](const fs::path& r) { WriteFile(r / "Maps/Map 000/Map Content.txt", "{\"category\":\"Nature\"}"); },
     "Maps/Map 000/Map Content.txt: \"star_requirement\" is missing"},
    {"level not JSON", [](const fs::path& r) { WriteFile(r / "Maps/Map 000/Level 001/level content.txt", "]["); },
     "Maps/Map 000/Level 001/level content.txt: not a JSON object"},
    {"piece without cells",
     [](const fs::path& r) {
         // Emptying the list rather than deleting the piece keeps its index, so the message still
         // says piece 1.
         editLevel(r, "Level 000", [](auto& j) { j["groups"][1]["hexagons"] = nlohmann::ordered_json::array(); });
     },
     "Level 000/level content.txt: piece 1 has no cells"},
    {"cell twice",
     [](const fs::path& r) { editLevel(r, "Level 000", [](auto& j) { j["groups"][1]["hexagons"][0] = j["groups"][0]["hexagons"][0]; }); },
     "Level 000/level content.txt: cell (0, 0) appears twice"},
    {"cell off the picture",
     [](const fs::path& r) { editLevel(r, "Level 000", [](auto& j) { j["groups"][1]["hexagons"][0]["pos_x"] = 9; }); },
     "Level 000/level content.txt: piece 1 cell (9, 1) lies outside the picture"},
    {"level too large for the game",
     [](const fs::path& r) {
         editLevel(r, "Level 000", [](auto& j) {
             auto& cells = j["groups"][0]["hexagons"];
             // Adds 2001 distinct cells, from (100, 0) to (100, 40) in rows of 50, so the limit of
             // 2000 is passed whatever the level already held. They also lie off the picture, but
             // the case looks only for the message about the count.
             for (int i = 0; i < 2001; ++i) cells.push_back({{"pos_x", 100 + i % 50}, {"pos_y", i / 50}});
         });
     },
     "cells, more than the 2000 a level may have; the game does not open it"},
    {"level file too large for the game",
     [](const fs::path& r) { WriteFile(r / "Maps/Map 000/Level 001/level content.txt", std::string(1 << 21, ' ')); },
     "Level 001/level content.txt: 2097152 bytes, more than the 1048576"},
    {"picture missing", [](const fs::path& r) { fs::remove(r / "Maps/Map 000/Level 001/picture.jpg"); },
     "Maps/Map 000/Level 001/picture: missing"},
    {"picture of another size",
     [](const fs::path& r) { plain(20, 20)->SaveJPG(r / "Maps/Map 000/Level 001/picture.jpg"); },
     "Maps/Map 000/Level 001/picture.jpg: 20x20 pixels, the level says"},
    {"piece on the board",
     [](const fs::path& r) { editLevel(r, "Level 001", [](auto& j) { j["groups"][0]["group_pos_y"] = 300; }); },
     "Level 001/level content.txt: piece 0 rests at"},
    {"pieces on each other",
     [](const fs::path& r) { editLevel(r, "Level 001", [](auto& j) { j["groups"][1]["group_pos_x"] = -200; }); },
     "Level 001/level content.txt: pieces 0 and 1 overlap in the tray"},
    {"no daily collection",
     [](const fs::path& r) { WriteFile(r / "Maps/Map 001/Map Content.txt", "{\"category\":\"Art\",\"star_requirement\":3}"); },
     "Maps: no collection is named \"Daily Puzzle\""},
    {"icon missing", [](const fs::path& r) { fs::remove(r / "Maps/Map 001/map icon.jpg"); }, "Maps/Map 001/map icon: missing"},
    {"settings missing", [](const fs::path& r) { fs::remove(r / "jsonData.json"); }, "jsonData: missing"},
};

// Shares a checker that uses the game's own tray area, and keeps expected faults out of the log.
class ContentCheckerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override { engine::Log::SetQuiet(false); }
    ContentChecker checker{&scenes::LevelLayout::TrayArea};
};

TEST_F(ContentCheckerTest, CleanContentPassesWithASummary) {
    TempFolder data("check-clean");
    makeContent(data.Path());
    ContentChecker::Report report = checker.Check(ContentPaths::ResourcesFolder(data.Path()));
    // Lists each fault as its own failure, so a broken helper shows its cause and not just a wrong
    // count.
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(report.collections, 2);
    EXPECT_EQ(report.levels, 3);
    // Three levels of two pieces each.
    EXPECT_EQ(report.pieces, 6);
    EXPECT_EQ(report.dailyMap, 1);
    // A result of 0 from rfind with start 0 means the summary begins with this text; what follows
    // it is left open.
    EXPECT_EQ(report.Summary().rfind("content OK: 2 collections, 3 levels, 6 pieces", 0), 0u) << report.Summary();
}

TEST_F(ContentCheckerTest, EachFaultIsReportedWithItsPath) {
    for (const FaultCase& c : kFaults) {
        // A new folder per entry keeps one case's damage out of the next.
        TempFolder data("check-fault");
        makeContent(data.Path());
        const fs::path root = ContentPaths::ResourcesFolder(data.Path());
        c.spoil(root);
        ContentChecker::Report report = checker.Check(root);
        // Looks for the text in any fault, because one change can cause several: the oversized
        // level also has cells outside the picture.
        bool found = std::any_of(report.faults.begin(), report.faults.end(),
                                 [&](const std::string& f) { return f.find(c.expected) != std::string::npos; });
        // Gathers the faults that were reported, so a failing case shows what came instead of the
        // expected text.
        std::string all;
        for (const std::string& f : report.faults) all += "\n  " + f;
        EXPECT_TRUE(found) << c.name << ": expected \"" << c.expected << "\" among" << all;
        EXPECT_NE(report.Summary().find("fault"), std::string::npos) << c.name;
    }
    // A folder with nothing in it must name the absent Maps folder as its first fault.
    TempFolder empty("check-empty");
    EXPECT_EQ(checker.Check(empty.Path()).faults.front(), "Maps: missing");
}

}  // namespace

namespace {

// Every level gets its difficulty figure; a level easier than the one before it in its collection
// is named, but is no fault.
TEST_F(ContentCheckerTest, EachLevelHasAFigureAndAFallingCurveIsNamed) {
    TempFolder data("check-curve");
    makeContent(data.Path());
    const fs::path root = ContentPaths::ResourcesFolder(data.Path());
    ContentChecker::Report report = checker.Check(root);
    ASSERT_EQ(report.figures.size(), 3u);
    // Figures follow collection and then level order, so index 1 is the second level of the first
    // collection.
    EXPECT_EQ(report.figures[1].name, "Maps/Map 000/Level 001");
    for (const auto& f : report.figures) {
        EXPECT_EQ(f.figure.pieces, 2) << f.name;
        // All cells show the same colour, so they are as alike as they can be; the small tolerance
        // allows for rounding.
        EXPECT_NEAR(f.figure.likeness, 1, 1e-4) << f.name << ": one plain colour";
        EXPECT_GT(f.figure.value, 0) << f.name;
    }
    // Both levels of the first collection are cut the same way, and the daily one has no level
    // before it, so no level counts as easier.
    EXPECT_TRUE(report.curveNotes.empty());
    EXPECT_EQ(ContentChecker::Describe(report.figures[0]).rfind("Maps/Map 000/Level 000: 2 pieces, likeness 1.00, fits ", 0), 0u)
        << ContentChecker::Describe(report.figures[0]);

    // The second level loses a piece: easier than the first.
    editLevel(root, "Level 001", [](nlohmann::ordered_json& level) { level["groups"].erase(1); });
    // Level 001 now has one piece against two in Level 000. The three cells it lost are covered by
    // no piece, and the checker does not count that as a fault.
    report = checker.Check(root);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    ASSERT_EQ(report.curveNotes.size(), 1u);
    EXPECT_EQ(report.curveNotes[0].rfind("Maps/Map 000/Level 001: difficulty ", 0), 0u) << report.curveNotes[0];
    // The note names both levels: the easier one at its start and the one it is compared with
    // later on.
    EXPECT_NE(report.curveNotes[0].find("of Maps/Map 000/Level 000"), std::string::npos) << report.curveNotes[0];
}

}  // namespace
