// The comfort settings on the level screen: the left-handed play row is the mirror image of the
// normal one; high contrast draws the fit highlight as a two-colour outline and a misplaced piece's
// borders thick and notched; larger tray pieces grow every shipped level's tray as far as the
// narrowest screens allow, inside the tray, apart, and still board size once lifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "LevelScreenFixture.h"
#include "board/GroupGenerator.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "progress/ComfortSettings.h"
#include "scenes/LevelLayout.h"
#include "scenes/LevelScreen.h"

namespace {

// Each test puts a level on the fixture's screen, switches one comfort setting and measures the
// outcome as plain values: node positions, texture pixels, border thickness or cell boxes in world
// units. Timing matters: the left-handed row is switched with a level open, while high contrast
// and the larger tray are set before the level opens. Small helpers turn what is drawn into
// comparable data, and the shipped levels are read from the content folder and checked at two
// screen sizes. Where an input or a signal needs time to play out, the test runs the app before it
// looks.
class ComfortBoardTest : public LevelScreenFixture {};

// ------------------------------------------------------------------------------------ left hand

TEST_F(ComfortBoardTest, TheLeftHandedPlayRowIsTheMirrorOfTheNormalOneAndFollowsTheSettingAtOnce) {
    open(singles(3));
    engine::Node* restart = controls->restartBtn->GetNode();
    // The row is reached through the restart button's parent, so its direct children are all
    // compared, not just the two buttons named below.
    engine::Node* row = restart->Parent();
    std::vector<engine::Node*> parts;
    for (size_t i = 0; i < row->ChildCount(); ++i) parts.push_back(row->Child(i));
    ASSERT_GE(parts.size(), 4u);
    const float centre = row->Position().x;
    std::vector<engine::Vector2> normal;
    for (engine::Node* n : parts) normal.push_back(n->Position());
    EXPECT_LT(controls->restartBtn->GetNode()->Position().x, centre) << "right-handed: restart on the left";
    EXPECT_GT(controls->hintBtn->GetNode()->Position().x, centre) << "right-handed: the hint on the right";

    ComfortSettings::Set(EComfort::left_handed, true);  // the level stays open
    for (size_t i = 0; i < parts.size(); ++i) {
        const engine::Vector2 now = parts[i]->Position();
        // Offsets from the row's centre must change sign: with the centre at 100, a part at 40 has
        // offset -60 and must now stand at +60, which is 160.
        EXPECT_NEAR(now.x - centre, -(normal[i].x - centre), 1e-3f) << parts[i]->Name();
        EXPECT_NEAR(now.y, normal[i].y, 1e-3f) << parts[i]->Name();
    }
    // The hint's pointer still points at the hint.
    EXPECT_NEAR(board->hintHand->Position().x, controls->hintBtn->GetNode()->Position().x, 1e-3f);
    // A tap where the hint now stands asks for the hint (the free one of a fresh player's tray).
    const int movesBefore = board->moveCount;
    press(controls->hintBtn);
    app.RunFor(2);
    // The test itself has placed no piece, so a filled slot shows that the tap reached the hint.
    // The move count below is the weaker check, as it only must not fall.
    EXPECT_GT(equippedSlots(), 0) << "the hint placed a piece";
    EXPECT_GE(board->moveCount, movesBefore);

    // The way back is checked against the recorded places, so a shift that builds up with each
    // switch would show here.
    ComfortSettings::Set(EComfort::left_handed, false);
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(parts[i]->Position().x, normal[i].x, 1e-3f) << parts[i]->Name();
}

// -------------------------------------------------------------------------------- high contrast

float luma(engine::Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// What the highlight's picture holds: its centre's opacity, and whether dark and light opaque
// pixels lie on the band along its edge.
struct HighlightDrawing {
    // Alpha from 0 to 255. It stays 0 when there is no sprite, which the caller reads as a hollow
    // centre.
    int centreAlpha = 0;
    bool darkOnEdge = false, lightOnEdge = false;
};
// Reads the sprite's own texture, not the screen, so the image's tint and fading play no part. A
// missing sprite fails the test here and gives back the defaults, so the caller can go on without
// touching a null pointer.
HighlightDrawing drawingOf(const engine::Image& image) {
    HighlightDrawing d;
    const auto& sprite = image.GetSprite();
    EXPECT_TRUE(sprite);
    if (!sprite) return d;
    const engine::Texture& t = *sprite->GetTexture();
    const int w = t.Width(), h = t.Height();
    d.centreAlpha = t.GetPixel(w / 2, h / 2).a;
    // Along the middle row, from the left corner inwards: the band the outline is drawn in.
    for (int x = 0; x < w / 4; ++x) {
        // The scan covers the first quarter of the row: a texture 100 wide is read from x 0 to 24.
        const engine::Color32 c = t.GetPixel(x, h / 2);
        // Pixels that are clear or partly see-through are skipped, since their stored colour is
        // not what a player sees at full strength.
        if (c.a < 250) continue;
        // Luma runs from 0 to 255, and the gap between the limits is deliberate in effect: white
        // (255) counts as light, a mid grey of 128 as neither. The flags only gather hits, so one
        // pixel of each kind is enough.
        d.darkOnEdge |= luma(c) < 60;
        d.lightOnEdge |= luma(c) > 200;
    }
    return d;
}

TEST_F(ComfortBoardTest, HighContrastDrawsTheFitHighlightAsATwoColourOutlineNotATint) {
    struct Case {
        bool contrast;
        bool filledCentre, dark, light;
    } cases[] = {{false, true, false, true}, {true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contrast ? "high contrast" : "normal");
        ComfortSettings::Set(EComfort::high_contrast, c.contrast);
        open(singles(2));
        PolygonGroup* group = piece(0);
        // The last argument leaves the pointer down: the highlight has to be examined while the
        // piece hovers, and the release comes at the end of the round.
        dragTo(group, lift(group), group->drags.front()->posID, false);
        app.RunFor(0.3);
        PolygonSlot* slot = board->FindSlot(group->drags.front()->posID);
        ASSERT_NE(slot, nullptr);
        engine::Image* image = slot->equipImage.get();
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->GetColor().a, 0.9f) << "the highlight is up under the hovering piece";
        const HighlightDrawing d = drawingOf(*image);
        EXPECT_EQ(d.centreAlpha > 200, c.filledCentre) << "centre alpha " << d.centreAlpha;
        EXPECT_EQ(d.darkOnEdge, c.dark);
        EXPECT_EQ(d.lightOnEdge, c.light);
        // Ends the drag where the piece is now, so that the next round does not open its level
        // with a pointer still held.
        events->InjectPointerUp(0, *engine::Raycaster::RectPointToScreen(group->drags.front()->GetNode()));
        app.RunFor(1);
    }
}

TEST_F(ComfortBoardTest, HighContrastMarksAMisplacedPieceByThickNotchedBordersThatComeBackAfterwards) {
    for (bool contrast : {false, true}) {
        SCOPED_TRACE(contrast ? "high contrast" : "normal");
        ComfortSettings::Set(EComfort::high_contrast, contrast);
        open(singles(2));
        PolygonGroup* a = piece(0);
        PolygonGroup* b = piece(1);
        // Lists the active borders in order round the cell, from topRight clockwise to top. The
        // alternation check below relies on this order: neighbours in the list are neighbours on
        // the cell.
        auto visibleEdges = [](PolygonGroup* g) {
            std::vector<engine::Node*> edges;
            for (PolygonDrag* cell : g->drags)
                for (auto* e : {&cell->topRight, &cell->lowerRight, &cell->lower, &cell->lowerLeft, &cell->topLeft, &cell->top})
                    if (e->get() && e->get()->ActiveSelf()) edges.push_back(e->get());
            return edges;
        };
        const std::vector<engine::Node*> edges = visibleEdges(a);
        ASSERT_EQ(edges.size(), 6u) << "a one-cell piece shows all six borders";
        std::vector<float> widths;
        std::vector<engine::Color> colours;
        for (engine::Node* e : edges) {
            widths.push_back(e->RectSize().y);
            colours.push_back(e->GetComponent<engine::Graphic>()->GetColor());
        }
        // Each piece goes on the other's cell. Both cells are then covered but the level is not
        // won, which is the state that brings on the signal.
        placeAt(a, b->drags.front()->posID);
        placeAt(b, a->drags.front()->posID);
        ASSERT_FALSE(board->win);
        // Into the signal: the full board is not the picture.
        bool seen = false;
        // Steps frame by frame and stops at the first signalling frame, because a fixed wait could
        // miss a signal that is over after a short time. The limit of 120 steps ends the loop if
        // none comes.
        for (int step = 0; step < 120 && !seen; ++step) {
            app.Step();
            seen = a->Signalling();
        }
        ASSERT_TRUE(seen);
        app.RunFor(0.1);
        ASSERT_TRUE(a->Signalling());
        for (size_t i = 0; i < edges.size(); ++i) {
            const float width = edges[i]->RectSize().y;
            const engine::Color colour = edges[i]->GetComponent<engine::Graphic>()->GetColor();
            if (contrast) {
                EXPECT_NEAR(width, widths[i] * PolygonGroup::kContrastEdgeThickness, 1e-3f) << "edge " << i;
                // The index wraps, so border 5 is compared with border 0. With six borders two
                // alternating colours close the ring without two alike meeting.
                const engine::Color next = edges[(i + 1) % edges.size()]->GetComponent<engine::Graphic>()->GetColor();
                EXPECT_NE(colour, next) << "neighbouring borders alternate: edge " << i;
            } else {
                // Compared exactly, since without contrast the thickness must not be touched at
                // all. The contrast width is a product and gets a tolerance.
                EXPECT_EQ(width, widths[i]) << "edge " << i;
                EXPECT_EQ(colour, edges[0]->GetComponent<engine::Graphic>()->GetColor()) << "one flash colour";
            }
        }
        app.RunFor(1);
        ASSERT_FALSE(a->Signalling());
        for (size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i]->RectSize().y, widths[i]) << "edge " << i;
            EXPECT_EQ(edges[i]->GetComponent<engine::Graphic>()->GetColor(), colours[i]) << "edge " << i;
        }
        press(controls->restartBtn);
        app.RunFor(1);
    }
}

