// Headless drawing checked pixel by pixel: texture windows in hexagons, fade groups, draw order,
// anchors, labels, transforms, texture edits and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/Texture.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Values are bytes from 0 to 255, unlike the engine's Color, whose channels the tests below fill
// with fractions from 0 to 1.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// 64 × 64, bottom-up: lower-left red, lower-right green, upper-left blue, upper-right yellow.
std::shared_ptr<Texture> quadrants() {
    auto t = std::make_shared<Texture>(64, 64);
    // Row 0 is the bottom row, so y < 32 picks the red and green half. Texel (40, 10) is green and
    // (10, 40) is blue.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t->SetPixel(x, y, y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kYellow));
    // SetPixel only changes the texture's own pixels. Apply releases them for upload, so a texture
    // built without it could not be relied on to show these colours.
    t->Apply();
    return t;
}

// Alpha is left out of the comparison, and each channel may be off by up to the tolerance. (250,
// 5, 0) therefore still counts as red, while (248, 0, 0) does not.
bool near(Color32 a, Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string str(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A 200 × 400 headless frame with one canvas (1080 × 2160 canvas units); with or without a camera,
// which must not change what is drawn; the last frame kept in the off-screen surface itself, or (as
// where something else draws on the output too) in a texture of its own, which must not either.
class RenderTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    // The renderer sets the global Screen size, so the old one is saved before it is created. The
    // first test parameter adds the camera and the second is passed to SetOutputShared.
    void SetUp() override {
        savedWidth = Screen::Width(), savedHeight = Screen::Height();
        renderer = Renderer::CreateHeadless(200, 400);
        ASSERT_TRUE(renderer);
        renderer->SetOutputShared(std::get<1>(GetParam()));
        scene = app.CreateScene("Render");
        canvas = Canvas::Create(*scene)->GetNode();
        if (std::get<0>(GetParam())) {
            Node* cam = scene->CreateNode("Camera");
            // The size follows the screen's shape: with a 200 × 400 screen it is 400 / 200 × 5.4 =
            // 10.8. The cast keeps the division from being done in integers.
            cam->AddComponent<Camera>()->SetOrthographicSize(Screen::Height() / static_cast<float>(Screen::Width()) * 5.4f);
        }
    }
    void TearDown() override {
        // The renderer goes first, while the application it drew still exists, and only then is
        // the Screen size put back, so nothing it does on the way out can touch the restored
        // value.
        renderer.reset();
        Screen::SetSize(savedWidth, savedHeight);
    }

    Node* imageNode(Node* parent, Vector2 position, Vector2 size, Color color, const char* name = "Image") {
        Node* n = parent->AddChild(name);
        n->SetLocalPosition(position);
        n->SetRectSize(size);
        n->AddComponent<Image>()->SetColor(color);
        return n;
    }
    std::shared_ptr<Texture> frame() {
        renderer->Render(app);
        return renderer->ReadPixels();
    }
    // The scene drawn whole by a new renderer, reusing nothing: what any frame drawn only where it
    // changed must equal.
    std::shared_ptr<Texture> drawnWhole() {
        auto fresh = Renderer::CreateHeadless(200, 400);
        fresh->SetReuseSubtrees(false);
        fresh->Render(app);
        return fresh->ReadPixels();
    }
    // Pixels whose colour differs between two frames of one size.
    static int differing(const std::shared_ptr<Texture>& a, const std::shared_ptr<Texture>& b) {
        int differ = 0;
        for (int y = 0; y < a->Height(); ++y)
            for (int x = 0; x < a->Width(); ++x) {
                Color32 p = a->GetPixel(x, y), q = b->GetPixel(x, y);
                differ += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return differ;
    }
    // The frame's pixel under a canvas point (canvas units from the centre, y up).
    static Color32 at(const std::shared_ptr<Texture>& f, Vector2 canvasPoint) {
        float canvasHeight = Canvas::kWidth * f->Height() / f->Width();
        int x = static_cast<int>((canvasPoint.x / Canvas::kWidth + 0.5f) * f->Width());
        int y = static_cast<int>((canvasPoint.y / canvasHeight + 0.5f) * f->Height());
        return f->GetPixel(x, y);
    }

    // Declared before the renderer, so that even without TearDown the renderer would be destroyed
    // first, as members go in reverse order.
    Application app;
    std::unique_ptr<Renderer> renderer;
    Scene* scene = nullptr;
    Node* canvas = nullptr;
    int savedWidth = 0, savedHeight = 0;
};

TEST_P(RenderTest, HexagonShowsItsTextureWindowAndNothingOutsideIt) {
    // Each window is one quarter of the picture and so a single colour. A window that is shifted,
    // flipped or ignored shows a different colour at the centre.
    struct Case { RectF uv; Color32 expected; } cases[] = {
        {{0, 0, 0.5f, 0.5f}, kRed}, {{0.5f, 0, 0.5f, 0.5f}, kGreen},
        {{0, 0.5f, 0.5f, 0.5f}, kBlue}, {{0.5f, 0.5f, 0.5f, 0.5f}, kYellow},
    };
    auto picture = quadrants();
    Node* cell = canvas->AddChild("Cell");
    // A regular hexagon with its points to the left and right: 400 × 0.866 is about 346. Its
    // points lie at x = ±200 and its flat edges at y = ±173.
    cell->SetRectSize({400, 346});
    auto* hex = cell->AddComponent<HexagonMask>();
    hex->SetTexture(picture);
    for (const auto& c : cases) {
        // The same component is used for all four windows, so this also checks that a changed
        // window reaches the next frame and the previous one does not linger.
        hex->SetUvRect(c.uv);
        auto f = frame();
        EXPECT_TRUE(near(at(f, {0, 0}), c.expected)) << "centre " << str(at(f, {0, 0}));
        // The rect's corners lie outside the hexagon; its side points and edge middles inside.
        for (Vector2 corner : {Vector2{-190, -165}, Vector2{190, -165}, Vector2{-190, 165}, Vector2{190, 165}})
            EXPECT_TRUE(near(at(f, corner), kBlack)) << "corner " << corner.x << "," << corner.y;
        EXPECT_TRUE(near(at(f, {-180, 0}), c.expected));
        EXPECT_TRUE(near(at(f, {0, 160}), c.expected));
    }
    // A border covers the edge band and leaves the middle alone.
    hex->SetBorderWidth(40);
    hex->SetBorderColor(Color::Hex(0xffffff));
    auto f = frame();
    EXPECT_TRUE(near(at(f, {0, 160}), Color32{255, 255, 255, 255})) << str(at(f, {0, 160}));
    // Yellow, because the last case of the loop left the upper-right window set.
    EXPECT_TRUE(near(at(f, {0, 0}), kYellow));
}

TEST_P(RenderTest, FadeGroupsMultiplyTheOpacityOfTheirSubtree) {
    // The grey is the product of the alphas on white: 0.5 × 0.5 × 255 is about 64. When the inner
    // group ignores its parents only its own 0.5 counts, which gives 128 again. An outer alpha of
    // 0 hides the subtree even though the inner one is 1.
    struct Case { float outer, inner; bool innerIgnoresParents; int grey; } cases[] = {
        {1, 0.5f, false, 128}, {0.5f, 0.5f, false, 64}, {0.5f, 0.5f, true, 128}, {0, 1, false, 0},
    };
    // An opaque black ground lets the white square's opacity be read straight from one channel of
    // the blended pixel.
    imageNode(canvas, {}, {1080, 2160}, Color::Hex(0x000000));
    Node* outer = canvas->AddChild("Outer");
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    // The inner node carries both the image and its group, so a group has to act on its own node
    // as well as on its children.
    Node* inner = imageNode(outer, {}, {300, 300}, Color::Hex(0xffffff), "White");
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    for (const auto& c : cases) {
        outerGroup->SetAlpha(c.outer);
        innerGroup->SetAlpha(c.inner);
        innerGroup->SetIgnoreParentGroups(c.innerIgnoresParents);
        Color32 p = at(frame(), {0, 0});
        EXPECT_NEAR(p.r, c.grey, 3) << c.outer << " x " << c.inner;
        // White over black must stay neutral, so a fade that touched the channels unevenly would
        // show here.
        EXPECT_EQ(p.r, p.g);
    }
}

TEST_P(RenderTest, LaterSiblingsCoverEarlierOnes) {
    // Red spans x from -300 to 100 and blue from -100 to 300. They overlap round the centre, and x
    // = -250 belongs to red alone.
    Node* red = imageNode(canvas, {-100, 0}, {400, 400}, Color::Hex(0xff0000));
    imageNode(canvas, {100, 0}, {400, 400}, Color::Hex(0x0000ff));
    auto f = frame();
    EXPECT_TRUE(near(at(f, {0, 0}), kBlue));
    EXPECT_TRUE(near(at(f, {-250, 0}), kRed));
    // Only the order among siblings changes, not a position, so the overlap must turn red from the
    // reordering alone.
    red->SetAsLastSibling();
    EXPECT_TRUE(near(at(frame(), {0, 0}), kRed));
    red->SetActive(false);
    // Blue begins at x = -100, so once red is inactive nothing is left at -250 but the cleared
    // background.
    EXPECT_TRUE(near(at(frame(), {-250, 0}), kBlack));
}

TEST_P(RenderTest, RotationAndPerAxisScaleAreDrawn) {
    // The bar reaches 400 units along and 50 across. Scaled by (0.5, 8) it becomes 400 × 800, so
    // (0, 300) is inside and (300, 0) is past its half-width of 200. At 45 degrees (200, 200) lies
    // 283 units along the bar, while (200, -200) lies 283 across it; a turn the wrong way would
    // swap the two.
    struct Case { float rotation; Vector2 scale; Vector2 inside, outside; } cases[] = {
        {0, {1, 1}, {300, 0}, {0, 300}},
        {90, {1, 1}, {0, 300}, {300, 0}},
        {0, {0.5f, 8}, {0, 300}, {300, 0}},
        {45, {1, 1}, {200, 200}, {200, -200}},
    };
    Node* bar = imageNode(canvas, {}, {800, 100}, Color::Hex(0x00ff00));
    for (const auto& c : cases) {
        bar->SetLocalRotation(c.rotation);
        bar->SetLocalScale(c.scale);
        auto f = frame();
        EXPECT_TRUE(near(at(f, c.inside), kGreen)) << "rotation " << c.rotation;
        EXPECT_TRUE(near(at(f, c.outside), kBlack)) << "rotation " << c.rotation;
    }
}

TEST_P(RenderTest, SlicedImageKeepsItsCorners) {
    // 30 × 30: a 10-pixel frame of red corners and green edges round a blue centre.
    auto t = std::make_shared<Texture>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Corner texels satisfy both tests, edge texels exactly one and the centre neither,
            // which is how the colour below is chosen.
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            t->SetPixel(x, y, edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue));
        }
    // Without smoothing, texels enlarged to 10 units and more keep hard borders, so the colours do
    // not mix near the slices.
    t->SetFilterMode(FilterMode::point);
    t->Apply();
    auto sprite = Sprite::Create(t, 10);  // one texture pixel = 10 canvas units: corners of 100
    // The border is in texture pixels, 10 on every side, and matches the painted frame exactly.
    sprite->SetBorder({10, 10, 10, 10});
    Node* panel = canvas->AddChild("Panel");
    panel->SetRectSize({800, 600});
    auto* image = panel->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::sliced);
    auto f = frame();
    EXPECT_TRUE(near(at(f, {-350, -250}), kRed));   // 50 units into a corner
    EXPECT_TRUE(near(at(f, {-200, -250}), kGreen)); // along the bottom edge
    EXPECT_TRUE(near(at(f, {-350, 0}), kGreen));    // along the left edge
    EXPECT_TRUE(near(at(f, {-200, 0}), kBlue));
    image->SetType(Image::Type::simple);            // stretched: the corner is a third of the width
    // Stretched over 800 × 600, the red corner grows to about 267 × 200 units. This point is 200
    // from the left and 50 from the bottom, so it is now inside the corner, though it was edge
    // when sliced.
    EXPECT_TRUE(near(at(frame(), {-200, -250}), kRed));
}

