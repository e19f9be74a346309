// One slot: placement on the hex grid, its edges, the highlight animation and its occupant.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardPrefabs.h"
#include "board/PolygonDrag.h"
#include "board/PolygonSlot.h"
#include "engine/core/Application.h"
#include "tests/board/SlotEdges.h"

namespace {

// Checks a single board slot copied fresh from the slot prefab for each test, so no state passes
// between tests. Geometry tests place the slot with SetPos and SetNeighborAngle and read back
// positions, sizes and hidden borders. Highlight tests start a fade, move the app's clock on with
// RunFor and read the image's alpha, so their waits must suit the fade's length. The last test
// fills a whole board with slots and compares the neighbour search with a plain measurement of
// every pair. The names below run clockwise from the upper right border, and the outline test
// relies on that order.
const char* const kEdgeNames[] = {"topRight", "lowerRight", "lower", "lowerLeft", "topLeft", "top"};

class PolygonSlotTest : public ::testing::Test {
protected:
    // Each of these members is initialised from the ones above it, in declaration order, so the
    // order has to stay: the app makes the scene, the scene the board, and the slot is created
    // under the board.
    engine::Application app;
    engine::Scene* scene = app.CreateScene("test");
    engine::Node* board = scene->CreateNode("Board");
    PolygonSlot* slot = MakeSlotPrefab().Instantiate<PolygonSlot>(board);

    // Sets just the grid place, which is what EquipRight is tested against; the piece's own
    // position on the board plays no part here.
    PolygonDrag* makeDrag(PosID id) {
        auto* drag = board->AddChild("Cell")->AddComponent<PolygonDrag>();
        drag->posID = id;
        return drag;
    }
    float alpha() const { return slot->equipImage->Alpha(); }
};

}  // namespace

TEST_F(PolygonSlotTest, TemplateHasTheSlotTreeAndOutlinesTheHexagon) {
    ASSERT_NE(slot, nullptr);
    engine::Node* node = slot->GetNode();
    EXPECT_EQ(node->Name(), "Slot");
    EXPECT_EQ(slot->normalSize, kSlotNormalSize);
    EXPECT_EQ(slot->equipImage->GetNode(), node->Find("Equip"));
    EXPECT_EQ(slot->equipImage->Alpha(), 0);
    EXPECT_EQ(slot->tutorialObj.get(), node->Find("Tutorial"));
    EXPECT_FALSE(slot->tutorialObj->ActiveSelf());
    // Must hold before the loop below, which looks up the bars through this node.
    ASSERT_EQ(slot->edge.get(), node->Find("Edge"));
    EXPECT_EQ(slot->top.get(), node->Find("Edge/top"));
    EXPECT_EQ(slot->lowerLeft.get(), node->Find("Edge/lowerLeft"));

    // Each edge bar runs between two neighbouring corners of the hexagon, going round it once.
    const float w = kSlotNormalSize.x, h = kSlotNormalSize.y;
    // Corners relative to the cell's centre, clockwise from the upper right, so bar i runs from
    // corner i to corner i + 1. For a 100 x 86 cell topRight runs from (25, 43) to (50, 0).
    const engine::Vector2 corners[] = {{w / 4, h / 2}, {w / 2, 0},     {w / 4, -h / 2},
                                       {-w / 4, -h / 2}, {-w / 2, 0}, {-w / 4, h / 2}};
    for (int i = 0; i < 6; ++i) {
        engine::Node* bar = slot->edge->Find(kEdgeNames[i]);
        ASSERT_NE(bar, nullptr) << kEdgeNames[i];
        EXPECT_NE(bar->GetComponent<engine::Image>(), nullptr);
        float rad = bar->LocalRotation() * 3.14159265f / 180;
        // Half the bar's length along its own direction. The direction counts: lower runs from
        // right to left, so it must be turned by 180 degrees, and a bar laid the other way round
        // fails although it covers the same line.
        engine::Vector2 half = engine::Vector2{std::cos(rad), std::sin(rad)} * (bar->RectSize().x / 2);
        engine::Vector2 from = bar->LocalPosition() - half, to = bar->LocalPosition() + half;
        // The remainder closes the ring: top, the last bar, ends at corner 0.
        engine::Vector2 a = corners[i], b = corners[(i + 1) % 6];
        EXPECT_NEAR(engine::Vector2::Distance(from, a), 0, 1e-3) << kEdgeNames[i];
        EXPECT_NEAR(engine::Vector2::Distance(to, b), 0, 1e-3) << kEdgeNames[i];
    }
}