// -------------------------------------------------------------------------------- larger tray

struct WorldRect {
    // Y grows upwards, so bottom is at most top. The overlap test needs the sides in this order.
    float left, bottom, right, top;
};

// Every cell of a resting piece as a box in world units.
std::vector<WorldRect> cellsOf(const PolygonGroup* group) {
    std::vector<WorldRect> cells;
    for (const PolygonSlot* slot : group->slots) {
        const engine::Node* n = slot->GetNode();
        // Opposite corners are taken to world space, so the scale of the node and its parents is
        // included. The min and max below keep the sides ordered whichever corner comes out first.
        const engine::Vector2 a = n->TransformPoint({0, 0}), b = n->TransformPoint(n->RectSize());
        cells.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    return cells;
}

std::vector<std::pair<std::string, LevelData>> shippedLevels() {
    std::vector<std::pair<std::string, LevelData>> levels;
    const std::filesystem::path maps = std::filesystem::path(MOSIVO_CONTENT) / "Maps";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(maps))
        if (e.path().filename() == "level content.txt") files.push_back(e.path());
    // Directory iteration has no defined order; sorting gives each level the same index in every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name is built from the two folders above the file, such as "Map 002/Level 001", and
        // shows up in the trace of a failure.
        levels.emplace_back(f.parent_path().parent_path().filename().string() + "/" + f.parent_path().filename().string(),
                            LevelData(text, 1, static_cast<int>(levels.size())));
    }
    return levels;
}

