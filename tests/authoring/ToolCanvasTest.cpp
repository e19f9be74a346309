// The interactive tool's canvas and piece views, driven through injected SDL input.
#include <algorithm>

#include "cutter/CanvasGrid.h"
#include "authoring/GroupView.h"
#include "tests/authoring/ToolFixture.h"

namespace {

using ToolCanvasTest = ToolFixture;

TEST_F(ToolCanvasTest, GridOffsetsAndCellPlacesAreTheBoards) {
    struct Case {
        Vector2Int size;
        Vector2Int offset;
    } cases[] = {{{5, 4}, {200, 194}}, {{5, 3}, {200, 150}}, {{1, 1}, {50, 64}}};
    for (const Case& c : cases) {
        OpenGrid(c.size);
        // The offset follows from the grid size alone while no manual shift is set. One cell is
        // built for each grid position.
        EXPECT_EQ(Canvas().PosOffset(), c.offset) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(Canvas().polygons.size(), static_cast<size_t>(c.size.x * c.size.y));
    }
    OpenGrid({5, 4});
    // Cell (1, 0) is 0.75 w to the right of (0, 0) and h / 2 higher, in board units.
    engine::Node* board = Tool().boardContainer.get();
    engine::Vector2 a = board->InverseTransformPoint(Canvas().CellAt({0, 0})->centerPos());
    engine::Vector2 b = board->InverseTransformPoint(Canvas().CellAt({1, 0})->centerPos());
    // Both centres were taken back into board units, so the zoom of the view does not affect the
    // distances. With w = 100 and h = 86 the steps are 75 and 43.
    EXPECT_NEAR(b.x - a.x, 75, 1e-3);
    EXPECT_NEAR(b.y - a.y, 43, 1e-3);
    // The view sits where the shared grid says: lower-left corner at CellPosition.
    engine::Vector2 corner = Canvas().CellAt({3, 2})->GetNode()->LocalPosition();
    EXPECT_EQ(corner, CanvasGrid::CellPosition({3, 2}, {200, 194}, 1));
}

TEST_F(ToolCanvasTest, MinusAtOneColumnChangesNothingAndSizesNeverDropBelowOne) {
    OpenGrid({1, 2});
    Stroke(CellPoints({{0, 0}}));
    // The pointers are kept to show that the cells are the same objects afterwards; a rebuild of
    // the grid would replace them.
    std::vector<Polygon*> before = Canvas().polygons;
    AuthoringState state = Tool().State();
    Click("- column");
    EXPECT_EQ(Canvas().canvasSize, (Vector2Int{1, 2}));
    EXPECT_EQ(Canvas().polygons, before);
    EXPECT_TRUE(Tool().State() == state);  // not rebuilt: the painting is still there
    // The first click goes from two rows to one, the second meets the lower limit and does
    // nothing.
    Click("- row");
    Click("- row");
    EXPECT_EQ(Canvas().canvasSize, (Vector2Int{1, 1}));
    Click("+ column");
    EXPECT_EQ(Canvas().canvasSize, (Vector2Int{2, 1}));
}

TEST_F(ToolCanvasTest, PrimaryStrokePaintsFreeCellsInOrderAndSkipsExcludedOnes) {
    OpenGrid({5, 4});
    // A stroke with the right button excludes a cell, which has to happen before the painting
    // stroke that is meant to skip it.
    Stroke(CellPoints({{2, 1}}), SDL_BUTTON_RIGHT);
    ASSERT_TRUE(Canvas().CellAt({2, 1})->deactive);
    // Back and forth over the same cells: each is painted once, the excluded one never.
    Stroke(CellPoints({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 1}, {0, 1}}));
    std::vector<PosID> painted;
    for (Polygon* cell : Canvas().drawPoly) painted.push_back(cell->data.posID);
    // The order is that of the first visit: (2, 1) is skipped as excluded, and the return over (1,
    // 1) and (0, 1) adds nothing. This order later becomes the hexagon order of the exported
    // piece.
    EXPECT_EQ(painted, (std::vector<PosID>{{0, 1}, {1, 1}, {3, 1}}));
    EXPECT_FALSE(Canvas().CellAt({2, 1})->marked);
    // A new stroke replaces the group being drawn.
    Stroke(CellPoints({{4, 3}}));
    EXPECT_FALSE(Canvas().CellAt({0, 1})->marked);
    ASSERT_EQ(Canvas().drawPoly.size(), 1u);
    // A press outside the grid and the picture paints nothing.
    Stroke({{5, 5}});
    // The one cell is still (4, 3): a press that hits no cell does not replace the drawing with an
    // empty one.
    EXPECT_EQ(Canvas().drawPoly.size(), 1u);
}