// The unchanged start of a frame is copied from the last frame instead of drawn again; whatever
// changes after it, or in it, or a clip set inside it, must still show as drawn from scratch.
TEST_P(RenderTest, UnchangedStartOfAFrameIsKeptAndChangesStillShow) {
    // The ground is the first thing drawn. Any change to it leaves no unchanged start at all,
    // which the end of this test relies on.
    Node* ground = imageNode(canvas, {}, {1080, 2160}, Color::Hex(0xff0000));
    // Together with the ground these make thirteen elements drawn ahead of the window. They run
    // from y = -900 to -240 at x = -400, clear of the window, which spans -200 to 200.
    for (int i = 0; i < 12; ++i) imageNode(canvas, {-400, -900.0f + i * 60}, {40, 40}, Color::Hex(0x00ff00));
    Node* window = canvas->AddChild("Window");
    window->SetRectSize({400, 400});
    window->AddComponent<RectMask>();
    imageNode(window, {}, {400, 400}, Color::Hex(0x0000ff), "Inside");
    // It spans x from -500 to 500 but may show only between -200 and 200. The point (300, 0) used
    // below is inside the bar and outside the window, so white there would mean the clip was lost.
    Node* wide = imageNode(window, {}, {1000, 100}, Color::Hex(0xffffff), "Wide");  // clipped to the window
    Node* top = imageNode(canvas, {0, 600}, {200, 200}, Color::Hex(0x00ff00), "Top");

    auto first = frame();
    // A new renderer has no last frame to copy from, so the first count must be zero.
    EXPECT_EQ(renderer->LastFrameStats().reused, 0);
    frame();  // seen twice: now kept
    auto third = frame();
    EXPECT_GT(renderer->LastFrameStats().reused, 0) << "a still frame is copied";
    // The points sample, in turn, the top square, the bar, the bar's clipped-off part, the first
    // small square and the window's blue. They are compared exactly, without the tolerance of
    // near.
    for (Vector2 p : {Vector2{0, 600}, Vector2{0, 0}, Vector2{300, 0}, Vector2{-400, -900}, Vector2{100, 150}})
        EXPECT_EQ(at(first, p), at(third, p)) << p.x << "," << p.y;

    // An element after the kept start changing frame after frame (an animation).
    for (Color32 c : {kYellow, kBlue, kYellow}) {
        // Bytes are turned into fractions of 1. Neighbouring colours in the list differ, and the
        // first differs from the square's green, so every pass really changes the frame.
        top->GetComponent<Image>()->SetColor(Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
        EXPECT_TRUE(near(at(frame(), {0, 600}), c));
    }
    // The count belongs to the last of the three frames. By then the square had changed in every
    // one of them, so the copying cannot depend on the whole scene standing still.
    EXPECT_GT(renderer->LastFrameStats().reused, 0) << "the start before it is still copied";
    // One inside a clipped window: it stays clipped when the start before it is copied.
    for (Color32 c : {kBlack, kGreen, kBlack}) {
        // The changed element lies inside the mask while the copied start ends before or within
        // it, so the clip has to be in force even when what set it up was not drawn again.
        wide->GetComponent<Image>()->SetColor(Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
        auto f = frame();
        EXPECT_TRUE(near(at(f, {0, 0}), c));
        EXPECT_TRUE(near(at(f, {300, 0}), kRed)) << "still clipped by the window";
    }
    EXPECT_GT(renderer->LastFrameStats().reused, 0);

    ground->GetComponent<Image>()->SetColor(Color::Hex(0x0000ff));
    auto f = frame();
    EXPECT_EQ(renderer->LastFrameStats().reused, 0) << "the very first primitive changed";
    // (300, 300) is outside the window and the top square, so it shows the ground itself.
    EXPECT_TRUE(near(at(f, {300, 300}), kBlue));
    top->SetActive(false);
    f = frame();
    // Blue is the ground's new colour. Copied pixels of the hidden square would still show the
    // yellow it had last.
    EXPECT_TRUE(near(at(f, {0, 600}), kBlue)) << "a hidden element leaves the frame";
}

// Only the rects where something changed are drawn again over the kept last frame: whatever the
// change, the frame must be pixel for pixel the one a renderer draws from scratch.
TEST_P(RenderTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnWhole) {
    auto picture = quadrants();
    Node* ground = canvas->AddChild("Ground");
    ground->SetRectSize({1080, 2160});
    ground->AddComponent<RawImage>()->SetTexture(picture);  // stretched over the whole viewport
    std::vector<HexagonMask*> cells;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r) {
            Node* cell = canvas->AddChild("Cell");
            cell->SetLocalPosition({-375.0f + c * 150, -600.0f + r * 130 + (c % 2) * 65});
            cell->SetRectSize({200, 173});
            auto* hex = cell->AddComponent<HexagonMask>();
            hex->SetTexture(picture);
            hex->SetUvRect({c / 6.0f, r / 4.0f, 1 / 6.0f, 1 / 4.0f});
            hex->SetBorderWidth(6);
            hex->SetBorderColor(Color::Hex(0xffffff, 0.6f));
            cells.push_back(hex);
        }
    Node* window = canvas->AddChild("Window");
    window->SetLocalPosition({0, 300});
    window->SetRectSize({500, 300});
    window->AddComponent<RectMask>();
    Node* wide = imageNode(window, {0, 0}, {900, 120}, Color::Hex(0x00ff00, 0.7f), "Wide");
    Node* tilted = imageNode(canvas, {200, 700}, {300, 60}, Color::Hex(0xffff00));
    tilted->SetLocalRotation(20);
    Node* label = canvas->AddChild("Label");
    label->SetLocalPosition({0, 900});
    label->SetRectSize({900, 150});
    auto* text = label->AddComponent<Text>();
    text->SetColor(Color::Hex(0xffffff));
    text->SetFontSize(70);
    text->SetText("Level 12");
    // A nine-sliced frame of sharp texels (point filtered), which the moving piece partly covers.
    auto frameTexture = std::make_shared<Texture>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) frameTexture->SetPixel(x, y, (x < 10 || x >= 20) ? kRed : ((y / 3) % 2 ? kGreen : kBlue));
    frameTexture->SetFilterMode(FilterMode::point);
    frameTexture->Apply();
    auto frameSprite = Sprite::Create(frameTexture, 10);
    frameSprite->SetBorder({10, 10, 10, 10});
    Node* panel = canvas->AddChild("Panel");
    panel->SetLocalPosition({250, 450});
    panel->SetRectSize({300, 200});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->SetSprite(frameSprite);
    panelImage->SetType(Image::Type::sliced);
    Node* ghost = imageNode(canvas, {-300, 0}, {200, 200}, Color::Hex(0xff00ff, 0), "Ghost");
    Node* held = imageNode(canvas, {0, -300}, {260, 260}, Color::Hex(0x3050ff, 0.8f), "Held");
    auto* shadow = held->AddComponent<Shadow>();
    shadow->SetColor(Color::Hex(0x000000, 0.5f));
    shadow->SetOffset({12, -12});

    // `floor`: what lies under the change is copied from the kept floor, not drawn again. `walked`,
    // where not -1: the nodes walked, the changed ones and their ancestors (the rest reuse what they
    // recorded in the last frame).
    struct Step { const char* what; std::function<void()> change; bool partial; bool floor = false; int walked = -1; } steps[] = {
        {"nothing", [] {}, true},
        {"a piece moves", [&] { held->SetLocalPosition({37, -260}); }, true, true, 2},
        {"it moves over the window", [&] { held->SetLocalPosition({180, 350}); }, true, true},
        {"the ground changes as it moves", [&] {
             held->SetLocalPosition({150, 300});
             ground->GetComponent<RawImage>()->SetColor(Color::Hex(0xe0e0ff));
         }, false},
        {"it moves on over the changed ground", [&] { held->SetLocalPosition({120, 280}); }, true},
        {"a cell recolours", [&] { cells[5]->SetColor(Color::Hex(0xff8080)); }, true, false, 2},
        {"a cell hides", [&] { cells[9]->GetNode()->SetActive(false); }, true, false, 1},
        {"it shows again", [&] { cells[9]->GetNode()->SetActive(true); }, true},
        {"it moves while a far cell recolours", [&] {
             held->SetLocalPosition({60, -240});
             cells[20]->SetColor(Color::Hex(0x80ff80));
         }, true, false, 3},
        {"the piece goes under the cells", [&] { held->SetSiblingIndex(1); }, true},
        {"and back on top", [&] { held->SetAsLastSibling(); }, true},
        {"the clipped bar slides", [&] { wide->SetLocalPosition({-150, 40}); }, true, false, 3},
        {"the window hides, its bar recolours unseen and the window shows again", [&] {
             window->SetActive(false);
             wide->GetComponent<Image>()->SetColor(Color::Hex(0xff0000, 0.7f));
             window->SetActive(true);
         }, true},
        {"the window moves", [&] { window->SetLocalPosition({60, 250}); }, true},
        {"a bar turns", [&] { tilted->SetLocalRotation(-35); }, true},
        {"a label changes", [&] { text->SetText("Level 13"); }, true, false, 2},
        {"a hidden image fades in", [&] { ghost->GetComponent<Image>()->SetColor(Color::Hex(0xff00ff, 0.5f)); }, true},
        {"the picture is edited", [&] {
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x) picture->SetPixel(x, y, kBlack);
             picture->Apply();
         }, false},
        {"a cell goes away for good", [&] { Application::Destroy(cells[14]->GetNode()); app.Step(); }, true},
        // While a piece is dragged, other nodes change under it.
        {"mid-drag a cell moves", [&] {
             held->SetLocalPosition({20, -200});
             cells[2]->GetNode()->SetLocalPosition({-340, -420});
         }, true, false, 3},
        {"mid-drag a cell hides", [&] {
             held->SetLocalPosition({-20, -150});
             cells[3]->GetNode()->SetActive(false);
         }, true},
        {"mid-drag a cell moves into the window", [&] {
             held->SetLocalPosition({-60, -100});
             cells[7]->GetNode()->SetParent(window);
         }, true},
        {"mid-drag a cell is destroyed", [&] {
             held->SetLocalPosition({-100, -50});
             Application::Destroy(cells[8]->GetNode());
             app.Step();
         }, true},
        {"mid-drag nothing else", [&] { held->SetLocalPosition({-140, 0}); }, true},
    };
    frame();
    for (const Step& step : steps) {
        step.change();
        auto kept = frame();
        const int reused = renderer->LastFrameStats().reused, floored = renderer->LastFrameStats().floored;
        const int walked = renderer->LastFrameStats().nodes;
        // A frame with nothing changed is the last one again, the scene not walked; any change is
        // noted and walks it.
        EXPECT_EQ(renderer->LastFrameStats().nodes == 0, std::string(step.what) == "nothing") << step.what;
        EXPECT_EQ(differing(kept, drawnWhole()), 0) << step.what;
        if (step.walked >= 0) {
            EXPECT_EQ(walked, step.walked) << step.what;
        }
        if (step.partial) {
            EXPECT_GT(reused, 0) << step.what << ": drawn only where it changed";
        }
        if (step.floor) {
            EXPECT_GT(floored, 0) << step.what << ": the still part under it copied";
        }
    }
}