// The parameter is the screen's width and height. It goes to the base fixture's constructor, and
// gtest sets it before the test object is made.
class LargerTrayTest : public LevelScreenFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    LargerTrayTest() : LevelScreenFixture(GetParam().first, GetParam().second) {}
};

TEST_P(LargerTrayTest, EveryShippedLevelsPiecesGrowInsideTheTrayAndApart) {
    ComfortSettings::Set(EComfort::large_tray, true);
    const auto levels = shippedLevels();
    ASSERT_FALSE(levels.empty());
    const float ratio = static_cast<float>(GetParam().second) / static_cast<float>(GetParam().first);
    const engine::Node* tray = board->groupGenerator->GetNode();
    float largest = 1;
    for (const auto& [name, level] : levels) {
        SCOPED_TRACE(name);
        open(level, EGameMode::campaign, false);
        const TrayFit& fit = board->groupGenerator->LastFit();
        EXPECT_GE(fit.scale, 1.0f);
        EXPECT_LE(fit.scale, TrayFit::kMaxGrowth);
        largest = std::max(largest, fit.scale);
        // The area depends on the level's picture height, so it is worked out per level. It is in
        // the tray node's local units, hence the conversion of its corners below.
        const engine::RectF area = scenes::LevelLayout::TrayAreaOnScreen(ratio, static_cast<float>(level.pictureSize.y));
        const engine::Vector2 lo = tray->TransformPoint({area.x, area.y}), hi = tray->TransformPoint({area.Right(), area.Top()});
        const float slack = 1e-3f;
        std::vector<std::vector<WorldRect>> pieces;
        for (const PolygonGroup* g : board->groupGenerator->groups) pieces.push_back(cellsOf(g));
        // Also as the screen shows it: below the picture, above the play row's rectangle.
        const engine::Node* shown = board->picture->GetNode();
        // The picture is measured from its centre and the row from its bottom edge: a picture 400
        // high ends at local -200, a row 100 high at local 100.
        const float pictureBottom = shown->TransformPoint({0, -shown->RectSize().y * 0.5f}).y;
        const engine::Node* playRow = board->playBtns.node();
        const float rowTop = playRow->TransformPoint({0, playRow->RectSize().y}).y;
        for (size_t p = 0; p < pieces.size(); ++p) {
            for (const WorldRect& c : pieces[p]) {
                EXPECT_LT(c.top, pictureBottom) << "piece " << p;
                EXPECT_GT(c.bottom, rowTop) << "piece " << p;
                EXPECT_GE(c.left, lo.x - slack) << "piece " << p;
                EXPECT_LE(c.right, hi.x + slack) << "piece " << p;
                EXPECT_GE(c.bottom, lo.y - slack) << "piece " << p;
                EXPECT_LE(c.top, hi.y + slack) << "piece " << p;
            }
            for (size_t q = p + 1; q < pieces.size(); ++q)
                for (const WorldRect& c : pieces[p])
                    for (const WorldRect& d : pieces[q]) {
                        // Boxes overlap only if they do so on both axes by more than the slack.
                        // Cells spanning 0 to 1 and 1 to 2 merely touch: 1 < 1 - 0.001 is false.
                        const bool overlap = c.left < d.right - slack && d.left < c.right - slack &&
                                             c.bottom < d.top - slack && d.bottom < c.top - slack;
                        EXPECT_FALSE(overlap) << "pieces " << p << " and " << q;
                    }
        }
    }
    // A tray that never grew would pass the checks above with a scale of 1; this one rules that
    // out.
    EXPECT_GT(largest, 1.05f) << "some shipped tray has room to grow at this screen";
}