TEST_F(PolygonSlotTest, SetPosPlacesAndSizesOnTheHexGrid) {
    struct Case {
        PosID id;
        engine::Vector2 offset;
        float scale, viewScale;
        // Where the cell lies in board units, and where its node ends up once the view scale is
        // applied.
        engine::Vector2 localPos, position;
    };
    // A column is 75 wide, a row 86 high, and odd columns sit 43 higher: {-3, 2} gives x = -225
    // and y = 172 + 43 = 215. The offset is subtracted before scaling, so {2, 1} at half size
    // gives (150 - 56) / 2 = 47 and (86 - 75) / 2 = 5.5.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 1, 1, {0, 0}, {0, 0}},
        {{1, 0}, {0, 0}, 1, 1, {75, 43}, {75, 43}},
        {{-1, 0}, {0, 0}, 1, 1, {-75, 43}, {-75, 43}},  // negative odd columns are raised too
        {{-3, 2}, {0, 0}, 1, 1, {-225, 215}, {-225, 215}},
        {{-2, -1}, {0, 0}, 1, 1, {-150, -86}, {-150, -86}},
        {{3, 4}, {0, 0}, 1, 1, {225, 387}, {225, 387}},
        {{2, 1}, {56, 75}, 0.5f, 1, {47, 5.5f}, {47, 5.5f}},
        {{1, 0}, {0, 0}, 1, 2, {75, 43}, {150, 86}},  // the view scale moves the node only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.id.x << "," << c.id.y << " scale " << c.scale);
        // Hidden, and with its top border off, so the last two checks of the loop prove that
        // SetPos itself shows the node and brings the borders back.
        slot->GetNode()->SetActive(false);
        slot->SetNeighborAngle(0, false);
        slot->SetPos(c.id, c.offset, c.scale, c.viewScale);
        EXPECT_EQ(slot->GetPosID(), c.id);
        EXPECT_NEAR(slot->GetLocalPos().x, c.localPos.x, 1e-3);
        EXPECT_NEAR(slot->GetLocalPos().y, c.localPos.y, 1e-3);
        EXPECT_NEAR(slot->GetNode()->LocalPosition().x, c.position.x, 1e-3);
        EXPECT_NEAR(slot->GetNode()->LocalPosition().y, c.position.y, 1e-3);
        EXPECT_EQ(slot->GetNode()->RectSize(), (engine::Vector2{100 * c.scale, 86 * c.scale}));
        EXPECT_EQ(slot->edge->LocalScale(), (engine::Vector2{c.scale, c.scale}));
        // The edges stay centred on the scaled cell.
        EXPECT_EQ(slot->edge->LocalPosition(), (engine::Vector2{50 * c.scale, 43 * c.scale}));
        EXPECT_TRUE(slot->GetNode()->ActiveSelf());
        EXPECT_TRUE(hiddenEdges(*slot).empty());
    }
}