// A piece dragged over a board whose places light up and fade under it: what lies under the piece,
// down to the kept floor, is kept as a layer of its own, and the board's changes are drawn into it,
// also after frames that left it as it was. Every frame must still be the one drawn from scratch.
TEST_P(RenderTest, TheBoardKeptUnderADraggedPieceMatchesFramesDrawnWhole) {
    auto picture = quadrants();
    auto glow = std::make_shared<Texture>(16, 16);  // smooth, so its scaled copies are kept textures
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            glow->SetPixel(x, y, Color32{255, static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), static_cast<uint8_t>(40 + x * y)});
    glow->Apply();
    imageNode(canvas, {}, {1080, 2160}, Color::Hex(0x304060));
    Node* board = imageNode(canvas, {0, -200}, {1000, 900}, Color::Hex(0x203050, 0.8f), "Board");
    std::vector<HexagonMask*> places;
    std::vector<RawImage*> lights;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r) {
            Node* place = board->AddChild("Place");
            place->SetLocalPosition({-375.0f + c * 150, -350.0f + r * 150 + (c % 2) * 75});
            place->SetRectSize({170, 147});
            auto* hex = place->AddComponent<HexagonMask>();
            hex->SetColor(Color::Hex(0x8090a0, 0.9f));
            places.push_back(hex);
            Node* light = place->AddChild("Light");
            light->SetRectSize({180, 156});
            auto* image = light->AddComponent<RawImage>();
            image->SetTexture(glow);
            image->SetColor(Color::Hex(0xffe080, 0));
            lights.push_back(image);
        }
    Node* held = canvas->AddChild("Held");
    held->SetLocalPosition({-300, -500});
    auto* shadow = held->AddComponent<Shadow>();
    shadow->SetColor(Color::Hex(0x000000, 0.4f));
    shadow->SetOffset({10, -10});
    for (int k = 0; k < 3; ++k) {
        Node* cell = held->AddChild("Cell");
        cell->SetLocalPosition({k * 150.0f, (k % 2) * 75.0f});
        cell->SetRectSize({170, 147});
        auto* hex = cell->AddComponent<HexagonMask>();
        hex->SetTexture(picture);
        hex->SetUvRect({k / 3.0f, 0, 1 / 3.0f, 1});
        hex->SetBorderWidth(5);
        hex->SetBorderColor(Color::Hex(0xffffff, 0.6f));
    }
    imageNode(canvas, {0, 800}, {300, 120}, Color::Hex(0xffc000), "Button");  // over everything, still
    const auto light = [&](int place, float alpha) { lights[static_cast<size_t>(place)]->SetColor(Color::Hex(0xffe080, alpha)); };
    const auto move = [&](float x, float y) { held->SetLocalPosition({x, y}); };

    // `layer`: the board under the piece is copied from the kept layer.
    struct Step { const char* what; std::function<void()> change; bool layer; } steps[] = {
        {"the piece moves", [&] { move(-280, -480); }, false},
        {"it moves while the places under it light up", [&] { move(-260, -460); light(1, 0.5f), light(7, 0.5f); }, true},
        {"they brighten as it moves", [&] { move(-240, -440); light(1, 0.9f), light(7, 0.9f); }, true},
        {"it moves while they fade and the next ones light", [&] {
             move(-220, -420);
             light(1, 0.3f), light(7, 0.3f), light(2, 0.4f), light(8, 0.4f);
         }, true},
        {"it rests while a place under it lights", [&] { light(5, 0.6f); }, false},
        {"it rests while the board under it recolours", [&] { board->GetComponent<Image>()->SetColor(Color::Hex(0x205030, 0.8f)); }, false},
        {"and moves on", [&] { move(-200, -400); }, true},
        {"it moves while a far place lights", [&] { move(-180, -380); light(29, 0.7f); }, true},
        {"it moves while a place under it goes out and one recolours", [&] {
             move(-160, -360);
             light(8, 0);
             places[9]->SetColor(Color::Hex(0xa0ffa0, 0.9f));
         }, true},
        {"it moves while a place under it hides", [&] { move(-140, -340); places[3]->GetNode()->SetActive(false); }, true},
        {"it moves while the glow is edited", [&] {
             move(-120, -320);
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x) glow->SetPixel(x, y, kBlue);
             glow->Apply();
         }, false},
        {"and moves on over the edited glow", [&] { move(-100, -300); }, false},
        {"it moves on", [&] { move(-80, -280); light(7, 0.6f); }, false},
    };
    frame();
    for (const Step& step : steps) {
        step.change();
        auto kept = frame();
        const DrawStats stats = renderer->LastFrameStats();
        EXPECT_EQ(differing(kept, drawnWhole()), 0) << step.what;
        EXPECT_GT(stats.reused, 0) << step.what << ": drawn only where it changed";
        if (step.layer) {
            EXPECT_GT(stats.floored, 0) << step.what;
            EXPECT_GT(stats.layered, stats.floored) << step.what << ": the board under the piece copied";
        }
    }
}

