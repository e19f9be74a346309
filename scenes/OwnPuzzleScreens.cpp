/*
 * Builds the home screen's card and the full-screen list for the player's own puzzles as node
 * trees, then hands the finished widgets to the controllers through their public fields. Taps run
 * from a button through a lambda, which checks its reference to the controller, to one of the
 * controller's methods. Progress goes the other way: a controller calls a stored function with a
 * fraction and the bar follows. The list is given a prefab for its tiles instead of the tiles
 * themselves. Deletion takes two steps, a tile's delete button and then a dialog whose answers go
 * to the list.
 */
#include "scenes/OwnPuzzleScreens.h"

#include <string>

#include "engine/text/Translate.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "progress/ButtonClick.h"
#include "scenes/LevelLayout.h"
#include "scenes/ScreenHeader.h"
#include "scenes/Theme.h"
#include "screens/OwnPuzzleList.h"
#include "screens/OwnPuzzleTile.h"
#include "screens/OwnPuzzlesCard.h"

namespace scenes {

using engine::Node;
using engine::Vector2;
using engine::i18n::T;

namespace {

constexpr Vector2 kCardSize{940, 240};  // as a collection's card
constexpr float kIconSize = 192;
constexpr float kHeaderHeight = 330;
constexpr Vector2 kTileSize{320, 410};
constexpr float kThumb = 288;

// The click sound's component goes on in any case, but `fn` is dropped without a word if the node
// has no Button. Plain panels, such as the tile and the card, therefore need their Button added
// before this call.
void onClick(Node* n, std::function<void()> fn) {
    n->AddComponent<ButtonClick>();
    if (auto* b = n->GetComponent<engine::Button>()) b->onClick.Add(std::move(fn));
}

// The inset is no raycast target, so a tap on it is left to the button face behind it.
Node* well(Node* parent, const char* name, Vector2 size) {
    Node* n = Theme::MakePanel(parent, size, Palette::panelInset);
    n->SetName(name);
    if (auto* img = n->GetComponent<engine::Image>()) img->SetRaycastTarget(false);
    return n;
}

engine::Text* label(Node* parent, const std::string& text, float size, engine::Color color, Vector2 rect,
                    engine::TextAlign align = engine::TextAlign::middleCenter) {
    return Theme::MakeLabel(parent, text, size, color, rect, Fonts::bold, align)->GetComponent<engine::Text>();
}

// One puzzle: its thumbnail (tap to play), a line with its pieces and state, its progress, "Share"
// and a delete button on its corner.
Node* buildTile(Node* parent) {
    Node* n = Theme::MakePanel(parent, kTileSize);
    n->SetName("OwnPuzzleTile");
    auto* tile = n->AddComponent<OwnPuzzleTile>();
    auto* button = n->AddComponent<engine::Button>();
    if (auto* face = n->GetComponent<engine::Image>()) button->SetTargetGraphic(face);
    // The handlers hold this ref by value and test it on each tap, so a tap that comes after the
    // tile is destroyed does nothing.
    engine::Ref<OwnPuzzleTile> self(tile);
    onClick(n, [self] { if (self) self->_play(); });
    tile->playButton = n;
    // The well is 296 units square, which leaves a rim of 4 around the 288 picture. Centred at 45
    // it spans -103 to 193 in a tile that reaches 205 either way, and the state line starts just
    // below it at -104.
    Node* frame = well(n, "ThumbnailWell", {kThumb + 8, kThumb + 8});
    frame->SetLocalPosition({0, 45});
    Node* pic = frame->AddChild("Thumbnail");
    pic->SetRectSize({kThumb, kThumb});
    tile->thumbnail = pic->AddComponent<engine::RawImage>();
    tile->thumbnail->SetRaycastTarget(false);
    Node* done = Theme::MakeIcon(frame, EIcon::check, 64, Palette::success);
    // This works out to (104, -104). With a half size of 32 the mark ends at 136, 8 units inside
    // the picture's lower right corner at 144.
    done->SetLocalPosition({kThumb / 2 - 40, -kThumb / 2 + 40});
    tile->finishedMark = done;
    tile->stateText = label(n, "", FontSizes::small * 0.8f, Palette::textDark, {300, 44});
    tile->stateText->GetNode()->SetLocalPosition({0, -126});
    // The text is filled in later and may be long, so it shrinks to stay within its 300 units.
    tile->stateText->SetShrinkToFit(true);
    Node* bar = Theme::MakeProgressBar(n, {130, 26});
    // Bar and share button share one row: the bar covers -143 to -13 and the button 1 to 147,
    // within the tile's half width of 160.
    bar->SetLocalPosition({-78, -172});
    engine::Ref<Node> barRef(bar);
    // The controller gets a function instead of the bar, so it needs to know nothing of how Theme
    // draws progress.
    tile->progressSlider = [barRef](float f) { if (barRef) Theme::SetProgress(barRef.get(), f); };
    Node* share = Theme::MakeButton(n, "Share", EButtonStyle::secondary, {146, 64});
    share->SetName("ShareButton");
    share->SetLocalPosition({74, -172});
    onClick(share, [self] { if (self) self->_share(); });
    tile->shareButton = share;
    Node* remove = Theme::MakeIconButton(n, EIcon::close, EButtonStyle::danger, 76);
    remove->SetName("DeleteButton");
    // The centre is at (134, 179) and the button's half size is 38, so it sticks out 12 units past
    // the tile's top and right edges. The list's cells must leave at least that much room between
    // tiles.
    remove->SetLocalPosition({kTileSize.x / 2 - 26, kTileSize.y / 2 - 26});
    onClick(remove, [self] { if (self) self->_delete(); });
    tile->deleteButton = remove;
    return n;
}

// The question is a layer of its own, shown and hidden through the returned root. "Keep" and the
// dialog's close button both lead to `_cancelDelete`, so only "Delete" reaches `_confirmDelete`.
Node* buildConfirm(Node* parent, OwnPuzzleList* list) {
    Node* root = parent->AddChild("DeletePuzzle");
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "Delete puzzle", {840, 600});
    engine::Text* text = label(dialog, T("Delete this puzzle? Its progress goes with it."), FontSizes::body,
                               Palette::textDark, {700, 200});
    text->SetWrap(true);
    text->GetNode()->SetLocalPosition({0, 40});
    engine::Ref<OwnPuzzleList> self(list);
    Node* yes = Theme::MakeButton(dialog, "Delete", EButtonStyle::danger, Metrics::smallButton);
    yes->SetName("DeleteButton");
    yes->SetLocalPosition({-170, -170});
    onClick(yes, [self] { if (self) self->_confirmDelete(); });
    Node* no = Theme::MakeButton(dialog, "Keep", EButtonStyle::light, Metrics::smallButton);
    no->SetName("KeepButton");
    no->SetLocalPosition({170, -170});
    onClick(no, [self] { if (self) self->_cancelDelete(); });
    // The close button is looked up by the name "Close"; if the dialog has no such child, this
    // step is skipped.
    if (Node* close = dialog->Find("Close")) onClick(close, [self] { if (self) self->_cancelDelete(); });
    root->SetActive(false);
    return root;
}

}  // namespace

