/*
 * Builds the screen on which a player picks a picture, frames it, chooses the number of pieces and
 * makes the puzzle. The builders create the nodes, store them in the fields of PuzzleMaker,
 * PhotoFrameView and PictureShelf, and route taps to those controllers through checked references.
 * The order matters: the picture's box comes before the shelf, and `Wire()` comes after all the
 * parts are in place. Where the picture comes from depends on the platform: a paged shelf of
 * thumbnails, or in an Emscripten build a single button that calls `choosePicture`, in which case
 * `maker->shelf` is not set here.
 */
#include "scenes/PuzzleMakerScreen.h"

#include <string>

#include "cutter/PhotoGrid.h"
#include "engine/text/Translate.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "progress/ButtonClick.h"
#include "scenes/LevelLayout.h"
#include "scenes/ScreenHeader.h"
#include "scenes/Theme.h"
#include "screens/PhotoFrameView.h"
#include "screens/PictureShelf.h"
#include "screens/PuzzleMaker.h"

namespace scenes {

using engine::Node;
using engine::Vector2;
using engine::i18n::T;

namespace {

constexpr float kHeaderHeight = 300;
constexpr Vector2 kBox{1000, 600};        // the picture's box, centred at kBoxY
// The heights count from the middle of "Body", upwards positive. The well spans 50 to 690, the
// piece buttons -126 to -14, the message -240 to -130 and the thumbnails' tiles -658 to -472, so
// moving one row means checking its neighbours.
constexpr float kBoxY = 370;
constexpr float kPiecesY = -70, kPieceGap = 164;
// At a pitch of 164 the buttons stand 18 apart, enough for the gold mark, which reaches 10 past a
// button on each side.
constexpr Vector2 kPieceButton{146, 112};
constexpr float kMessageY = -185;
constexpr float kMakeY = -310;
constexpr float kShelfTitleY = -435, kShelfY = -565, kThumb = 170, kThumbGap = 200;

// Also used for the border's lines. As none of these is a raycast target, drags that start on them
// still reach the picture's box.
Node* veil(Node* parent, const char* name, engine::Color color) {
    Node* n = parent->AddChild(name);
    auto* img = n->AddComponent<engine::Image>();
    img->SetColor(color);
    img->SetRaycastTarget(false);
    return n;
}

// The handler is attached only to a node that already has a Button, so the shelf's tiles, being
// plain panels, are given one first.
void onClick(Node* n, std::function<void()> fn) {
    n->AddComponent<ButtonClick>();
    if (auto* b = n->GetComponent<engine::Button>()) b->onClick.Add(std::move(fn));
}

// The picture's box: a pale well taking the pointer, the picture, the veils outside the frame and
// the frame's white border.
PhotoFrameView* buildBox(Node* panel, PuzzleMaker* maker) {
    Node* well = Theme::MakePanel(panel, {kBox.x + 40, kBox.y + 40}, Palette::panelInset);
    well->SetName("PictureWell");
    well->SetLocalPosition({0, kBoxY});
    Node* box = well->AddChild("Picture");
    box->SetRectSize(kBox);
    box->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});  // takes drags and the wheel over all of the box
    auto* view = box->AddComponent<PhotoFrameView>();
    // Order of creation is order of drawing here: the photo lies lowest, then the four veils that
    // dim it, then the border, and the hint text on top.
    Node* photo = box->AddChild("Photo");
    view->picture = photo->AddComponent<engine::RawImage>();
    view->picture->SetRaycastTarget(false);
    const engine::Color dim = engine::Color::Hex(0x140d30, 0.6f);
    view->veilLeft = veil(box, "VeilLeft", dim);
    view->veilRight = veil(box, "VeilRight", dim);
    view->veilTop = veil(box, "VeilTop", dim);
    view->veilBottom = veil(box, "VeilBottom", dim);
    Node* border = box->AddChild("Frame");
    view->border = border;
    constexpr float kLine = 6;
    // The anchors tie each line to a side of the border node, so the lines follow when it is
    // resized and stay 6 thick. All of them lie outside its rectangle, leaving the framed part
    // uncovered. Left and Right run 6 further at both ends and fill the corners, which is why Top
    // and Bottom stop at the width.
    struct Side { const char* name; Vector2 anchorMin, anchorMax, offsetMin, offsetMax; } sides[] = {
        {"Left", {0, 0}, {0, 1}, {-kLine, -kLine}, {0, kLine}},
        {"Right", {1, 0}, {1, 1}, {0, -kLine}, {kLine, kLine}},
        {"Top", {0, 1}, {1, 1}, {0, 0}, {0, kLine}},
        {"Bottom", {0, 0}, {1, 0}, {0, -kLine}, {0, 0}},
    };
    for (const Side& s : sides) {
        Node* line = veil(border, s.name, Palette::textLight);
        engine::Anchor::Pin(line, {0.5f, 0.5f})->Set(s.anchorMin, s.anchorMax, s.offsetMin, s.offsetMax);
    }
    Node* empty = Theme::MakeLabel(box, "Drop a picture on the window, or pick one of yours below", FontSizes::body,
                                   Palette::textMuted, {kBox.x - 120, kBox.y - 120}, Fonts::bold);
    empty->SetName("EmptyText");
    auto* emptyText = empty->GetComponent<engine::Text>();
    emptyText->SetWrap(true);
    maker->emptyText = emptyText;
    return view;
}