TEST_F(ToolCanvasTest, SecondaryStrokeTogglesEachCellOnceAndClearsEveryGroup) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{0, 0}, {0, 1}}));
    Key(SDLK_RETURN);
    ASSERT_EQ(Tool().editor.groups.size(), 1u);
    // The pointer stays long on (3, 2) and comes back to it: still toggled once.
    engine::Vector2 p = CellPoint({3, 2});
    // The path rests on (3, 2), shifts by a few pixels inside it, visits (4, 2) and returns. If
    // each entry toggled the cell, the return would switch it back on.
    Stroke({p, p, p + engine::Vector2{2, 1}, CellPoint({4, 2}), p, p}, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(Canvas().CellAt({3, 2})->deactive);
    EXPECT_TRUE(Canvas().CellAt({4, 2})->deactive);
    // An exclusion changes which cells exist for pieces, so the stroke drops the groups in the
    // editor and on the canvas, the cell marks and the piece views together.
    EXPECT_TRUE(Tool().editor.groups.empty());
    EXPECT_TRUE(Canvas().groups.empty());
    EXPECT_FALSE(Canvas().CellAt({0, 0})->marked);
    EXPECT_TRUE(Tool().PieceViews().empty());
    // A second stroke over the same cell brings it back.
    Stroke({p}, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(Canvas().CellAt({3, 2})->deactive);
    // Exclusions stay with their positions when the grid grows.
    Click("+ row");
    EXPECT_TRUE(Canvas().CellAt({4, 2})->deactive);
    EXPECT_FALSE(Canvas().CellAt({3, 2})->deactive);
}

TEST_F(ToolCanvasTest, PiecesStartBelowTheBoardAndMoveInSnappedSteps) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{1, 1}, {2, 1}, {2, 2}}));
    Click("Confirm piece");
    ASSERT_EQ(Tool().PieceViews().size(), 1u);
    GroupView* view = Tool().PieceViews()[0];
    EXPECT_EQ(view->group->data.groupPos, (engine::Vector2{0, -300}));
    ASSERT_EQ(view->polygons.size(), 3u);
    // Grab the piece by a cell and drag it; the painting stays, the piece moves.
    engine::Vector2 grab = toolApp->WindowPointOfWorld(view->polygons[1]->centerPos());
    // The points are window coordinates, where y grows downwards, so the drag by +37 lowers the
    // piece below its starting y of -300.
    Stroke({grab, grab + engine::Vector2{40, 0}, grab + engine::Vector2{103, 37}});
    engine::Vector2 pos = view->group->data.groupPos;
    // The snap step in board units. At a scale of 1 it is 0.125, so a resting position is a
    // multiple of one eighth.
    const float m = Canvas().scaleRatio * 0.5f * 0.25f;
    EXPECT_GT(pos.x, 0);
    EXPECT_LT(pos.y, -300);
    // Dividing by the step must give a whole number; the tolerance absorbs float rounding.
    EXPECT_NEAR(pos.x / m, std::round(pos.x / m), 1e-3);
    EXPECT_NEAR(pos.y / m, std::round(pos.y / m), 1e-3);
    // The position in the data and that of the node must agree, since the export reads the data
    // while the author sees the node.
    EXPECT_EQ(view->GetNode()->LocalPosition(), pos);
    EXPECT_EQ(Canvas().groups.size(), 1u);
    EXPECT_TRUE(Canvas().CellAt({2, 2})->marked);
}