// A plain opaque cover over the whole screen (a screen change's) hides what lies under it, which is
// not drawn at all; a cover that leaves a strip or lets anything through hides nothing.
TEST_P(RenderTest, AnOpaqueCoverOverTheWholeScreenSkipsWhatItHides) {
    imageNode(canvas, {}, {1080, 2160}, Color::Hex(0xff0000));
    std::vector<Node*> squares;
    for (int i = 0; i < 12; ++i) squares.push_back(imageNode(canvas, {-400, -900.0f + i * 60}, {40, 40}, Color::Hex(0x00ff00)));
    Node* cover = imageNode(canvas, {}, {1080, 2160}, Color::Hex(0x202040));
    // `still`: the cover is left as it was (recorded again from the last frame) and a square under
    // it recolours instead.
    struct Case {
        const char* what;
        Vector2 position, size;
        float alpha;
        bool hides;
        bool still = false;
    } cases[] = {
        {"the whole screen, opaque", {0, 0}, {1080, 2160}, 1, true},
        {"a square under the still cover recolours", {}, {}, 1, true, true},
        {"larger than the screen", {30, -20}, {1300, 2400}, 1, true},
        {"it stays while a square recolours", {}, {}, 1, true, true},
        {"a strip left at the right", {-20, 0}, {1040, 2160}, 1, false},
        {"a strip left at the top", {0, -20}, {1080, 2120}, 1, false},
        {"nearly opaque", {0, 0}, {1080, 2160}, 0.9f, false},
    };
    for (const Case& c : cases) {
        if (c.still) {
            squares[5]->GetComponent<Image>()->SetColor(Color::Hex(squares[5]->GetComponent<Image>()->GetColor().r > 0.5f ? 0x00ff00 : 0xff00ff));
        } else {
            cover->SetLocalPosition(c.position);
            cover->SetRectSize(c.size);
            cover->GetComponent<Image>()->SetColor(Color::Hex(0x202040, c.alpha));
        }
        auto f = frame();
        const DrawStats stats = renderer->LastFrameStats();
        EXPECT_EQ(differing(f, drawnWhole()), 0) << c.what;
        int uncovered = 0;  // pixels not of the cover's colour
        for (int y = 0; y < f->Height(); ++y)
            for (int x = 0; x < f->Width(); ++x) {
                Color32 a = f->GetPixel(x, y);
                uncovered += a.r != 0x20 || a.g != 0x20 || a.b != 0x40;
            }
        if (c.hides) {
            EXPECT_EQ(uncovered, 0) << c.what;
            EXPECT_GE(stats.culled, 13) << c.what << ": the ground and the squares under the cover are not drawn";
        } else {
            EXPECT_GT(uncovered, 0) << c.what << ": the ground shows";
            EXPECT_LT(stats.culled, 13) << c.what;
        }
    }
}

TEST_P(RenderTest, TextureEditsShowAfterApplyOnly) {
    auto t = std::make_shared<Texture>(4, 4);
    // The index walks all sixteen texels row by row: i = 7 is texel (3, 1).
    for (int i = 0; i < 16; ++i) t->SetPixel(i % 4, i / 4, kRed);
    t->Apply();
    Node* n = canvas->AddChild("Raw");
    n->SetRectSize({400, 400});
    n->AddComponent<RawImage>()->SetTexture(t);
    // This frame must come before the edit, as it is what puts a red copy in the renderer for the
    // next check to find.
    EXPECT_TRUE(near(at(frame(), {0, 0}), kRed));
    for (int i = 0; i < 16; ++i) t->SetPixel(i % 4, i / 4, kGreen);
    EXPECT_TRUE(near(at(frame(), {0, 0}), kRed)) << "the uploaded copy stays until Apply";
    t->Apply();
    EXPECT_TRUE(near(at(frame(), {0, 0}), kGreen));
}

TEST_P(RenderTest, LabelDrawsInsideItsRectOnly) {
    // The cases differ in wrapping, in alignment and in how lines break: one short line, a long
    // text wrapped to the width, and an explicit line break against the lower-right corner.
    struct Case { const char* text; bool wrap; TextAlign align; } cases[] = {
        {"Mosivo", false, TextAlign::middleCenter},
        {"A picture puzzle in many small hexagon pieces, one line after another", true, TextAlign::upperLeft},
        {"Two\nlines", false, TextAlign::lowerRight},
    };
    Node* n = canvas->AddChild("Label");
    n->SetRectSize({600, 900});
    auto* label = n->AddComponent<Text>();
    label->SetColor(Color::Hex(0xffffff));
    label->SetFontSize(80);
    for (const auto& c : cases) {
        label->SetText(c.text);
        label->SetWrap(c.wrap);
        label->SetAlign(c.align);
        auto f = frame();
        int inside = 0, outside = 0;
        for (int y = 0; y < f->Height(); ++y)
            for (int x = 0; x < f->Width(); ++x) {
                Color32 p = f->GetPixel(x, y);
                // Only the white text lights the black frame. Very faint pixels at the edges of
                // glyphs are not counted as ink on either side.
                if (p.r < 40) continue;
                // The pixel's centre is turned back into canvas units, the reverse of `at`: column
                // 100 gives 100.5 / 200 × 1080 - 540 = 2.7. The 6 units of slack below are a
                // little over one pixel of 5.4.
                float cx = (x + 0.5f) / f->Width() * 1080 - 540, cy = (y + 0.5f) / f->Height() * 2160 - 1080;
                (std::abs(cx) <= 300 + 6 && std::abs(cy) <= 450 + 6 ? inside : outside)++;
            }
        // Without this a label that drew nothing would pass the check for ink outside.
        EXPECT_GT(inside, 60) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
    }
}