void buildPieces(Node* panel, PuzzleMaker* maker) {
    // "Pieces" over the row, from easy at its left to hard at its right.
    struct Label { const char* text; float x; engine::TextAlign align; } labels[] = {
        {"Easy", -490, engine::TextAlign::middleLeft},
        {"Pieces", 0, engine::TextAlign::middleCenter},
        {"Hard", 490, engine::TextAlign::middleRight},
    };
    for (const Label& l : labels) {
        Node* label = Theme::MakeLabel(panel, T(l.text), FontSizes::small, Palette::textLight, {300, 56}, Fonts::bold, l.align);
        // A label is placed by its centre, so an aligned one is moved by half its 300 width to
        // bring its text to `x`: "Easy" is centred at -340 and starts at -490, and "Hard" is
        // centred at 340 and ends at 490.
        label->SetLocalPosition({l.x + (l.align == engine::TextAlign::middleLeft ? 150.0f : l.align == engine::TextAlign::middleRight ? -150.0f : 0.0f),
                                 kPiecesY + 82});
        Theme::AddTextShadow(label, 3);
    }
    Node* row = panel->AddChild("Pieces");
    row->SetLocalPosition({0, kPiecesY});
    // Added before the buttons so that it is drawn behind them: it is 20 larger each way and shows
    // as a gold rim of 10 around the chosen one.
    Node* mark = Theme::MakePanel(row, {kPieceButton.x + 20, kPieceButton.y + 20}, Palette::gold);
    mark->SetName("Chosen");
    if (auto* img = mark->GetComponent<engine::Image>()) img->SetRaycastTarget(false);
    maker->pieceMark = mark;
    engine::Ref<PuzzleMaker> self(maker);
    const auto& counts = PhotoGrid::kPieceCounts;
    // The buttons follow the order of `kPieceCounts`, so the list must ascend for "Easy" and
    // "Hard" to be true.
    for (size_t i = 0; i < counts.size(); ++i) {
        const int pieces = counts[i];
        Node* b = Theme::MakeButton(row, engine::i18n::Number(pieces), EButtonStyle::secondary, kPieceButton);
        // The name uses the plain digits while the face uses the localised number, so looking a
        // button up by name does not depend on the language.
        b->SetName("Pieces" + std::to_string(pieces));
        // Subtracting the middle index centres the row for any number of buttons: in a row of
        // five, the first would be at (0 - 2) * 164 = -328 and the third at 0.
        b->SetLocalPosition({(static_cast<float>(i) - (static_cast<float>(counts.size()) - 1) / 2) * kPieceGap, 0});
        onClick(b, [self, pieces] { if (self) self->ChoosePieces(pieces); });
        maker->pieceButtons.emplace_back(b);
    }
}