TEST_F(ToolCanvasTest, OffsetButtonsMoveCellsAndPiecesButKeepThePainting) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{0, 0}, {1, 0}}));
    Key(SDLK_RETURN);
    engine::Vector2 before = Canvas().CellAt({0, 0})->GetNode()->LocalPosition();
    Click("x +10");
    Click("y -1");
    EXPECT_EQ(Canvas().generalOffset, (Vector2Int{10, -1}));
    // The manual shift is added to the centred offset: (200, 194) plus (10, -1).
    EXPECT_EQ(Canvas().PosOffset(), (Vector2Int{210, 193}));
    // A cell's place is its grid position minus the offset, so raising the offset by 10 moves the
    // cell 10 to the left, and lowering it by 1 moves the cell up by 1.
    EXPECT_EQ(Canvas().CellAt({0, 0})->GetNode()->LocalPosition(), (before + engine::Vector2{-10, 1}));
    EXPECT_TRUE(Canvas().CellAt({1, 0})->marked);
    EXPECT_EQ(Tool().editor.groups.size(), 1u);
    // Resets one axis only; the y shift of -1 stays.
    Click("Reset x");
    EXPECT_EQ(Canvas().generalOffset, (Vector2Int{0, -1}));
}

TEST_F(ToolCanvasTest, WheelZoomsAroundThePointerAndMiddleDragPans) {
    OpenGrid({5, 4});
    engine::Vector2 at = CellPoint({2, 2});
    // A fixed world point. Zoom and pan are measured by where this point appears in the window.
    engine::Vector2 world = Canvas().CellAt({2, 2})->centerPos();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 3;
    // The wheel event made here carries no position, so the pointer has to be moved first to set
    // the point the zoom keeps still.
    Move(at);
    Send(wheel);
    EXPECT_GT(Tool().Zoom(), 1.4f);
    engine::Vector2 still = toolApp->WindowPointOfWorld(world);
    EXPECT_NEAR(still.x, at.x, 1.5f);
    EXPECT_NEAR(still.y, at.y, 1.5f);
    Stroke({at, at + engine::Vector2{50, 0}}, SDL_BUTTON_MIDDLE);
    EXPECT_NEAR(toolApp->WindowPointOfWorld(world).x, at.x + 50, 1.5f);
    EXPECT_TRUE(Canvas().drawPoly.empty());  // panning paints nothing
}

TEST_F(ToolCanvasTest, UndoRestoresEachEarlierStateExactlyAndRedoReturns) {
    OpenGrid({5, 4});
    // One snapshot is taken after each action: 0 is the empty grid, 1 the painting, 2 the
    // confirmed piece, 3 the drag, 4 the shift and 5 the exclusion.
    std::vector<AuthoringState> states{Tool().State()};
    Stroke(CellPoints({{0, 0}, {0, 1}, {1, 1}}));
    states.push_back(Tool().State());
    Key(SDLK_RETURN);
    states.push_back(Tool().State());
    GroupView* view = Tool().PieceViews()[0];
    engine::Vector2 grab = toolApp->WindowPointOfWorld(view->polygons[0]->centerPos());
    Stroke({grab, grab + engine::Vector2{60, 20}});
    states.push_back(Tool().State());
    Click("x +1");
    states.push_back(Tool().State());
    Stroke(CellPoints({{4, 3}}), SDL_BUTTON_RIGHT);
    states.push_back(Tool().State());
    ASSERT_EQ(Tool().UndoSteps(), states.size() - 1 + 1);  // the picture itself is a step too
    // Stops at state 0, which leaves the opening of the picture as the one step not undone. Each
    // undo must match the snapshot in full, so a step that restores only part of the data is
    // caught.
    for (size_t i = states.size() - 1; i > 0; --i) {
        Key(SDLK_z, KMOD_LCTRL);
        EXPECT_TRUE(Tool().State() == states[i - 1]) << "after undoing to state " << i - 1;
    }
    EXPECT_EQ(Tool().PieceViews().size(), 0u);
    for (size_t i = 1; i < states.size(); ++i) {
        Key(SDLK_y, KMOD_LCTRL);
        EXPECT_TRUE(Tool().State() == states[i]) << "after redoing to state " << i;
    }
    // The piece view follows the restored data.
    ASSERT_EQ(Tool().PieceViews().size(), 0u);  // the last step (an exclusion) cleared the pieces
    Key(SDLK_z, KMOD_LCTRL);
    ASSERT_EQ(Tool().PieceViews().size(), 1u);
    // Undoing the exclusion leads back to state 4, where the piece exists again at its dragged
    // position.
    EXPECT_EQ(Tool().PieceViews()[0]->GetNode()->LocalPosition(), states[4].pieces[0].groupPos);
}