TEST_P(RenderTest, AShrinkToFitLabelIsOneLineInsideItsWidthAndShortTextKeepsItsSize) {
    Node* n = canvas->AddChild("Title");
    n->SetRectSize({600, 100});
    auto* label = n->AddComponent<Text>();
    label->SetColor(Color::Hex(0xffffff));
    label->SetFontSize(80);
    // The ink's box in canvas units (x from, x to, y from, y to) and the ink outside the rectangle.
    struct Ink {
        // The limits start inverted so that the first inked pixel sets them all. With no ink the
        // width stays hugely negative and the width check fails, though the height check alone
        // would pass.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        int outside = 0;
    };
    // Each call draws a frame, so the box describes the label's settings at that moment and has to
    // be taken before the next change.
    auto ink = [&] {
        auto f = frame();
        Ink box;
        for (int y = 0; y < f->Height(); ++y)
            for (int x = 0; x < f->Width(); ++x) {
                if (f->GetPixel(x, y).r < 40) continue;
                float cx = (x + 0.5f) / f->Width() * 1080 - 540, cy = (y + 0.5f) / f->Height() * 2160 - 1080;
                box.x0 = std::min(box.x0, cx), box.x1 = std::max(box.x1, cx);
                box.y0 = std::min(box.y0, cy), box.y1 = std::max(box.y1, cy);
                box.outside += std::abs(cx) > 300 + 6 || std::abs(cy) > 50 + 6;
            }
        return box;
    };
    label->SetText("Dreamscapes of the faraway hills 10/10");
    label->SetShrinkToFit(true);
    Ink shrunk = ink();
    EXPECT_EQ(shrunk.outside, 0);
    // The rectangle is 600 wide. Ink over more than 500 of it shows that the text was reduced only
    // as far as needed.
    EXPECT_GT(shrunk.x1 - shrunk.x0, 500) << "it fills the width rather than wrapping";
    EXPECT_LT(shrunk.y1 - shrunk.y0, 60) << "one line";

    label->SetText("Art 1/10");
    Ink fits = ink();
    // The text stays the same and only the option goes off, so any difference between the two
    // boxes would come from shrinking a text that already fits.
    label->SetShrinkToFit(false);
    Ink plain = ink();
    // A tolerance of 1 unit is less than a pixel of 5.4 units, so both boxes must span the same
    // pixels.
    EXPECT_NEAR(fits.x1 - fits.x0, plain.x1 - plain.x0, 1);
    EXPECT_NEAR(fits.y1 - fits.y0, plain.y1 - plain.y0, 1);
}

// Two flags give four runs of every RenderTest, and each body must hold in all of them.
INSTANTIATE_TEST_SUITE_P(CameraAndKeptFrame, RenderTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, hence names such as camera_frameInTexture. The order of
                             // the two values is the one SetUp reads.
                             return std::string(std::get<0>(info.param) ? "camera" : "noCamera") +
                                    (std::get<1>(info.param) ? "_frameInTexture" : "_frameInOutput");
                         });

// ---- layout and the viewport

TEST(AnchorTest, StretchesAndPinsWhateverTheParentsSize) {
    Application app;
    Scene* scene = app.CreateScene("Layout");
    Node* parent = scene->CreateNode("Parent");
    parent->SetRectSize({1000, 2000});
    Node* background = parent->AddChild("Background");
    // The margins are left, bottom, right, top, as the checks below show: the width shrinks by 10
    // + 30 and the height by 20 + 40, and the centre moves by (10 - 30) / 2 and (20 - 40) / 2,
    // which is -10 on both axes.
    Anchor::Stretch(background, 10, 20, 30, 40);
    Node* bar = parent->AddChild("TopBar");
    bar->SetRectSize({1000, 150});
    bar->SetLocalPosition({0, 1000 - 75 - 25});  // 25 below the top
    // The bar is placed first and pinned afterwards, so the pin can take its distance from the
    // top, 25 units, from where the bar already is.
    Anchor::Pin(bar, {0.5f, 1});

    // The first size is the original one, so the first pass checks that applying the anchors to an
    // unchanged parent moves nothing.
    for (Vector2 size : {Vector2{1000, 2000}, Vector2{1000, 1500}, Vector2{800, 2400}}) {
        parent->SetRectSize(size);
        Anchor::ApplyTree(parent);
        EXPECT_EQ(background->RectSize(), (Vector2{size.x - 40, size.y - 60}));
        EXPECT_EQ(background->LocalPosition(), (Vector2{-10, -10}));  // centre of the shrunk rect
        EXPECT_EQ(bar->RectSize(), (Vector2{1000, 150}));
        // y + 75 is the bar's top edge, half its 150 height above its centre. In a parent 1500
        // high it must be at 750 - 25 = 725.
        EXPECT_FLOAT_EQ(bar->LocalPosition().y + 75, size.y / 2 - 25);
    }
}

TEST(AnchorTest, AddingOneNeverMovesTheNode) {
    Application app;
    Node* parent = app.CreateScene("Layout")->CreateNode("Parent");
    parent->SetRectSize({1000, 1000});
    Node* child = parent->AddChild("Child");
    child->SetRectSize({100, 50});
    child->SetLocalPosition({120, -30});
    child->AddComponent<Anchor>();  // enabled at once: takes the current placement
    parent->SetRectSize({600, 1400});
    // The parent becomes narrower and taller, yet the child keeps its size and its offset from the
    // centre. An anchor nobody set up therefore follows the middle and stretches on neither axis.
    Anchor::ApplyTree(parent);
    EXPECT_EQ(child->RectSize(), (Vector2{100, 50}));
    EXPECT_EQ(child->LocalPosition(), (Vector2{120, -30}));
}