TEST_F(PolygonSlotTest, NeighborAngleHidesTheFacingEdge) {
    struct Case {
        float angle;
        bool revert;
        std::vector<std::string> hidden;
    };
    // Angles count counter-clockwise from up, and revert picks the opposite border. The match must
    // be closer than 5 degrees: 4.9 hides top, 5 hides nothing. Some slack is needed because a
    // neighbour one column over lies at (75, 43), which is 60.17 degrees and not 60. Angles are
    // not wrapped, so 300 does not count as -60.
    const std::vector<Case> cases = {
        {0, false, {"top"}},           {0, true, {"lower"}},
        {60, false, {"topLeft"}},      {60, true, {"lowerRight"}},
        {120, false, {"lowerLeft"}},   {120, true, {"topRight"}},
        {180, false, {"lower"}},       {180, true, {"top"}},
        {-120, false, {"lowerRight"}}, {-120, true, {"topLeft"}},
        {-60, false, {"topRight"}},    {-60, true, {"lowerLeft"}},
        {-60.17f, false, {"topRight"}}, {-119.83f, false, {"lowerRight"}},
        {4.9f, false, {"top"}},        {-4.9f, true, {"lower"}},
        {175.1f, false, {"lower"}},    {64.99f, false, {"topLeft"}},
        {5, false, {}},                {-5, false, {}},
        {30, false, {}},               {90, true, {}},
        {-175, false, {}},             {300, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " revert " << c.revert);
        // Starts each row with all six borders shown, so an edge hidden by the row before cannot
        // be counted again.
        slot->resetEdges();
        slot->SetNeighborAngle(c.angle, c.revert);
        EXPECT_EQ(hiddenEdges(*slot), c.hidden);
    }
}

TEST_F(PolygonSlotTest, EquipRightOnlyForTheSlotsOwnCell) {
    slot->SetPos({2, 3}, {0, 0}, 1, 1);
    EXPECT_FALSE(slot->EquipRight());
    struct Case {
        PosID occupant;
        bool right;
    };
    // One match, one miss on each axis, and the slot's own coordinates swapped. A misplaced piece
    // still occupies the slot; it just isn't right.
    for (Case c : {Case{{2, 3}, true}, Case{{2, 4}, false}, Case{{3, 3}, false}, Case{{3, 2}, false}}) {
        SCOPED_TRACE(testing::Message() << c.occupant.x << "," << c.occupant.y);
        PolygonDrag* drag = makeDrag(c.occupant);
        slot->Equip(drag);
        EXPECT_TRUE(slot->IsEquiped());
        EXPECT_EQ(slot->GetEquipDrag(), drag);
        EXPECT_EQ(slot->EquipRight(), c.right);
        slot->UnEquip();
        EXPECT_FALSE(slot->IsEquiped());
        EXPECT_EQ(slot->GetEquipDrag(), nullptr);
        EXPECT_FALSE(slot->EquipRight());
    }
}

TEST_F(PolygonSlotTest, SecondViewEquipableStopsTheFirst) {
    PolygonDrag* drag = makeDrag({0, 0});
    // A piece fades the highlight in and null fades it out; end is the alpha the second call must
    // reach.
    struct Case {
        PolygonDrag* first;
        PolygonDrag* second;
        float end;
    };
    for (Case c : {Case{drag, nullptr, 0}, Case{nullptr, drag, 1}, Case{drag, drag, 1}}) {
        // Starts at the far end from where the first fade is heading, so that there is something
        // to see midway.
        slot->equipImage->SetAlpha(c.first ? 0.0f : 1.0f);
        slot->ViewEquipable(c.first);
        app.RunFor(0.1);
        // Taken before the second call, so the check below asks about the first fade and not its
        // replacement.
        engine::Tween first = slot->FadeTweener();
        float midway = alpha();
        EXPECT_GT(midway, 0.05f);
        EXPECT_LT(midway, 0.95f);
        slot->ViewEquipable(c.second);
        EXPECT_FALSE(first.IsActive());
        app.RunFor(0.5);
        EXPECT_FLOAT_EQ(alpha(), c.end);
    }
}

TEST_F(PolygonSlotTest, EquipLetsTheHighlightLingerThenFades) {
    PolygonDrag* drag = makeDrag({0, 0});
    slot->ViewEquipable(drag);
    app.RunFor(0.3);
    ASSERT_FLOAT_EQ(alpha(), 1);
    slot->Equip(drag);
    // Still fully lit a quarter of a second after landing, and gone by 0.55 s: the pause and the
    // fade together must fit in that time.
    app.RunFor(0.25);
    EXPECT_FLOAT_EQ(alpha(), 1);
    app.RunFor(0.3);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_TRUE(slot->IsEquiped());  // the state changed at once; only the highlight waited
}

