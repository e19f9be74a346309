/*
 * Builds the level tool's whole scene in code and returns the tool ready for use. The helpers at
 * the top make plain boxes, hexagons and the group colours; the two prefab functions wrap the
 * building of a cell and of a piece view, so that copies can be made on demand.
 * BuildAuthoringScene lays out the screen's frame, board and tray, then creates the generator and
 * the tool, fills in their references and calls Connect last. The cell template serves both the
 * canvas grid and the piece views, so a change to buildCell shows in both.
 */
#include "scenes/AuthoringScene.h"

#include <cmath>

#include "authoring/AuthoringTool.h"
#include "authoring/Frames.h"
#include "authoring/GroupView.h"
#include "authoring/Polygon.h"
#include "authoring/PolygonGenerator.h"
#include "board/BoardPrefabs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "scenes/LevelLayout.h"

namespace scenes {

using engine::Color;
using engine::Node;

namespace {

const Color kScreenColor = Color::Hex(0x2a2450);
const Color kBandColor = Color::Hex(0x3a3366);
const Color kTrayColor = Color::Hex(0xffffff, 0.06f);
const Color kPictureShade = Color::Hex(0xffffff, 0.45f);  // the picture outside the grid, dimmed
const Color kExcluded = Color::Hex(0x101018, 0.7f);
const Color kFrameColor = Color::Hex(0xffffff, 0.75f);
const Color kLabelColor = Color::Hex(0xffffff);
constexpr int kGroupColours = 48;

// Colours far apart around the hue circle, bright enough to read over any picture.
std::vector<Color> groupColours() {
    std::vector<Color> colours;
    for (int i = 0; i < kGroupColours; ++i) {
        // Each step turns the hue by about 0.618 of the circle, so neighbouring indices land far
        // apart: i = 0 gives h 0, i = 1 about 3.71 and i = 2 about 1.42, on a scale where 6 is the
        // full circle.
        float h = std::fmod(i * 0.61803398875f, 1.0f) * 6;
        // Rises and falls between 0 and 1 along the hue, giving the second strongest channel. For
        // i = 1 it is about 0.29, which case 3 turns into a blue with a little green.
        float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
        float r = 0, g = 0, b = 0;
        switch (static_cast<int>(h)) {
            case 0: r = 1, g = x; break;
            case 1: r = x, g = 1; break;
            case 2: g = 1, b = x; break;
            case 3: g = x, b = 1; break;
            case 4: r = x, b = 1; break;
            default: r = 1, b = x; break;
        }
        // Even indices are lifted towards white for more variety. The factor 0.85 and the lift add
        // up to 1 at most, so no channel overflows: i = 0 becomes 1, 0.15, 0.15.
        const float lift = i % 2 == 0 ? 0.15f : 0.0f;
        colours.push_back({r * 0.85f + lift, g * 0.85f + lift, b * 0.85f + lift, 1});
    }
    return colours;
}

Node* hexagon(Node* parent, const char* name, Color color, bool shown) {
    Node* node = parent->AddChild(name);
    // Layers and cell share this corner pivot and the same size, so they cover each other exactly
    // without being positioned.
    node->SetPivot({0, 0});
    node->SetRectSize(kSlotNormalSize);
    auto* hex = node->AddComponent<engine::HexagonMask>();
    hex->SetColor(color);
    hex->SetRaycastTarget(false);
    node->SetActive(shown);
    return node;
}

Node* buildCell(Node* parent) {
    Node* node = parent->AddChild("Polygon");
    node->SetPivot({0, 0});
    node->SetRectSize(kSlotNormalSize);
    auto* cell = node->AddComponent<Polygon>();
    // Children are added from back to front: picture, group colour, exclusion shade, border lines,
    // label. Mark and Deactive start hidden.
    cell->contentImage = engine::Ref<Node>(hexagon(node, "Content", Color::Hex(0xffffff), true));
    cell->markImage = engine::Ref<Node>(hexagon(node, "Mark", Color::Hex(0xffffff, 0.55f), false));
    cell->deactiveObj = engine::Ref<Node>(hexagon(node, "Deactive", kExcluded, false));
    Node* frame = node->AddChild("Frames");
    auto* frames = frame->AddComponent<Frames>();
    HexEdges edges = AddHexEdges(frame, kSlotNormalSize, Frames::kThickness, 0, kFrameColor);
    // Clockwise from the top right edge, ending with the top one. Edges are told apart only by
    // their place in this list, so the order has to stay.
    frames->rectTransforms = {edges.topRight, edges.lowerRight, edges.lower, edges.lowerLeft, edges.topLeft, edges.top};
    cell->frames = engine::Ref<Frames>(frames);
    Node* label = node->AddChild("Label");
    label->SetPivot({0, 0});
    label->SetRectSize(kSlotNormalSize);
    auto* text = label->AddComponent<engine::Text>();
    text->SetFont("bold");
    text->SetFontSize(40);
    text->SetColor(kLabelColor);
    cell->joinLevelText = engine::Ref<Node>(label);
    return node;
}

Node* box(Node* parent, const char* name, engine::Vector2 position, engine::Vector2 size, Color color) {
    Node* node = parent->AddChild(name);
    node->SetLocalPosition(position);
    node->SetRectSize(size);
    auto* image = node->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return node;
}

}  // namespace

engine::Prefab MakeAuthoringCellPrefab() { return engine::Prefab("AuthoringCell", buildCell); }

engine::Prefab MakeGroupViewPrefab() {
    return engine::Prefab("GroupView", [](Node* parent) {
        Node* node = parent->AddChild("Group");
        auto* view = node->AddComponent<GroupView>();
        // Set inside the builder, so every view made from the prefab has its own cell template.
        view->originPolygon = MakeAuthoringCellPrefab();
        node->AddComponent<PolygonDragEditor>();
        return node;
    });
}

AuthoringTool* BuildAuthoringScene(engine::Scene& scene) {
    auto* camera = scene.CreateNode("Main Camera")->AddComponent<engine::Camera>();
    Node* root = engine::Canvas::Create(scene, "AuthoringCanvas")->GetNode();

    // The tall phone's level screen, as the game lays it out: title band, board, tray, play row.
    const LevelScreenLayout& layout = LevelLayout::kTall;
    const float height = layout.tightestHeight;
    box(root, "Screen", {0, 0}, {LevelLayout::kCanvasWidth, height}, kScreenColor);
    // Positions count from the screen's centre, so the band's centre lies half its height below
    // the top edge: with a height of 2000 and a band of 200 it is at 900, covering 800 to 1000.
    // PlayRow mirrors this at the bottom.
    box(root, "TitleBand", {0, height / 2 - LevelLayout::kTitleBand / 2}, {LevelLayout::kCanvasWidth, LevelLayout::kTitleBand},
        kBandColor);
    box(root, "PlayRow", {0, -height / 2 + layout.playRowHeight / 2}, {LevelLayout::kCanvasWidth, layout.playRowHeight},
        kBandColor);

    Node* tray = root->AddChild("Tray");
    // The same scale as the board's, so a piece has the same size in the tray as over the grid.
    tray->SetLocalScale(layout.layoutScale);
    // Made without a size; the tool receives this node together with the function that works out
    // the tray's area.
    Node* trayArea = box(tray, "TrayArea", {0, 0}, {0, 0}, kTrayColor);

    Node* board = root->AddChild("Board");
    board->SetLocalPosition(layout.boardPos);
    board->SetLocalScale(layout.layoutScale);
    Node* picture = board->AddChild("Picture");
    auto* raw = picture->AddComponent<engine::RawImage>();
    raw->SetColor(kPictureShade);
    raw->SetRaycastTarget(false);
    // Hidden while there is no picture to show.
    picture->SetActive(false);
    // Added after the picture, so the grid is drawn over it.
    Node* cells = board->AddChild("Cells");
    // Pieces rest over the board's lower edge at times; they are drawn after it.
    tray->SetAsLastSibling();

    Node* generatorNode = scene.CreateNode(SingletonDisplayName("PolygonGenerator"));
    auto* generator = generatorNode->AddComponent<PolygonGenerator>();
    generator->originPoligon = MakeAuthoringCellPrefab();
    generator->cellsParent = engine::Ref<Node>(cells);
    generator->pictureImage = engine::Ref<Node>(picture);
    generator->groupColors = groupColours();
    generator->canvasSize = {8, 6};

    auto* tool = scene.CreateNode(SingletonDisplayName("AuthoringTool"))->AddComponent<AuthoringTool>();
    tool->canvas = engine::Ref<PolygonGenerator>(generator);
    tool->camera = engine::Ref<engine::Camera>(camera);
    tool->boardContainer = engine::Ref<Node>(board);
    tool->trayContainer = engine::Ref<Node>(tray);
    tool->trayArea = engine::Ref<Node>(trayArea);
    tool->originGroup = MakeGroupViewPrefab();
    // Passed as a function, so the tool gets the game's own tray measurements without depending on
    // the layout code itself.
    tool->trayAreaOf = &LevelLayout::TrayArea;
    // The cast drops any fraction, so the limit is never rounded up past what the layout allows.
    tool->maxPictureHeight = static_cast<int>(LevelLayout::MaxPictureHeight());
    // Has to come after the assignments above, as the references it may need are empty until then.
    tool->Connect();
    return tool;
}

}  // namespace scenes