// The keys are the tool's as soon as the author works on the canvas, even straight after editing a
// panel field (which the canvas press leaves).
TEST_F(ToolCanvasTest, CtrlZWorksAfterAFieldWithoutClickingThePanel) {
    OpenGrid({5, 4});
    const AuthoringState before = Tool().State();
    Click("Level");  // the field is now being edited
    Stroke(CellPoints({{0, 0}, {1, 0}}));
    ASSERT_EQ(Canvas().drawPoly.size(), 2u);
    Key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(Tool().State() == before) << "the stroke is undone";
    Key(SDLK_y, KMOD_LCTRL);
    EXPECT_EQ(Canvas().drawPoly.size(), 2u);
}

// A picture opened on the tool's own grid gets a grid over all of it; once the author has sized the
// grid, the next picture keeps it.
TEST_F(ToolCanvasTest, TheStartingGridIsFittedToThePicture) {
    struct Case {
        int w, h;
    } cases[] = {{900, 600}, {500, 800}, {1000, 400}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Tool().OpenPicture(MakePicture(c.w, c.h)));
        Step();
        const CanvasGrid& grid = Canvas().Grid();
        const std::vector<PosID> inside = grid.CellsInsidePicture();
        EXPECT_EQ(inside.size(), grid.Cells().size()) << c.w << "x" << c.h << ": every cell lies on the picture";
        EXPECT_GE(grid.Coverage(inside), 0.75f) << c.w << "x" << c.h;
        // The grid reaches within a cell of every edge of the picture.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (PosID id : grid.Cells()) {
            engine::RectF r = grid.CellRect(id);
            left = std::min(left, r.x);
            right = std::max(right, r.Right());
            bottom = std::min(bottom, r.y);
            top = std::max(top, r.Top());
        }
        const engine::Vector2 cell = grid.CellSize();
        EXPECT_LT(left + c.w * 0.5f, cell.x) << c.w << "x" << c.h;
        EXPECT_LT(c.w * 0.5f - right, cell.x) << c.w << "x" << c.h;
        EXPECT_LT(bottom + c.h * 0.5f, cell.y) << c.w << "x" << c.h;
        EXPECT_LT(c.h * 0.5f - top, cell.y) << c.w << "x" << c.h;
    }
    Click("+ row");
    const Vector2Int size = Canvas().canvasSize;
    const float scale = Canvas().scaleRatio;
    ASSERT_TRUE(Tool().OpenPicture(MakePicture(400, 400, "square.png")));
    Step();
    EXPECT_EQ(Canvas().canvasSize, size);
    EXPECT_EQ(Canvas().scaleRatio, scale);
}

TEST_F(ToolCanvasTest, HistoryKeepsMoreThanFiftySteps) {
    OpenGrid({5, 4});
    AuthoringState start = Tool().State();
    // Each call of Do records one step, so this makes 60 of them on top of opening the picture.
    for (int i = 0; i < 60; ++i) Tool().Do([&] { Canvas()._AddGeneralOffsetX(1); });
    EXPECT_EQ(Canvas().generalOffset.x, 60);
    // Undo returns false when no step is left, so a shorter history would fail here before the
    // final comparison.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Tool().Undo());
    EXPECT_TRUE(Tool().State() == start);
}