OwnPuzzlesCard* BuildOwnPuzzlesCard(Node* content) {
    Node* card = Theme::MakePanel(content, kCardSize);
    card->SetName("OwnPuzzlesCard");
    auto* face = card->GetComponent<engine::Image>();
    auto* button = card->AddComponent<engine::Button>();
    if (face) button->SetTargetGraphic(face);
    auto* c = card->AddComponent<OwnPuzzlesCard>();
    engine::Ref<OwnPuzzlesCard> self(c);
    onClick(card, [self] { if (self) self->_click(); });

    // The card's origin is its middle, so x runs from -470 to 470. The icon's centre is -470 + 34
    // + 96 = -340.
    const Vector2 iconAt{-kCardSize.x / 2 + 34 + kIconSize / 2, 0};
    Node* frame = well(card, "IconWell", {kIconSize, kIconSize});
    frame->SetLocalPosition(iconAt);
    Node* icon = frame->AddChild("Icon");
    icon->SetRectSize({kIconSize - 12, kIconSize - 12});
    c->icon = icon->AddComponent<engine::RawImage>();
    c->icon->SetRaycastTarget(false);
    Node* empty = Theme::MakeIcon(frame, EIcon::grid, 96, Palette::secondary);
    c->emptyIcon = empty;

    const float plusSize = 130;
    const float plusX = kCardSize.x / 2 - 40 - plusSize / 2;
    // The text takes what the icon and the plus button leave. The plus is centred at 470 - 40 - 65
    // = 365, so the text runs from -340 + 96 + 36 = -208 to 365 - 65 - 24 = 276, which is 484
    // wide. Changing the size of the icon or the plus moves the name, the bar and the figure with
    // it.
    const float textLeft = iconAt.x + kIconSize / 2 + 36, textRight = plusX - plusSize / 2 - 24;
    const float textWidth = textRight - textLeft;
    engine::Text* name = label(card, T("My puzzles"), FontSizes::heading * 0.8f, Palette::textDark, {textWidth, 80},
                               engine::TextAlign::middleLeft);
    name->GetNode()->SetLocalPosition({textLeft + textWidth / 2, 44});
    name->SetWrap(false);
    name->SetShrinkToFit(true);
    // The 130 taken off is the figure's 120 plus a gap of 10: the bar ends at -208 + 354 = 146 and
    // the figure begins at 156.
    const float barWidth = textWidth - 130;
    Node* bar = Theme::MakeProgressBar(card, {barWidth, 32});
    bar->SetLocalPosition({textLeft + barWidth / 2, -44});
    engine::Ref<Node> barRef(bar);
    c->progressSlider = [barRef](float f) { if (barRef) Theme::SetProgress(barRef.get(), f); };
    c->progressText = label(card, "", FontSizes::body * 0.9f, Palette::textMuted, {120, 60}, engine::TextAlign::middleRight);
    c->progressText->GetNode()->SetLocalPosition({textRight - 60, -44});

    Node* plus = Theme::MakeIconButton(card, EIcon::plus, EButtonStyle::success, plusSize);
    plus->SetName("CreateButton");
    plus->SetLocalPosition({plusX, 0});
    onClick(plus, [self] { if (self) self->_create(); });
    c->createButton = plus;
    return c;
}

