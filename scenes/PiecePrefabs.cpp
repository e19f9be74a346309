/*
 * Builds the node trees of the board's slots, the tray's pieces with their cells, and the tutorial
 * hand, and wraps the slot, cell and piece builders as prefabs. Both kinds of slot start from the
 * structure of `MakeSlotPrefab` and restyle the children they find by name. A piece ties the rest
 * together: it stores the outline slot and cell prefabs and also holds one inactive instance of
 * each under its own parents. Sizes derive from `kSlotNormalSize`, so slots and cells stay
 * matched.
 */
#include "scenes/PiecePrefabs.h"

#include <cmath>

#include "board/BoardPrefabs.h"
#include "board/BoardSounds.h"
#include "board/Hand.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/PolygonSlot.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "scenes/Theme.h"

namespace scenes {

using engine::Color;
using engine::Node;
using engine::Vector2;

namespace {

const Color kWell = Color::Hex(0x24195a, 0.22f);
const Color kHighlight = Color::Hex(0xfff3b0, 0);       // starts invisible; its alpha is animated
const Color kOutlineFill = Color::Hex(0x24195a, 0.30f);
const Color kOutlineEdge = Color::Hex(0xffffff, 0.35f);
const Color kCellEdge = Color::Hex(0xffffff, 0.85f);
const Color kTutorialMark = Color::Hex(0xffe066, 0.9f);
constexpr float kCellEdgeThickness = 3;

// A hexagon filling the slot's own rectangle, drawn before its children: it follows the slot's size
// wherever the slot is placed.
void addWell(Node* node, Color color) {
    auto* hex = node->AddComponent<engine::HexagonMask>();
    hex->SetColor(color);
    // The well is only a backdrop and must not become the target of a touch.
    hex->SetRaycastTarget(false);
}

// The slot template of the board, restyled: a well under it and a hexagonal highlight.
Node* buildBoardSlot(Node* parent) {
    Node* node = MakeSlotPrefab().Instantiate(parent);
    if (!node) return nullptr;
    addWell(node, kWell);
    // The parts are found by name, and a part that is missing or has no Image is passed over
    // silently. Renaming "Equip" or "Tutorial" in the slot's structure would leave that part in
    // its old look.
    if (Node* equip = node->Find("Equip"))
        if (auto* image = equip->GetComponent<engine::Image>()) {
            image->SetSprite(Theme::Sprites().hexagon);
            image->SetColor(kHighlight);
            if (auto* slot = node->GetComponent<PolygonSlot>()) slot->contrastSprite = Theme::Sprites().hexagonRing;
        }
    if (Node* mark = node->Find("Tutorial"))
        if (auto* image = mark->GetComponent<engine::Image>()) {
            image->SetSprite(Theme::Sprites().hexagonLine);
            image->SetColor(kTutorialMark);
            mark->SetRectSize(kSlotNormalSize * 0.8f);
        }
    return node;
}

Node* buildOutlineSlot(Node* parent) {
    Node* node = MakeSlotPrefab().Instantiate(parent);
    if (!node) return nullptr;
    addWell(node, kOutlineFill);
    // The list holds the addresses of the slot's six edge fields, since any of them may be null;
    // those, and edges without an Image, keep their state.
    if (auto* slot = node->GetComponent<PolygonSlot>())
        for (auto* edge : {&slot->topRight, &slot->lowerRight, &slot->lower, &slot->lowerLeft, &slot->topLeft, &slot->top})
            if (*edge)
                if (auto* image = (*edge)->GetComponent<engine::Image>()) image->SetColor(kOutlineEdge);
    if (Node* equip = node->Find("Equip")) equip->SetActive(false);  // a tray outline never lights up
    return node;
}

Node* buildCell(Node* parent) {
    const Vector2 size = kSlotNormalSize;
    Node* node = parent->AddChild("Cell");
    // With the pivot in the lower-left corner the cell's middle lies at half its size. That is why
    // the mask, the edges and the mark are each moved by `size * 0.5f`; a different pivot would
    // need all three changed.
    node->SetPivot({0, 0});
    node->SetRectSize(size);
    auto* cell = node->AddComponent<PolygonDrag>();
    cell->normalSize = size;
    cell->touchClip = BoardSounds::Clip("touch");
    cell->equipClip = BoardSounds::Clip("land");
    cell->returnClip = BoardSounds::Clip("back");
    cell->clickAC = PiecePopCurve();

    Node* mask = node->AddChild("Mask");
    mask->SetRectSize(size);
    mask->SetLocalPosition(size * 0.5f);
    auto* picture = mask->AddComponent<engine::HexagonMask>();
    picture->SetColor(Color::Hex(0xffffff));
    // The picture lets touches pass, as they belong to the narrower "Touch" area below. If it took
    // them, neighbouring cells would overlap again.
    picture->SetRaycastTarget(false);
    cell->maskImage = mask;
    cell->contentImage = picture;

    Node* edges = node->AddChild("Edge");
    edges->SetLocalPosition(size * 0.5f);
    cell->edge = edges;
    HexEdges e = AddHexEdges(edges, size, kCellEdgeThickness, 1, kCellEdge);
    cell->topRight = e.topRight;
    cell->lowerRight = e.lowerRight;
    cell->lower = e.lower;
    cell->lowerLeft = e.lowerLeft;
    cell->topLeft = e.topLeft;
    cell->top = e.top;
    // Columns are 0.75 W apart: touch areas 0.75 W wide tile the board without overlapping.
    Node* touch = edges->AddChild("Touch");
    touch->SetRectSize({size.x * 0.75f, size.y});
    auto* area = touch->AddComponent<engine::Image>();
    // Alpha 0 keeps the area unseen, but unlike the picture and the mark it stays a raycast
    // target. It hangs under "Edge", so deactivating that node also takes away the cell's touch
    // area.
    area->SetColor(Color::Hex(0xffffff, 0));

    Node* mark = node->AddChild("Tutorial");
    mark->SetLocalPosition(size * 0.5f);
    mark->SetRectSize(size * 0.42f);
    auto* dot = mark->AddComponent<engine::Image>();
    dot->SetSprite(Theme::Sprites().disc);
    dot->SetColor(kTutorialMark);
    dot->SetRaycastTarget(false);
    mark->SetActive(false);
    cell->tutorialObj = mark;
    return node;
}

Node* buildPiece(Node* parent) {
    Node* node = parent->AddChild("Piece");
    auto* piece = node->AddComponent<PolygonGroup>();
    Node* outline = node->AddChild("Outline");
    piece->slotParent = outline->AddComponent<engine::CanvasGroup>();
    // "Cells" is added after "Outline", so the cells are drawn over the outline they leave.
    Node* cells = node->AddChild("Cells");
    piece->dragParent = cells;
    piece->slotPrefab = MakeOutlineSlotPrefab();
    piece->dragPrefab = MakeCellPrefab();
    // These two instances serve as templates and are switched off at once, so that a fresh piece
    // shows neither a stray outline nor a stray cell at its origin.
    piece->originSlot = piece->slotPrefab.Instantiate<PolygonSlot>(outline);
    piece->originSlot->GetNode()->SetActive(false);
    piece->originDrag = piece->dragPrefab.Instantiate<PolygonDrag>(cells);
    piece->originDrag->GetNode()->SetActive(false);
    return node;
}

}  // namespace

engine::Prefab MakeBoardSlotPrefab() { return engine::Prefab("BoardSlot", buildBoardSlot); }
engine::Prefab MakeOutlineSlotPrefab() { return engine::Prefab("OutlineSlot", buildOutlineSlot); }
engine::Prefab MakeCellPrefab() { return engine::Prefab("Cell", buildCell); }
engine::Prefab MakePiecePrefab() { return engine::Prefab("Piece", buildPiece); }

std::shared_ptr<const engine::AnimationCurve> PiecePopCurve() {
    // Built on the first call and then shared by every cell; it is const, so no holder can change
    // it for the others. The value starts at 1, peaks at 1.1 at time 0.45 and is back at 1 at time
    // 1, so the piece ends at its true size.
    static const auto curve = std::make_shared<const engine::AnimationCurve>(std::vector<engine::Keyframe>{
        {0, 1, 0, 0.8f}, {0.45f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    return curve;
}

// The node's origin is the spot pointed at, and only the icon is shifted. Its centre goes 18 right
// and 52 down, so the origin lies 13 units below the top edge of the 130-unit glyph. Another icon
// or size needs a new offset.
Node* AddTutorialHand(Node* parent) {
    Node* node = parent->AddChild("Hand");
    auto* hand = node->AddComponent<Hand>();
    hand->moveAC = std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    Node* icon = Theme::MakeIcon(node, EIcon::hand, 130, Palette::textLight);
    // The glyph's fingertip is near its upper middle: move it so the tip sits on the node's origin.
    icon->SetLocalPosition({18, -52});
    Theme::AddTextShadow(icon, 6);
    node->SetActive(false);
    return node;
}

}  // namespace scenes