// Height over width is about 1.78 for the first screen and 2.17 for the second.
INSTANTIATE_TEST_SUITE_P(NarrowestScreens, LargerTrayTest, ::testing::Values(std::pair{540, 960}, std::pair{450, 975}));

TEST_F(ComfortBoardTest, LargerTrayPiecesAreStillBoardSizeLiftedAndTheTrayNeverReflowsDuringALevel) {
    ComfortSettings::Set(EComfort::large_tray, true);
    const LevelData level = singles(4);
    open(level);
    // Kept as a copy, so it still describes this level after another one opens.
    const TrayFit fit = board->groupGenerator->LastFit();
    ASSERT_GT(fit.scale, 1.0f) << "four single cells leave the tray room to grow";
    PolygonGroup* group = piece(1);
    const engine::Vector2 before = group->GetNode()->Position();
    const float restingWidth = cellsOf(group).front().right - cellsOf(group).front().left;

    ComfortSettings::Set(EComfort::large_tray, false);  // mid-level: the tray stays as it is
    app.RunFor(0.5);
    EXPECT_EQ(group->GetNode()->Position(), before);
    EXPECT_NEAR(cellsOf(group).front().right - cellsOf(group).front().left, restingWidth, 1e-4f);

    place(group);
    ASSERT_TRUE(group->equipedRight());
    PolygonSlot* slot = board->FindSlot(group->drags.front()->posID);
    const engine::Node* cell = group->drags.front()->GetNode();
    const float cellWidth = std::fabs(cell->TransformPoint(cell->RectSize()).x - cell->TransformPoint({0, 0}).x);
    const engine::Node* s = slot->GetNode();
    const float slotWidth = std::fabs(s->TransformPoint(s->RectSize()).x - s->TransformPoint({0, 0}).x);
    EXPECT_NEAR(cellWidth, slotWidth, 1e-3f) << "on the board a piece is board size";
    // Dividing by the growth gives the ordinary resting width, and the lifted scale takes that to
    // board size. With a growth of 1.2, a lifted scale of 2 and a slot 60 wide, the piece rests at
    // 36, and 36 * 2 / 1.2 = 60.
    EXPECT_NEAR(restingWidth * PolygonGroup::kLiftedScale / fit.scale, slotWidth, 1e-3f);

    open(level);  // the next level reads the setting again
    EXPECT_EQ(board->groupGenerator->LastFit().scale, 1.0f);
}

}  // namespace