OwnPuzzleList* BuildOwnPuzzleList(Node* canvas) {
    Node* screen = canvas->AddChild("OwnPuzzleList");
    engine::Anchor::Stretch(screen);
    Node* panel = screen->AddChild("Panel");
    engine::Anchor::Stretch(panel);
    Theme::MakeBackground(panel);
    panel->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});  // the map below stays quiet
    // The controller sits on `screen` while only `panel` is switched off below, so hiding the list
    // does not deactivate the controller's own node.
    auto* list = screen->AddComponent<OwnPuzzleList>();
    list->panel = panel;
    engine::Ref<OwnPuzzleList> self(list);

    const ScreenHeader header = BuildScreenHeader(panel, "My puzzles", kHeaderHeight, 640);
    onClick(header.back, [self] { if (self) self->_close(); });
    Node* plus = Theme::MakeIconButton(header.head, EIcon::plus, EButtonStyle::success, LevelLayout::kBackButtonSize);
    plus->SetName("CreateButton");
    // It has the back button's size and row and the opposite x, so the two mirror each other in
    // the header.
    plus->SetLocalPosition({-LevelLayout::kBackButtonX, header.rowY});
    onClick(plus, [self] { if (self) self->_create(); });
    const HeaderProgress progress = BuildHeaderProgress(header);
    list->progressSlider = progress.setShare;
    list->progressText = progress.figure;

    const ScrollArea area = BuildScrollArea(panel, "Puzzles", 110, kHeaderHeight);
    list->scroll = area.scroll;
    list->content = area.content;
    list->originTile = engine::Prefab("OwnPuzzleTile", [](Node* parent) { return buildTile(parent); });
    // A cell is the tile plus its spacing: 320 + 25 across and 410 + 30 = 440 down. The delete
    // button's overhang of 12 fits in both gaps.
    list->cellWidth = 345;
    list->cellHeight = kTileSize.y + 30;

    Node* empty = Theme::MakeLabel(panel, "Your own photos become puzzles here. Tap + to make one.", FontSizes::body,
                                   Palette::textLight, {860, 300}, Fonts::bold);
    empty->SetName("EmptyText");
    Theme::AddTextShadow(empty, 4);
    list->emptyText = empty->GetComponent<engine::Text>();
    list->emptyText->SetWrap(true);
    Node* note = Theme::MakeLabel(panel, "", FontSizes::small, Palette::textLight, {1000, 90}, Fonts::bold);
    note->SetName("Note");
    // Pinned to the bottom centre, the note is a strip 1000 wide from 15 to 105 above the panel's
    // lower edge, whatever the screen's height.
    engine::Anchor::Pin(note, {0.5f, 0})->Set({0.5f, 0}, {0.5f, 0}, {-500, 15}, {500, 105});
    Theme::AddTextShadow(note, 3);
    list->noteText = note->GetComponent<engine::Text>();
    list->noteText->SetShrinkToFit(true);

    // The dialog goes under `screen` after `panel`, so it is drawn over the list, and hiding the
    // panel alone does not hide it.
    list->confirm = buildConfirm(screen, list);
    panel->SetActive(false);
    return list;
}

}  // namespace scenes