TEST(ViewportTest, LetterboxKeepsAPortraitShapeCentred) {
    struct Case { int w, h; ViewportRect expected; } cases[] = {
        {540, 960, {0, 0, 540, 960}},     // inside the range: all of it
        {1000, 800, {250, 0, 500, 800}},  // landscape: the widest shape (800 / 1.6), bars left and right
        {400, 1200, {0, 120, 400, 960}},  // taller than 2.4: bars above and below
        {1, 1, {0, 0, 1, 1}},
    };
    // Height over width is kept between 1.6 and 2.4. A 1 × 1 window is too wide for that range,
    // but 1 / 1.6 is less than a pixel and the result must still be one pixel wide, not zero.
    for (const auto& c : cases) EXPECT_EQ(Letterbox::Fit(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(ViewportTest, BackgroundStretchesOverTheViewportAndBarsFillTheRest) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    // The first and last outputs are wider than the range allows and get bars at the sides. The
    // second is exactly 2.4 and is filled completely.
    for (Vector2 output : {Vector2{200, 300}, Vector2{200, 480}, Vector2{600, 400}}) {
        Application app;
        auto renderer = Renderer::CreateHeadless(static_cast<int>(output.x), static_cast<int>(output.y));
        ASSERT_TRUE(renderer);
        renderer->SetBarColor(Color::Hex(0x0000ff));
        ViewportRect vp = renderer->Viewport();
        // The Screen reports the viewport, not the whole output, so layout code never counts the
        // bars.
        EXPECT_EQ(Screen::Width(), vp.width);
        EXPECT_EQ(Screen::Height(), vp.height);
        Node* canvas = Canvas::Create(*app.CreateScene("Main"))->GetNode();
        Node* background = canvas->AddChild("Background");
        background->AddComponent<Image>()->SetColor(Color::Hex(0xff0000));
        Anchor::Stretch(background);
        renderer->Render(app);
        auto f = renderer->ReadPixels();
        ASSERT_TRUE(f);
        // Viewport corners are background; outside the viewport, bars.
        int left = vp.x, right = vp.x + vp.width - 1, bottom = f->Height() - vp.y - vp.height, top = f->Height() - 1 - vp.y;
        // The viewport's y is counted from the top as in a window, and the frame's rows from the
        // bottom, so the corners were converted above. The outermost pixels are tested, which
        // catches a background one pixel short.
        for (auto [x, y] : {std::pair{left, bottom}, {right, bottom}, {left, top}, {right, top}})
            EXPECT_TRUE(near(f->GetPixel(x, y), kRed)) << output.x << "x" << output.y << " at " << x << "," << y;
        // Without side bars the left column belongs to the background, and the check for blue
        // would not apply.
        if (vp.x > 0) {
            EXPECT_TRUE(near(f->GetPixel(0, f->Height() / 2), kBlue));
        }
        // A window point at the viewport's lower-left corner is screen (0, 0).
        Vector2 s = renderer->WindowToScreen({static_cast<float>(vp.x), static_cast<float>(vp.y + vp.height)});
        // The window's y grows downwards and the screen's upwards, so the lower edge of the
        // viewport is zero on the screen.
        EXPECT_NEAR(s.x, 0, 1e-3);
        EXPECT_NEAR(s.y, 0, 1e-3);
    }
    Screen::SetSize(savedW, savedH);
}

TEST(ScreenshotTest, WritesAPngOfTheOutputSize) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    Application app;
    auto renderer = Renderer::CreateHeadless(120, 240);
    ASSERT_TRUE(renderer);
    Node* canvas = Canvas::Create(*app.CreateScene("Main"))->GetNode();
    Node* n = canvas->AddChild("Half");
    n->SetRectSize({540, 2160});
    // Half the canvas width moved left by half of itself: the image covers x from -540 to 0, so
    // columns 0 to 59 are green.
    n->SetLocalPosition({-270, 0});
    n->AddComponent<Image>()->SetColor(Color::Hex(0x00ff00));
    // The process number keeps runs at the same time out of each other's folder. The test does not
    // create the folder, so CaptureScreenshot has to.
    auto path = std::filesystem::temp_directory_path() / ("mosivo-render-" + std::to_string(::getpid())) / "shot.png";
    ASSERT_TRUE(renderer->CaptureScreenshot(app, path));
    auto png = Texture::LoadFromFile(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 120);
    EXPECT_EQ(png->Height(), 240);
    EXPECT_TRUE(near(png->GetPixel(10, 200), kGreen));  // left half, near the top: the file is not flipped
    EXPECT_TRUE(near(png->GetPixel(110, 200), kBlack));
    std::filesystem::remove_all(path.parent_path());
    // No folder can be made under /proc, not even by root, so the write fails dependably and has
    // to be reported as false.
    EXPECT_FALSE(renderer->SaveScreenshot("/proc/no-such-folder/shot.png"));
    Screen::SetSize(savedW, savedH);
}

// A plain hexagon is copied from a kept shape rather than drawn as SDL's six tinted triangles; it
// must cover and blend exactly the pixels the triangles do, wherever it lies (fractions of a pixel,
// turned, partly off the surface, too large to keep a shape of), the first time and from the shape.
TEST(PainterTest, PlainHexagonsComeOutAsSdlsOwnTrianglesDrawThem) {
    // `clip`, where not empty: the clip it is drawn in (a rect of damage drawn again).
    struct Case { const char* what; Affine2 m; Rect r; SDL_Color color; SDL_Rect clip{}; } cases[] = {
        {"an empty place", {1, 0, 0, -1, 40.3f, 50.7f}, {-14.6f, -12.6f, 29.2f, 25.3f}, {255, 255, 255, 56}},
        {"the same a fraction further", {1, 0, 0, -1, 71.55f, 50.2f}, {-14.6f, -12.6f, 29.2f, 25.3f}, {255, 255, 255, 56}},
        {"tinted and opaque", {1, 0, 0, -1, 110.9f, 30.1f}, {-20, -17.3f, 40, 34.6f}, {90, 200, 120, 255}},
        {"faint", {1, 0, 0, -1, 20.5f, 95.5f}, {-9, -7.8f, 18, 15.6f}, {250, 30, 80, 1}},
        {"turned", {0.866f, 0.5f, 0.5f, -0.866f, 80.2f, 90.8f}, {-18, -15.6f, 36, 31.2f}, {30, 60, 255, 140}},
        {"half off the surface", {1, 0, 0, -1, -6.4f, 20.2f}, {-15, -13, 30, 26}, {255, 220, 0, 200}},
        {"tiny", {1, 0, 0, -1, 140.4f, 100.6f}, {-1.5f, -1.3f, 3, 2.6f}, {0, 0, 0, 120}},
        {"too large to keep", {1, 0, 0, -1, 80, 60}, {-150, -130, 300, 260}, {255, 255, 255, 40}},
        {"cut by a clip through its middle", {1, 0, 0, -1, 60.3f, 40.6f}, {-14.6f, -12.6f, 29.2f, 25.3f}, {255, 255, 255, 56},
         {52, 20, 30, 25}},
        {"cut at a corner, opaque", {1, 0, 0, -1, 100.7f, 70.2f}, {-20, -17.3f, 40, 34.6f}, {90, 200, 120, 255}, {105, 60, 40, 40}},
        {"a clip that misses it", {1, 0, 0, -1, 30.2f, 30.9f}, {-14.6f, -12.6f, 29.2f, 25.3f}, {250, 30, 80, 128}, {100, 0, 20, 20}},
    };
    constexpr int kWidth = 160, kHeight = 120;
    struct Target {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ~Target() { SDL_DestroyRenderer(sdl), SDL_FreeSurface(surface); }
    } painted, reference;
    ASSERT_TRUE(painted.sdl && reference.sdl);
    SDL_Texture* white = SDL_CreateTexture(reference.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    const std::vector<uint32_t> texels(16, 0xffffffffu);
    SDL_UpdateTexture(white, nullptr, texels.data(), 16);
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    const auto compare = [&](const char* what, int round) {
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto* a = static_cast<const uint32_t*>(painted.surface->pixels) + y * painted.surface->pitch / 4 + x;
                const auto* b = static_cast<const uint32_t*>(reference.surface->pixels) + y * reference.surface->pitch / 4 + x;
                differ += *a != *b;
            }
        EXPECT_EQ(differ, 0) << what << ", drawn " << round << " times";
    };
    // The same ground of four bands under both.
    const SDL_Rect bands[4] = {{0, 0, kWidth, 30}, {0, 30, kWidth, 30}, {0, 60, kWidth, 30}, {0, 90, kWidth, 30}};
    const SDL_Color ground[4] = {{200, 40, 40, 255}, {20, 180, 90, 255}, {30, 60, 200, 255}, {240, 240, 240, 255}};
    Painter painter(painted.sdl);
    painter.SetReuse(false);
    static constexpr float fx[7] = {0.5f, 1.0f, 0.75f, 0.25f, 0.0f, 0.25f, 0.75f};
    static constexpr float fy[7] = {0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
    for (int round = 1; round <= 2; ++round)
        for (const Case& c : cases) {
            painter.BeginFrame(kWidth, kHeight);
            for (int k = 0; k < 4; ++k) {
                const SDL_Rect& b = bands[k];
                painter.Fill({1, 0, 0, -1, 0, 0}, {static_cast<float>(b.x), static_cast<float>(-b.y - b.h), static_cast<float>(b.w),
                                                   static_cast<float>(b.h)}, ground[k]);
            }
            const bool clipped = c.clip.w > 0;
            painter.SetClip(clipped ? &c.clip : nullptr);
            painter.Hexagon(c.m, c.r, {}, {}, c.color, 0, {});
            painter.SetClip(nullptr);
            painter.EndFrame();

            SDL_SetRenderDrawBlendMode(reference.sdl, SDL_BLENDMODE_NONE);
            for (int k = 0; k < 4; ++k) {
                SDL_SetRenderDrawColor(reference.sdl, ground[k].r, ground[k].g, ground[k].b, 255);
                SDL_RenderFillRect(reference.sdl, &bands[k]);
            }
            SDL_Vertex v[7];
            for (int i = 0; i < 7; ++i) {
                const Vector2 p = c.m.Apply({c.r.x + c.r.width * fx[i], c.r.y + c.r.height * fy[i]});
                v[i] = SDL_Vertex{{p.x, p.y}, c.color, {0.5f, 0.5f}};
            }
            const int fan[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
            SDL_RenderSetClipRect(reference.sdl, clipped ? &c.clip : nullptr);
            SDL_RenderGeometry(reference.sdl, white, v, 7, fan, 18);
            SDL_RenderSetClipRect(reference.sdl, nullptr);
            compare(c.what, round);
        }
    SDL_DestroyTexture(white);
}

// A scaled copy tinted and blended (a lit place's glow fading) is drawn as fills over its full white
// texels and copies of the rest; it must blend exactly the pixels SDL's own scaled copy does,
// whatever the tint, its place, a clip through it and the texture's pixel format, the first time and
// from the kept copy after.
TEST(PainterTest, TintedScaledCopiesComeOutAsSdlsOwnCopyDrawsThem) {
    struct Case { const char* what; SDL_FRect dst; SDL_Color color; SDL_Rect clip{}; } cases[] = {
        {"a fading glow", {30, 20, 54, 46}, {255, 255, 255, 120}},
        {"tinted and opaque", {70, 40, 60, 52}, {90, 200, 120, 255}},
        {"faint", {10, 60, 54, 46}, {250, 30, 80, 1}},
        {"untinted", {50, 10, 54, 46}, {255, 255, 255, 255}},
        {"shrunk", {120, 90, 20, 17}, {255, 240, 200, 200}},
        {"half off the surface", {-20, 80, 54, 46}, {255, 255, 255, 90}},
        {"cut by a clip through its middle", {40, 30, 54, 46}, {255, 255, 255, 150}, {60, 20, 30, 40}},
        {"cut at a corner, opaque", {90, 50, 54, 46}, {200, 220, 255, 255}, {110, 70, 60, 60}},
    };
    constexpr int kWidth = 160, kHeight = 120, kSide = 40;
    struct Target {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ~Target() { SDL_DestroyRenderer(sdl), SDL_FreeSurface(surface); }
    } painted, reference;
    ASSERT_TRUE(painted.sdl && reference.sdl);
    // A soft white disc: full white inside, partly covered at its rim, clear (of any colour) outside.
    std::vector<uint32_t> disc(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - kSide / 2.0f, static_cast<float>(y) + 0.5f - kSide / 2.0f);
            const int a = std::clamp(static_cast<int>((kSide / 2.0f - 1 - d) * 128), 0, 255);
            disc[static_cast<size_t>(y * kSide + x)] = static_cast<uint32_t>(a) << 24 | 0xffffffu;
        }
    const SDL_Rect bands[4] = {{0, 0, kWidth, 30}, {0, 30, kWidth, 30}, {0, 60, kWidth, 30}, {0, 90, kWidth, 30}};
    const SDL_Color ground[4] = {{200, 40, 40, 255}, {20, 180, 90, 255}, {30, 60, 200, 255}, {240, 240, 240, 255}};
    // Inside a clip, the pixels of the copy drawn whole (as a frame drawn again only where it
    // changed must match the frame drawn whole); outside it, the ground.
    const auto compare = [&](const std::string& what, int round, const SDL_Rect& clip) {
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto* a = static_cast<const uint32_t*>(painted.surface->pixels) + y * painted.surface->pitch / 4 + x;
                const auto* b = static_cast<const uint32_t*>(reference.surface->pixels) + y * reference.surface->pitch / 4 + x;
                const SDL_Point p{x, y};
                const SDL_Color& g = ground[y / 30];
                const uint32_t bare = 0xff000000u | static_cast<uint32_t>(g.r) << 16 | static_cast<uint32_t>(g.g) << 8 | g.b;
                differ += *a != (clip.w == 0 || SDL_PointInRect(&p, &clip) ? *b : bare);
            }
        EXPECT_EQ(differ, 0) << what << ", drawn " << round << " times";
    };
    for (const uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        const auto make = [&](SDL_Renderer* sdl) {
            SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(disc.data(), kSide, kSide, 32, kSide * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, format, 0);
            SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
            SDL_UpdateTexture(t, nullptr, converted->pixels, converted->pitch);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_FreeSurface(converted), SDL_FreeSurface(argb);
            return t;
        };
        SDL_Texture* mine = make(painted.sdl);
        SDL_Texture* theirs = make(reference.sdl);
        ASSERT_TRUE(mine && theirs);
        Painter painter(painted.sdl);
        painter.SetReuse(false);
        for (const Case& c : cases)
            for (int round = 1; round <= 3; ++round) {
                painter.BeginFrame(kWidth, kHeight);
                for (int k = 0; k < 4; ++k) {
                    const SDL_Rect& b = bands[k];
                    painter.Fill({1, 0, 0, -1, 0, 0}, {static_cast<float>(b.x), static_cast<float>(-b.y - b.h), static_cast<float>(b.w),
                                                       static_cast<float>(b.h)}, ground[k]);
                }
                const bool clipped = c.clip.w > 0;
                painter.SetClip(clipped ? &c.clip : nullptr);
                painter.Picture({1, 0, 0, -1, 0, 0}, {c.dst.x, -c.dst.y - c.dst.h, c.dst.w, c.dst.h}, {mine, kSide, kSide, false},
                                {0, 0, 1, 1}, c.color);
                painter.SetClip(nullptr);
                painter.EndFrame();

                SDL_SetRenderDrawBlendMode(reference.sdl, SDL_BLENDMODE_NONE);
                for (int k = 0; k < 4; ++k) {
                    SDL_SetRenderDrawColor(reference.sdl, ground[k].r, ground[k].g, ground[k].b, 255);
                    SDL_RenderFillRect(reference.sdl, &bands[k]);
                }
                SDL_SetTextureBlendMode(theirs, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(theirs, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(theirs, c.color.a);
                SDL_RenderCopyF(reference.sdl, theirs, nullptr, &c.dst);
                SDL_RenderFlush(reference.sdl);
                compare(std::string(c.what) + (format == SDL_PIXELFORMAT_ARGB8888 ? " (ARGB)" : " (ABGR)"), round, c.clip);
            }
        SDL_DestroyTexture(mine), SDL_DestroyTexture(theirs);
    }
}

// The uploaded copy of a texture goes with the texture at the next sweep, and the buffer uploads
// convert pixels in (picture-sized after a picture) goes once uploads have stopped for a while, while
// a texture uploaded every frame keeps it.
// What the last frame recorded is recorded again only as it was: a range that names a texture made,
// changed or freed since is turned down (what drew it looks again), one that does not is taken, and
// nothing is taken outside a frame or past the last frame's end.
TEST(PainterTest, RecordingsAreReusedOnlyWhereTheirTexturesStoodStill) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    SDL_Texture* a = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    SDL_Texture* b = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    {
        Painter painter(sdl);
        const Affine2 m{1, 0, 0, -1, 0, 64};
        const auto frame = [&] {
            painter.BeginFrame(64, 64);
            painter.SetSource(a);
            painter.Picture(m, {0, 0, 20, 20}, {a, 8, 8, true}, {0, 0, 1, 1}, {255, 255, 255, 255});
            painter.SetSource(b);
            painter.Picture(m, {30, 30, 20, 20}, {b, 8, 8, true}, {0, 0, 1, 1}, {255, 255, 255, 255});
        };
        EXPECT_FALSE(painter.Replay(0, 0)) << "outside a frame";
        frame();
        painter.EndFrame();
        struct Case { const char* what; const SDL_Texture* changed; uint32_t first, end; bool taken; } cases[] = {
            {"nothing changed", nullptr, 0, 2, true},
            {"its texture changed", a, 0, 1, false},
            {"another texture changed", a, 1, 2, true},
            {"a range holding a changed one", b, 0, 2, false},
            {"past the last frame's end", nullptr, 1, 3, false},
        };
        for (const Case& c : cases) {
            if (c.changed) Painter::NoteTextureChange(c.changed);
            painter.BeginFrame(64, 64);
            const uint32_t before = painter.Recorded();
            EXPECT_EQ(painter.Replay(c.first, c.end), c.taken) << c.what;
            EXPECT_EQ(painter.Recorded() - before, c.taken ? c.end - c.first : 0) << c.what;
            painter.EndFrame();
            // The next case starts from the two primitives again.
            frame();
            painter.EndFrame();
        }
    }
    SDL_DestroyTexture(a);
    SDL_DestroyTexture(b);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The uploaded copy of a texture goes with the texture at the next sweep, and the buffer uploads
// convert pixels in (picture-sized after a picture) goes once uploads have stopped for a while, while
// a texture uploaded every frame keeps it.
TEST(TextureCacheTest, CopiesAndTheUploadBufferDoNotOutliveTheirUse) {
    auto renderer = Renderer::CreateHeadless(120, 240);
    ASSERT_TRUE(renderer);
    TextureCache& cache = renderer->Textures();
    auto picture = std::make_shared<Texture>(400, 300);
    // 400 × 300 pixels of 4 bytes make 480,000 bytes, for the copy and, at least, for the buffer.
    const size_t bytes = 400u * 300u * 4u;
    ASSERT_TRUE(cache.Get(picture));
    EXPECT_EQ(cache.Bytes(), bytes);
    // Twice the idle limit, with an upload before each sweep. Uploads must restart the count of
    // idle sweeps, or the buffer would go halfway through.
    for (int frame = 0; frame < 2 * TextureCache::kIdleSweeps; ++frame) {
        picture->Apply();  // edited every frame, as a video is
        ASSERT_TRUE(cache.Get(picture));
        cache.Sweep();
    }
    EXPECT_GE(cache.ScratchBytes(), bytes) << "a texture still being uploaded keeps the buffer";
    // This is the last reference in the test. The copy can only go at the sweep if the cache does
    // not itself keep the texture alive.
    picture.reset();
    cache.Sweep();
    EXPECT_EQ(cache.Size(), 0u) << "the copy of a texture gone is freed at once";
    EXPECT_EQ(cache.Bytes(), 0u);
    // Starts at 1 because the sweep above was already the first without an upload, which makes
    // kIdleSweeps in all.
    for (int frame = 1; frame < TextureCache::kIdleSweeps; ++frame) cache.Sweep();
    EXPECT_EQ(cache.ScratchBytes(), 0u);
    auto next = std::make_shared<Texture>(8, 8);
    EXPECT_TRUE(cache.Get(next)) << "uploads still work after the buffer went";
}

// Headless, frames are drawn only when asked, unless every frame is to be drawn as a window would.
TEST(ScreenshotTest, HeadlessDrawsEveryFrameOnlyWhenAsked) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    for (bool everyFrame : {false, true}) {
        Application app;
        auto renderer = Renderer::CreateHeadless(120, 240);
        ASSERT_TRUE(renderer);
        renderer->Attach(app, everyFrame);
        Node* canvas = Canvas::Create(*app.CreateScene("Main"))->GetNode();
        canvas->AddChild("Green")->AddComponent<Image>()->SetColor(Color::Hex(0x00ff00));
        app.Step();
        EXPECT_EQ(renderer->LastFrameStats().nodes > 0, everyFrame) << everyFrame;
        app.RunFrames(2);
        EXPECT_EQ(renderer->PresentedFrames(), everyFrame ? 3 : 0) << everyFrame;
    }
    Screen::SetSize(savedW, savedH);
}

// Both backends are one SDL renderer with the same drawing code: in a window (forced to SDL's software
// driver, so a desktop's GPU does not change the pixels) the frame is the headless frame, and resizing
// the window refits the viewport, the Screen and the canvas at the next frame.
TEST(WindowTest, DrawsWhatHeadlessDrawsAndFollowsResizes) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    // SDL reads this hint when a renderer is created, so it has to be set before the window is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    {
        Application app;
        auto window = Renderer::CreateWindow("Mosivo test", 120, 200);
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->IsHeadless());
        // Drawn in software, the frame goes to the window as it is: neither through an OpenGL texture
        // paced by the display nor through a present that sleeps to a refresh SDL makes up, as the
        // game paces its frames itself.
        const char* accelerated = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        // The fallback text keeps a null pointer out of the comparison and makes an unset hint
        // readable in the failure.
        EXPECT_STREQ(accelerated ? accelerated : "(unset)", "0");
        EXPECT_FALSE(window->PacedByDisplay());
        int vsync = -1;
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(window->GetSdlRenderer(), &info), 0);
        // The flag is asked of SDL itself, so the check does not depend on what the engine reports
        // about its pacing.
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        EXPECT_EQ(vsync, 0) << "no made-up vsync on a software present";
        Scene* scene = app.CreateScene("Main");
        auto* canvas = Canvas::Create(*scene);
        Node* cell = canvas->GetNode()->AddChild("Cell");
        cell->SetRectSize({800, 693});
        // A turned, bordered, textured hexagon and a label put slanted edges, texture sampling and
        // glyphs into the one frame that is compared.
        cell->SetLocalRotation(10);
        auto* hex = cell->AddComponent<HexagonMask>();
        hex->SetTexture(quadrants());
        hex->SetBorderWidth(30);
        Node* label = canvas->GetNode()->AddChild("Label");
        label->SetRectSize({1000, 300});
        label->SetLocalPosition({0, -800});
        label->AddComponent<Text>()->SetText("Hello");
        window->Attach(app);
        app.Step();

        window->Render(app);
        auto inWindow = window->ReadPixels();
        // The same size as the window, so the Screen, the viewport and the canvas stay as they
        // were for the first picture.
        auto headless = Renderer::CreateHeadless(120, 200);
        headless->Render(app);
        auto offScreen = headless->ReadPixels();
        ASSERT_TRUE(inWindow && offScreen);
        // Complete pixel arrays are compared exactly, which is possible because both sides are
        // drawn in software.
        EXPECT_TRUE(inWindow->GetPixels() == offScreen->GetPixels());
        headless.reset();

        SDL_SetWindowSize(window->GetWindow(), 300, 200);
        // The size change takes effect during this step, through the attachment made above; the
        // checks below do not call Render themselves.
        app.Step();
        ASSERT_EQ(window->OutputWidth(), 300);
        ViewportRect expected = Letterbox::Fit(300, 200);
        EXPECT_EQ(window->Viewport(), expected);
        EXPECT_EQ(Screen::Width(), expected.width);
        // The canvas keeps its width of 1080. A 300 × 200 window has a viewport 200 / 1.6 = 125
        // wide, so the canvas becomes 1080 × 200 / 125 = 1728 high.
        EXPECT_FLOAT_EQ(canvas->GetNode()->RectSize().y, 1080.0f * expected.height / expected.width);
    }
    // Hints apply to the whole process. They are cleared after the window is gone, so that later
    // tests do not inherit them, including the acceleration hint, which was found at "0" above
    // without this test setting it.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    Screen::SetSize(savedW, savedH);
}