TEST_F(PolygonSlotTest, EquipStopsARunningHoverFade) {
    PolygonDrag* drag = makeDrag({0, 0});
    slot->ViewEquipable(drag);
    app.RunFor(0.1);
    float landed = alpha();
    // The fade must still be running here, or the test would show nothing about stopping it.
    ASSERT_LT(landed, 1);
    slot->Equip(drag);
    app.RunFor(0.25);
    // The highlight holds the alpha it had on landing; it neither climbs on to 1 nor starts to
    // fall yet.
    EXPECT_FLOAT_EQ(alpha(), landed);
    app.RunFor(0.3);
    EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(PolygonSlotTest, ResetEmptiesTheSlotAndStopsTheHighlightAtOnce) {
    PolygonDrag* drag = makeDrag({0, 0});
    // Kept to show that Reset clears the alpha and leaves the tint alone.
    engine::Color colour = slot->equipImage->GetColor();
    slot->SetPos({0, 0}, {0, 0}, 1, 1);
    slot->Equip(drag);
    slot->ViewTutorial(true);
    EXPECT_TRUE(slot->tutorialObj->ActiveSelf());
    slot->ViewEquipable(drag);
    app.RunFor(0.1);
    ASSERT_GT(alpha(), 0);

    slot->Reset();
    // Read without stepping the app, so the change cannot be left to a later frame.
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(slot->equipImage->GetColor(), colour.WithAlpha(0));
    EXPECT_FALSE(slot->tutorialObj->ActiveSelf());
    EXPECT_FALSE(slot->IsEquiped());
    EXPECT_EQ(slot->GetEquipDrag(), nullptr);
    // Long enough for a surviving fade to light the image again.
    app.RunFor(0.5);
    EXPECT_EQ(alpha(), 0);
}

// The neighbour pass finds pairs by grid place; it must visit exactly the pairs closer than one cell
// width that measuring every pair finds, with the same angles, on a ragged board with holes, negative
// places and two cells on one place.
TEST_F(PolygonSlotTest, NeighbourPassMatchesMeasuringEveryPair) {
    // {1, 0} appears twice, at indices 2 and 13, so the search has to keep both cells of one
    // place.
    const std::vector<PosID> places = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0},  {2, 2},  {3, 1}, {-1, 0},
                                       {-1, -1}, {-2, 0}, {5, 5}, {4, 4}, {4, 5}, {1, 0}, {2, 1}, {3, 2}};
    std::vector<PolygonSlot*> slots;
    for (PosID p : places) {
        auto* s = MakeSlotPrefab().Instantiate<PolygonSlot>(board);
        s->SetPos(p, {30, 20}, 0.7f, 1);
        slots.push_back(s);
    }
    // At this scale neighbours lie about 60 apart and the next nearest cells over 100, so a reach
    // of 70 separates them clearly.
    const float reach = kSlotNormalSize.x * 0.7f;
    std::vector<std::tuple<size_t, size_t, float>> expected, found;
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            engine::Vector2 d = slots[j]->GetLocalPos() - slots[i]->GetLocalPos();
            if (d.Length() >= reach) continue;
            float angle = engine::Vector2::SignedAngle({0, 1}, d);
            // Straight down can come out as either -180 or 180; the neighbour pass must report
            // 180.
            expected.emplace_back(i, j, angle <= -180.0f ? 180.0f : angle);
        }
    ForEachNeighbourPair(slots, reach, [&](size_t i, size_t j, float angle) { found.emplace_back(i, j, angle); });
    // The visiting order is free, but each pair must come with its lower index first, as in the
    // expected list.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_GE(expected.size(), 12u) << "the board is meant to have many neighbours";
}