void buildShelf(Node* panel, PuzzleMaker* maker) {
#ifndef __EMSCRIPTEN__
    Node* shelfNode = panel->AddChild("Shelf");
    auto* shelf = shelfNode->AddComponent<PictureShelf>();
    shelf->thumbnailPixels = static_cast<int>(kThumb);
    Node* title = Theme::MakeLabel(shelfNode, "Your pictures", FontSizes::body, Palette::textLight, {560, 70},
                                   Fonts::bold, engine::TextAlign::middleLeft);
    title->SetLocalPosition({-200, kShelfTitleY});
    Theme::AddTextShadow(title, 4);
    Node* page = Theme::MakeLabel(shelfNode, "", FontSizes::small, Palette::textLight, {420, 60}, Fonts::bold,
                                  engine::TextAlign::middleRight);
    page->SetLocalPosition({280, kShelfTitleY});
    Theme::AddTextShadow(page, 3);
    shelf->pageText = page->GetComponent<engine::Text>();
    engine::Ref<PictureShelf> self(shelf);
    // The middle index of four tiles is 1.5, so they sit at -300, -100, 100 and 300. `slots` and
    // `tiles` grow together, which keeps the same index for a tile, its image and the value passed
    // to `_pick`.
    for (size_t i = 0; i < 4; ++i) {
        Node* tileNode = Theme::MakePanel(shelfNode, {kThumb + 16, kThumb + 16});
        tileNode->SetName("Thumb" + std::to_string(i));
        tileNode->SetLocalPosition({(static_cast<float>(i) - 1.5f) * kThumbGap, kShelfY});
        auto* button = tileNode->AddComponent<engine::Button>();
        if (auto* face = tileNode->GetComponent<engine::Image>()) button->SetTargetGraphic(face);
        onClick(tileNode, [self, i] { if (self) self->_pick(i); });
        Node* pic = tileNode->AddChild("Thumbnail");
        pic->SetRectSize({kThumb, kThumb});
        auto* image = pic->AddComponent<engine::RawImage>();
        image->SetRaycastTarget(false);
        shelf->slots.emplace_back(image);
        shelf->tiles.emplace_back(tileNode);
    }
    Node* prev = Theme::MakeIconButton(shelfNode, EIcon::back, EButtonStyle::light, 80);
    prev->SetName("PreviousPage");
    // The outermost tiles end at 393 either side of the middle and the arrows begin at 450, so the
    // row keeps clear of them.
    prev->SetLocalPosition({-490, kShelfY});
    onClick(prev, [self] { if (self) self->_previous(); });
    shelf->previousButton = prev;
    Node* next = Theme::MakeIconButton(shelfNode, EIcon::play, EButtonStyle::light, 80);
    next->SetName("NextPage");
    next->SetLocalPosition({490, kShelfY});
    onClick(next, [self] { if (self) self->_next(); });
    shelf->nextButton = next;
    maker->shelf = shelf;
#else
    // The browser's picker in place of the folder: it opens with the panel, and again from here.
    Node* choose = Theme::MakeButton(panel, "Choose a picture", EButtonStyle::secondary, Metrics::button);
    choose->SetName("ChooseButton");
    choose->SetLocalPosition({0, kShelfY});
    engine::Ref<PuzzleMaker> self(maker);
    // `choosePicture` is a callable set from elsewhere and may still be empty, so it is tested
    // before the call.
    onClick(choose, [self] { if (self && self->choosePicture) self->choosePicture(); });
    // The hint made by `buildBox` speaks of dropping a picture on the window; here it is replaced
    // to point at the button instead.
    if (maker->emptyText) maker->emptyText->SetText(T("Choose a picture of yours below"));
#endif
}

}  // namespace

PuzzleMaker* BuildPuzzleMaker(Node* canvas) {
    Node* screen = canvas->AddChild("PuzzleMaker");
    engine::Anchor::Stretch(screen);
    Node* panel = screen->AddChild("Panel");
    engine::Anchor::Stretch(panel);
    Theme::MakeBackground(panel);
    panel->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});  // nothing below hears a touch
    auto* maker = screen->AddComponent<PuzzleMaker>();
    maker->panel = panel;

    const ScreenHeader header = BuildScreenHeader(panel, "New puzzle", kHeaderHeight, 720);
    engine::Ref<PuzzleMaker> self(maker);
    onClick(header.back, [self] { if (self) self->_close(); });

    Node* body = panel->AddChild("Body");  // centred: taller screens add room above and below
    // This has to run before `buildShelf`, which in the browser build rewrites `maker->emptyText`,
    // a field set in here.
    maker->view = buildBox(body, maker);
    buildPieces(body, maker);
    Node* message = Theme::MakeLabel(body, "", FontSizes::small, Palette::textLight, {1000, 110}, Fonts::bold);
    message->SetName("Message");
    message->SetLocalPosition({0, kMessageY});
    Theme::AddTextShadow(message, 3);
    maker->messageText = message->GetComponent<engine::Text>();
    maker->messageText->SetWrap(true);
    // A message wraps within 1000 units and shrinks if it is still too tall for 110, so it does
    // not run into the button below.
    maker->messageText->SetShrinkToFit(true);
    Node* make = Theme::MakeButton(body, "Make puzzle", EButtonStyle::success, Metrics::button);
    make->SetName("MakeButton");
    make->SetLocalPosition({0, kMakeY});
    onClick(make, [self] { if (self) self->_make(); });
    // The Button component is stored here, where the piece buttons are stored as nodes.
    maker->makeButton = make->GetComponent<engine::Button>();
    buildShelf(body, maker);
    // Called once the view, the piece buttons, the message, the make button and any shelf are
    // assigned; a part added later would not be there for it.
    maker->Wire();
    panel->SetActive(false);
    return maker;
}

}  // namespace scenes
