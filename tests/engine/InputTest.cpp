// Pointer dispatch: the topmost target, fade groups, click against drag, the drag sequence, SDL's
// coordinates and fingers, and the back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiFixture.h"

using namespace engine;

namespace {

// Feeds injected taps and drags, SDL mouse and finger events and key presses to an EventSystem
// over small trees of UI nodes, and compares what reached the handlers with literal expectations.
// Recorder and ClickOnly append to a log that the test owns, so one vector shows both who was
// called and in what order; tests with buttons count clicks instead. Log entries hold positions
// cut to whole screen pixels, with y running upwards, so the canvas point (0, 0) reads "540,960".
// Tests that loop over cases with nodes of their own on the shared canvas take those nodes out of
// play before the next case.
std::string at(Vector2 p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }

// Hears every pointer event and writes it down with its screen position.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // With drags false only the drag entries are left out; begin and end are still logged, so a
    // test can tell that a drag took place without listing its steps.
    explicit Recorder(std::vector<std::string>* log, bool drags = true) : log_(log), drags_(drags) {}
    void OnPointerDown(const PointerEventData& e) override { put("down", e.position); }
    void OnPointerUp(const PointerEventData& e) override { put("up", e.position); }
    void OnPointerClick(const PointerEventData& e) override { put("click", e.position); }
    void OnBeginDrag(const PointerEventData& e) override {
        put("begin", e.position);
        // Kept apart from the log because the entry holds where the pointer was when the drag
        // began, while this is where it first went down; the two differ by at least the drag
        // threshold.
        beginPress = e.pressPosition;
    }
    void OnDrag(const PointerEventData& e) override {
        // The suffix is the movement since the pointer's previous position, not since the press: "
        // d27,0" for a step from x 3 to x 30.
        if (drags_) put("drag", e.position, " d" + at(e.delta));
    }
    void OnEndDrag(const PointerEventData& e) override { put("end", e.position); }
    Vector2 beginPress;

private:
    // Builds entries such as "piece.drag@570,960 d27,0": node name, event, position, then the
    // extra text. The expected logs spell these out, so a change of format here changes them all.
    void put(const char* what, Vector2 p, const std::string& extra = "") {
        log_->push_back(GetNode()->Name() + "." + what + "@" + at(p) + extra);
    }
    // Borrowed from the test, never freed here; the vector has to outlive every event that can
    // still reach this component.
    std::vector<std::string>* log_;
    bool drags_;
};

// Only clicks: the shape of a plain button as far as the dispatch is concerned.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    explicit ClickOnly(std::vector<std::string>* log) : log_(log) {}
    // Leaves the position out, so its entries cannot be mistaken for a Recorder's click, which has
    // "@x,y" after the name.
    void OnPointerClick(const PointerEventData&) override { log_->push_back(GetNode()->Name() + ".click"); }

private:
    std::vector<std::string>* log_;
};

using InputTest = UiFixture;