TEST_F(ToolCanvasTest, EscapeCancelsTheStrokeUnderWay) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{0, 0}}));
    Key(SDLK_RETURN);
    AuthoringState before = Tool().State();
    // An exclusion stroke resets the painting at once; Escape takes all of it back.
    engine::Vector2 p = CellPoint({3, 3});
    Move(p);
    // The button is pressed and not released, which keeps the stroke open; the Step that follows
    // lets the tool handle the press.
    Button(p, SDL_BUTTON_RIGHT, true);
    Step();
    EXPECT_TRUE(Tool().editor.groups.empty());
    Key(SDLK_ESCAPE);
    // The release arrives after the cancel and must not finish the stroke, or the exclusion would
    // come back.
    Button(p, SDL_BUTTON_RIGHT, false);
    Step();
    EXPECT_TRUE(Tool().State() == before);
    EXPECT_EQ(Tool().PieceViews().size(), 1u);
}

TEST_F(ToolCanvasTest, LiveCheckNamesWhatTheContentCheckWouldRefuse) {
    OpenGrid({5, 4});
    // Runs the check anew on each call, so the same lambda can be used after each change of the
    // painting. It looks for a part of a message and ignores other faults reported at the same
    // time.
    auto has = [&](const std::string& words) {
        std::vector<std::string> faults = Tool().Check();
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(has("no pieces"));
    Stroke(CellPoints({{1, 1}, {1, 2}}));
    EXPECT_TRUE(has("not confirmed"));
    Key(SDLK_RETURN);
    Stroke(CellPoints({{2, 1}, {2, 2}}));
    Key(SDLK_RETURN);
    // Both pieces still rest at the common starting position, so they are reported as not placed
    // and as overlapping each other.
    EXPECT_TRUE(has("piece 1: not placed"));
    EXPECT_TRUE(has("piece 1 and piece 2 overlap"));
    // SetPosition on the editor's groups is enough: the check reads the data and needs no drag. At
    // 400 units apart the two pieces are clear of each other.
    Tool().editor.groups[0].SetPosition({-200, -300});
    Tool().editor.groups[1].SetPosition({200, -300});
    EXPECT_TRUE(Tool().Check().empty()) << Tool().Check().front();
    Tool().editor.groups[1].SetPosition({2000, -300});
    EXPECT_TRUE(has("piece 2: rests outside the tray"));
    // A grid shifted so far that a piece's cells leave the picture.
    Tool().editor.groups[1].SetPosition({200, -300});
    Click("x +10");
    // Together with the click this makes 31 shifts of 10, moving the cells 310 units to the left.
    for (int i = 0; i < 30; ++i) Canvas()._AddGeneralOffsetX(10);
    EXPECT_TRUE(has("off the picture"));
}

}  // namespace

namespace {

TEST_F(ToolCanvasTest, APressTakesThePieceDrawnOnTop) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{1, 1}}));
    Key(SDLK_RETURN);
    Stroke(CellPoints({{3, 1}}));
    Key(SDLK_RETURN);
    GroupView* a = Tool().PieceViews()[0];
    GroupView* b = Tool().PieceViews()[1];
    // Moving the first piece brings it to the top; then it is laid exactly over the second.
    engine::Vector2 grab = toolApp->WindowPointOfWorld(a->polygons[0]->centerPos());
    // A short drag is enough to raise the first piece; without it the second, confirmed later,
    // would be on top.
    Stroke({grab, grab + engine::Vector2{0, 30}});
    // A cell sits at the group position plus its own local position. Setting both sums equal and
    // solving for the position of a puts its cell exactly onto that of b.
    a->SetPosition(b->group->data.groupPos + b->polygons[0]->GetNode()->LocalPosition() -
                   a->polygons[0]->GetNode()->LocalPosition());
    const engine::Vector2 aBefore = a->group->data.groupPos, bBefore = b->group->data.groupPos;
    engine::Vector2 top = toolApp->WindowPointOfWorld(b->polygons[0]->centerPos());
    // The grab point was computed from b, but a covers it. The drag goes down in the window, so y
    // of the piece that was taken must fall while b stays put.
    Stroke({top, top + engine::Vector2{0, 60}});
    EXPECT_EQ(b->group->data.groupPos, bBefore);
    EXPECT_LT(a->group->data.groupPos.y, aBefore.y);
}

}  // namespace
