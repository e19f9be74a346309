/*
 * Builds the node tree of one board cell. The prefab wraps buildSlot, which makes the slot's root,
 * hangs a highlight, a tutorial mark and an outline under it, and stores each in the PolygonSlot,
 * where they can be reached without a search by node name. The outline comes from AddHexEdges,
 * which depends only on its arguments and so can outline a hexagon under another container too.
 */
#include "board/BoardPrefabs.h"

#include <cmath>

#include "board/PolygonSlot.h"
#include "engine/ui/Image.h"

namespace {

constexpr float kEdgeThickness = 4;
const engine::Color kEdgeColor = engine::Color::Hex(0xffffff, 0.9f);
const engine::Color kHighlightColor = engine::Color::Hex(0xfff3b0, 0);  // starts invisible
const engine::Color kTutorialColor = engine::Color::Hex(0x7fd4ff, 0.6f);

// One side of the hexagon centred on the "Edge" node: a thin bar from vertex a to vertex b. The sides
// run counter-clockwise, so every bar's local +y side faces the inside of the cell.
engine::Node* buildSlot(engine::Node* parent) {
    const engine::Vector2 size = kSlotNormalSize;
    engine::Node* node = parent->AddChild("Slot");
    node->SetPivot({0, 0});  // the slot's position is the lower-left corner of the cell's box
    node->SetRectSize(size);
    auto* slot = node->AddComponent<PolygonSlot>();
    slot->normalSize = size;
    // The root's origin is its lower-left corner, so children meant for the middle of the cell are
    // shifted by half the size: {50, 43} for a 100 by 86 slot.
    const engine::Vector2 centre = size * 0.5f;

    engine::Node* equip = node->AddChild("Equip");
    equip->SetLocalPosition(centre);
    equip->SetRectSize(size);
    auto* highlight = equip->AddComponent<engine::Image>();
    highlight->SetColor(kHighlightColor);
    highlight->SetRaycastTarget(false);
    slot->equipImage = highlight;

    engine::Node* tutorial = node->AddChild("Tutorial");
    tutorial->SetLocalPosition(centre);
    tutorial->SetRectSize(size * 0.5f);
    auto* mark = tutorial->AddComponent<engine::Image>();
    mark->SetColor(kTutorialColor);
    mark->SetRaycastTarget(false);
    tutorial->SetActive(false);
    slot->tutorialObj = tutorial;

    engine::Node* edges = node->AddChild("Edge");
    edges->SetLocalPosition(centre);
    slot->edge = edges;
    // Overlap 0 makes each bar exactly as long as its side.
    HexEdges e = AddHexEdges(edges, size, kEdgeThickness, 0, kEdgeColor);
    slot->topRight = e.topRight;
    slot->lowerRight = e.lowerRight;
    slot->lower = e.lower;
    slot->lowerLeft = e.lowerLeft;
    slot->topLeft = e.topLeft;
    slot->top = e.top;
    return node;
}

}  // namespace

engine::Prefab MakeSlotPrefab() { return engine::Prefab("Slot", buildSlot); }

HexEdges AddHexEdges(engine::Node* container, engine::Vector2 size, float thickness, float overlap, engine::Color color) {
    auto bar = [&](const char* name, engine::Vector2 a, engine::Vector2 b) {
        engine::Node* node = container->AddChild(name);
        engine::Vector2 d = b - a;
        node->SetLocalPosition((a + b) * 0.5f);
        node->SetRectSize({d.Length() + overlap, thickness});
        node->SetLocalRotation(static_cast<float>(std::atan2(d.y, d.x) * 180.0 / 3.14159265358979323846));
        auto* image = node->AddComponent<engine::Image>();
        image->SetColor(color);
        image->SetRaycastTarget(false);
        return engine::Ref<engine::Node>(node);
    };
    // The corners, counter-clockwise from the right.
    const float hw = size.x * 0.5f, qw = size.x * 0.25f, hh = size.y * 0.5f;
    const engine::Vector2 right{hw, 0}, upRight{qw, hh}, upLeft{-qw, hh}, left{-hw, 0}, downLeft{-qw, -hh},
        downRight{qw, -hh};
    HexEdges e;
    e.topRight = bar("topRight", upRight, right);
    e.lowerRight = bar("lowerRight", right, downRight);
    e.lower = bar("lower", downRight, downLeft);
    e.lowerLeft = bar("lowerLeft", downLeft, left);
    e.topLeft = bar("topLeft", left, upLeft);
    e.top = bar("top", upLeft, upRight);
    return e;
}