// One crowded canvas holds an example of each rule, and the table then probes single points, with
// nullptr where nothing may be hit.
TEST_F(InputTest, RaycastFindsTheLastDrawnTargetUnderThePoint) {
    Node* a = Box(canvas, "a", {0, 0}, {400, 400});
    Node* aChild = Box(a, "aChild", {100, 100}, {100, 100});
    Node* b = Box(canvas, "b", {150, 0}, {200, 200});  // later sibling: over a and aChild
    Node* hidden = Box(canvas, "hidden", {0, 0}, {50, 50});
    hidden->SetActive(false);
    Node* clear = Box(canvas, "clear", {-150, -150}, {60, 60});
    clear->GetComponent<Image>()->SetRaycastTarget(false);
    Node* label = canvas->AddChild("label");
    label->SetRectSize({60, 60});
    label->SetLocalPosition({-150, 150});
    label->AddComponent<Text>();  // labels let the pointer through unless told otherwise
    // Turned by 90 degrees it covers x -410 to -390 and y 500 to 700. The probe at (-400, 680)
    // hits only if the rotation is honoured, as the unturned box ends at y 610.
    Node* rotated = Box(canvas, "rotated", {-400, 600}, {200, 20});
    rotated->SetLocalRotation(90);  // now 20 wide and 200 tall
    Node* window = canvas->AddChild("window");
    window->SetRectSize({100, 100});
    window->SetLocalPosition({-400, -600});
    window->AddComponent<RectMask>();
    // Spans x -550 to -250, while the window shows only -450 to -350. The probe at (-300, -600) is
    // therefore on this box but outside the window, and must find nothing.
    Node* clipped = Box(window, "clipped", {0, 0}, {300, 300});  // shows only inside the window
    Node* cell = canvas->AddChild("cell");
    cell->SetRectSize({200, 174});
    cell->SetLocalPosition({0, -800});
    // The node has no Image, yet it is the expected hit at its centre. The probe at (-90, -880) is
    // inside its 200 by 174 rectangle, which reaches x -100 and y -887, but in a corner that the
    // hexagon cuts away.
    cell->AddComponent<HexagonMask>();
    // Drawn later: a canvas of a later scene, and above every canvas one with a higher sorting order
    // even though its scene comes first. A root that is no canvas is not drawn and takes nothing.
    Node* later = Canvas::Create(*app.CreateScene("later"))->GetNode();
    Node* overlay = Box(later, "overlay", {400, -600}, {100, 100});
    Canvas* popupCanvas = Canvas::Create(*scene, "popups");
    popupCanvas->SetSortingOrder(5);
    // Half the overlay's size at the same centre, so (400, -600) is over both and must give the
    // popup, while (440, -640) is past the popup's edge at 425 and gives the overlay.
    Node* popup = Box(popupCanvas->GetNode(), "popup", {400, -600}, {50, 50});
    Node* stray = scene->CreateNode("stray");
    stray->SetLocalScale(0.01f);
    Box(stray, "strayBox", {0, 800}, {100, 100});

    // The point (160, 80) is past aChild's right edge at 150 and so lies over a and b alone; (100,
    // 100) is on b's top edge, which does not count as inside, leaving aChild.
    struct Case {
        Vector2 canvasPoint;
        Node* expected;
    } cases[] = {
        {{-150, 0}, a},         {{100, 100}, aChild},     {{160, 80}, b},       {{0, 0}, a},
        {{-150, -150}, a},      {{-150, 150}, a},         {{-400, 680}, rotated}, {{-300, 600}, nullptr},
        {{-400, -600}, clipped}, {{-300, -600}, nullptr}, {{0, -800}, cell},     {{-90, -880}, nullptr},
        {{440, -640}, overlay}, {{400, -600}, popup},     {{0, 800}, nullptr},   {{700, 700}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(events->Raycast(Px(c.canvasPoint)), c.expected) << "at canvas " << at(c.canvasPoint);
}

// Press and click each look for a handler upwards from the node that was hit, and a click is sent
// only if its search ends at the node that took the press.
TEST_F(InputTest, EventsGoToTheNearestHandlerUpTheTreeEachSearchedOnItsOwn) {
    std::vector<std::string> log;
    Node* row = Box(canvas, "row", {0, 0}, {600, 200});
    row->AddComponent<Recorder>(&log);
    Node* icon = Box(row, "icon", {0, 0}, {100, 100});
    icon->AddComponent<ClickOnly>(&log);
    events->InjectTap(0, Px(0, 0));
    // The icon has only a click handler: the down goes to the row, and since the row took the press,
    // the click (searched from the icon) finds a different handler and is not sent.
    EXPECT_EQ(log, (std::vector<std::string>{"row.down@540,960", "row.up@540,960"}));
    log.clear();
    // At x 250 the pointer is outside the icon, which ends at x 50, so both searches start and end
    // at the row and the click goes through.
    events->InjectTap(0, Px(250, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"row.down@790,960", "row.up@790,960", "row.click@790,960"}));
}

TEST_F(InputTest, FadeGroupsBlockOrPassThePointerAsTheirFlagsSay) {
    // blocksRaycasts decides whether nodes under the group can be hit, interactable whether a
    // button under it may act. An overlay's interactable flag does not touch the button, which is
    // its sibling: with blocking off the click arrives either way. In the last case the button's
    // own image lets the pointer through, so it gets no click although it is interactable.
    struct Case {
        const char* name;
        bool groupOnOverlay;  // else on the button's parent
        bool interactable, blocksRaycasts;
        bool clicks;
    } cases[] = {
        {"overlay passes the pointer", true, true, false, true},
        {"non-interactable overlay still stops it", true, false, true, false},
        {"overlay that neither blocks nor takes input", true, false, false, true},
        {"non-interactable group over the button", false, false, true, false},
        {"group over the button that does not block", false, true, false, false},
    };
    for (const Case& c : cases) {
        Node* panel = canvas->AddChild(std::string("panel ") + c.name);
        Node* buttonNode = Box(panel, "button", {0, 0}, {300, 120});
        auto* button = buttonNode->AddComponent<Button>();
        // The dimming checked below is read from this image's alpha, so the button has to know it
        // as its graphic.
        button->SetTargetGraphic(buttonNode->GetComponent<Image>());
        int clicks = 0;
        button->onClick.Add([&] { ++clicks; });
        Node* overlay = Box(panel, "overlay", {0, 0}, {1080, 1920});
        auto* group = (c.groupOnOverlay ? overlay : panel)->AddComponent<CanvasGroup>();
        // The overlay is drawn after the button and covers the canvas; left active, it would take
        // the tap in the cases that put the group on the panel.
        if (!c.groupOnOverlay) overlay->SetActive(false);
        group->SetInteractable(c.interactable);
        group->SetBlocksRaycasts(c.blocksRaycasts);
        app.Step();
        events->InjectTap(0, Px(0, 0));
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.name;
        if (!c.groupOnOverlay && !c.interactable) {
            EXPECT_LT(buttonNode->GetComponent<Image>()->GetColor().a, 1.0f) << c.name << ": the button dims";
        }
        // The click handler refers to this turn's counter, which is gone in the next turn. A later
        // case whose group lets the pointer pass could otherwise reach this panel beneath its own.
        panel->SetActive(false);
    }
}

TEST_F(InputTest, ClickNeedsThePointerToStayWithinTheDragThresholdScaledToTheScreen) {
    struct Case {
        int screenWidth;
        float move;  // pixels between down and up
        bool clicks;
    } cases[] = {{1080, 9, true}, {1080, 11, false}, {540, 4, true}, {540, 6, false}, {2160, 19, true}};
    for (const Case& c : cases) {
        Screen::SetSize(c.screenWidth, c.screenWidth * 16 / 9);
        std::vector<std::string> log;
        Node* list = Box(canvas, "list", {0, 0}, {800, 800});
        list->AddComponent<Recorder>(&log, false);
        Node* buttonNode = Box(list, "button", {0, 0}, {200, 200});
        int clicks = 0;
        buttonNode->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
        // The middle of a 16:9 portrait screen of the case's width: half the width, and half of
        // 16/9 of it, so (270, 480) at width 540.
        Vector2 centre{c.screenWidth * 0.5f, c.screenWidth * 8.0f / 9};
        events->InjectPointerDown(0, centre);
        EXPECT_EQ(events->PressedNode(), buttonNode);
        events->InjectPointerMove(0, centre + Vector2{0, c.move});
        // Released where it moved to, still well inside the button, so a missing click can only
        // come from the drag and not from leaving the button.
        events->InjectPointerUp(0, centre + Vector2{0, c.move});
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << "width " << c.screenWidth << " move " << c.move;
        // The emptiness test must come first, as front() of an empty vector is undefined. That
        // begin is the first entry also shows that the list got no down: the button took the
        // press.
        bool began = !log.empty() && log.front().find(".begin@") != std::string::npos;
        EXPECT_EQ(began, !c.clicks) << "the list drags exactly when the button does not click";
        // The list's recorder points at this turn's log and the button's handler at this turn's
        // counter, so both nodes have to go before the turn ends.
        Application::Destroy(list);
        app.Step();
    }
}

TEST_F(InputTest, DragRunsBeginDragEndInOrderWithPositions) {
    std::vector<std::string> log;
    Node* piece = Box(canvas, "piece", {0, 0}, {200, 200});
    piece->AddComponent<Recorder>(&log);
    events->InjectPointerDown(0, Px(0, 0));
    events->InjectPointerMove(0, Px(3, 0));  // under the threshold: nothing yet
    // Crosses the threshold, so this single move gives both the begin and the first drag. Its
    // delta is 27, not 30, since the move to 3 was followed though nothing was sent for it.
    events->InjectPointerMove(0, Px(30, 0));
    EXPECT_EQ(events->DraggedNode(), piece);
    events->InjectPointerMove(0, Px(30, 50));
    // The release is 30 pixels from the last move, so it first brings one more drag, then up,
    // click and end.
    events->InjectPointerUp(0, Px(60, 50));
    // The piece took both the press and the drag, so releasing over itself still counts as a click.
    EXPECT_EQ(log, (std::vector<std::string>{"piece.down@540,960", "piece.begin@570,960", "piece.drag@570,960 d27,0",
                                             "piece.drag@570,1010 d0,50", "piece.drag@600,1010 d30,0",
                                             "piece.up@600,1010", "piece.click@600,1010", "piece.end@600,1010"}));
    // The drag began at x 570, but the press position it reports is still the original 540.
    EXPECT_EQ(piece->GetComponent<Recorder>()->beginPress, Px(0, 0));
    EXPECT_FALSE(events->IsPointerDown());
    EXPECT_EQ(events->DraggedNode(), nullptr);
}

TEST_F(InputTest, ReleasingEveryPointerEndsADragWhereItIsAndTheFingersLaterMovesReachNothing) {
    std::vector<std::string> log;
    Node* piece = Box(canvas, "piece", {0, 0}, {200, 200});
    piece->AddComponent<Recorder>(&log);
    events->InjectPointerDown(2, Px(0, 0));
    events->InjectPointerMove(2, Px(30, 0));
    EXPECT_TRUE(events->AnyPointerDown());
    events->ReleaseAllPointers();  // a panel opens over the drag
    EXPECT_FALSE(events->AnyPointerDown());
    EXPECT_EQ(events->DraggedNode(2), nullptr);
    // The finger is still on the glass and goes on sending moves and an up; with its press already
    // ended, neither may add to the log.
    events->InjectPointerMove(2, Px(80, 40));
    events->InjectPointerUp(2, Px(80, 40));
    EXPECT_EQ(log, (std::vector<std::string>{"piece.down@540,960", "piece.begin@570,960", "piece.drag@570,960 d30,0",
                                             "piece.up@570,960", "piece.click@570,960", "piece.end@570,960"}));
    events->InjectPointerDown(2, Px(0, 0));  // the same finger, down again, starts afresh
    EXPECT_TRUE(events->IsPointerDown(2));
    events->ReleaseAllPointers();
    events->ReleaseAllPointers();  // nothing held: nothing happens
    // Six entries from the drag, one down, and an up and a click from the first release; a begin
    // or end is missing because the finger did not move, and the second release adds nothing.
    EXPECT_EQ(log.size(), 9u);
}

TEST_F(InputTest, FingersAreTrackedApartAndSdlCoordinatesAreFlippedIntoTheViewport) {
    std::vector<std::string> log;
    // A 600 × 960 window with a 540-wide viewport centred in it (30-pixel bars left and right).
    WindowViewport window{600, 960, 30, 0, 540, 960};
    Node* top = Box(canvas, "top", {0, 400}, {200, 200});       // screen (540, 1360) = window (300, 280)
    Node* bottom = Box(canvas, "bottom", {0, -400}, {200, 200});  // screen (540, 560) = window (300, 680)
    top->AddComponent<Recorder>(&log, false);
    bottom->AddComponent<Recorder>(&log, false);

    auto mouse = [](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, not pixels, so the pixel
        // arguments are divided by the full window size, bars included.
        e.tfinger.x = x / 600;
        e.tfinger.y = y / 960;
        return e;
    };
    // SDL can report one touch both as a finger event and as a mouse event marked with this id;
    // taking both would press twice.
    events->HandleSdlEvent(mouse(SDL_MOUSEBUTTONDOWN, 300, 280, SDL_TOUCH_MOUSEID), window);  // made from a touch
    EXPECT_TRUE(log.empty());
    events->HandleSdlEvent(mouse(SDL_MOUSEBUTTONDOWN, 300, 280), window);
    events->HandleSdlEvent(mouse(SDL_MOUSEBUTTONUP, 300, 280), window);
    EXPECT_EQ(log, (std::vector<std::string>{"top.down@540,1360", "top.up@540,1360", "top.click@540,1360"}));
    EXPECT_TRUE(events->IsPointerOverTarget(0));

    log.clear();
    events->HandleSdlEvent(finger(SDL_FINGERDOWN, 9001, 300, 280), window);
    events->HandleSdlEvent(finger(SDL_FINGERDOWN, 42, 300, 680), window);
    // Pointer ids follow the order in which the fingers went down, not SDL's own ids: 9001 becomes
    // 1 and 42 becomes 2, while 0 is the mouse.
    EXPECT_EQ(events->PressedNode(1), top);
    EXPECT_EQ(events->PressedNode(2), bottom);
    // The second finger lifts first, which shows that an up ends its own finger's press and leaves
    // the other one held.
    events->HandleSdlEvent(finger(SDL_FINGERUP, 42, 300, 680), window);
    events->HandleSdlEvent(finger(SDL_FINGERUP, 9001, 300, 280), window);
    EXPECT_EQ(log, (std::vector<std::string>{"top.down@540,1360", "bottom.down@540,560", "bottom.up@540,560",
                                             "bottom.click@540,560", "top.up@540,1360", "top.click@540,1360"}));
    EXPECT_FALSE(events->IsPointerDown(1));
    EXPECT_FALSE(events->IsPointerDown(2));

    // Without a viewport given, the current renderer maps the window: a 1300 × 1920 surface is too
    // wide for the game, so its viewport is 1200 wide with 50-pixel bars.
    auto renderer = Renderer::CreateHeadless(1300, 1920);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(Screen::Width(), 1200);
    log.clear();
    // 650 less the 50-pixel bar is 600, and 1920 - 560 is 1360; here the viewport is as large as
    // the screen, so nothing is scaled.
    events->HandleSdlEvent(mouse(SDL_MOUSEBUTTONDOWN, 650, 560));
    events->HandleSdlEvent(mouse(SDL_MOUSEBUTTONUP, 650, 560));
    EXPECT_EQ(log, (std::vector<std::string>{"top.down@600,1360", "top.up@600,1360", "top.click@600,1360"}));
}

TEST_F(InputTest, EscapeAndTheBackKeyRaiseTheBackEventOncePerPress) {
    int backs = 0;
    EventSystem::backPressed.Add([&] { ++backs; });
    // SDL sets repeat to non-zero on the key-down events it sends while a key is held, which is
    // how a held key is told from a new press.
    auto key = [](SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    };
    WindowViewport window{1080, 1920, 0, 0, 1080, 1920};
    events->HandleSdlEvent(key(SDL_SCANCODE_ESCAPE), window);
    events->HandleSdlEvent(key(SDL_SCANCODE_ESCAPE, 1), window);  // held down: no second back
    events->HandleSdlEvent(key(SDL_SCANCODE_AC_BACK), window);
    events->HandleSdlEvent(key(SDL_SCANCODE_A), window);
    // One from the first Escape and one from the back key; the repeat and the letter add none.
    EXPECT_EQ(backs, 2);
}

}  // namespace