TEST(FontTest, AnUnknownFontFallsBackWithOneLogLine) {
    int savedW = Screen::Width(), savedH = Screen::Height();
    int errors = 0;
    // The listener counts through a reference to a local variable, so it must be removed before
    // this function returns.
    Log::SetListener([&](bool isError, const std::string&) { errors += isError; });
    {
        Application app;
        auto renderer = Renderer::CreateHeadless(200, 400);
        ASSERT_TRUE(renderer);
        // Taken after the renderer is made, so errors logged during its creation do not count
        // towards the font's one line.
        int before = errors;
        Node* canvas = Canvas::Create(*app.CreateScene("Main"))->GetNode();
        Node* n = canvas->AddChild("Label");
        n->SetRectSize({1000, 400});
        auto* label = n->AddComponent<Text>();
        label->SetFont("no-such-font");
        label->SetFontSize(120);
        label->SetText("Hello");
        renderer->Render(app);
        // A new text has to be laid out again and asks for the missing font a second time, yet the
        // total must stay at one error.
        label->SetText("Hello again");
        renderer->Render(app);
        EXPECT_EQ(errors - before, 1);
        auto f = renderer->ReadPixels();
        int lit = 0;
        // The frame is dark apart from the label, so bright pixels show that the fallback font
        // really drew glyphs and the text was not just skipped.
        for (const auto& p : f->GetPixels()) lit += p.r > 100;
        EXPECT_GT(lit, 50);
    }
    Log::SetListener(nullptr);
    Screen::SetSize(savedW, savedH);
}

}  // namespace
