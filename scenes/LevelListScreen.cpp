/*
 * Builds the level list as a node tree and hands its parts to the LevelUI component that runs it.
 * BuildLevelList makes a hidden panel with header, progress and scroll area, gives LevelUI a
 * prefab for the level buttons, and adds the warning popup beside the panel. Click handlers that
 * act on a component or node hold an engine::Ref and test it first, so a click that outlives its
 * target does nothing.
 */
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "progress/ButtonClick.h"
#include "progress/SoundManager.h"
#include "scenes/LevelLayout.h"
#include "scenes/MapScreen.h"
#include "scenes/ScreenHeader.h"
#include "scenes/Theme.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"

namespace scenes {

using engine::Node;
using engine::Vector2;

namespace {

constexpr float kButtonSize = 212;   // the button's tile
constexpr float kPictureSize = 192;  // the picture inside it (thumbnails are made at this size)
constexpr float kHeaderHeight = 330; // title, progress and back button above the grid

engine::Text* label(Node* parent, const std::string& text, float size, engine::Color color, Vector2 rect,
                    const char* font = Fonts::bold, engine::TextAlign align = engine::TextAlign::middleCenter) {
    return Theme::MakeLabel(parent, text, size, color, rect, font, align)->GetComponent<engine::Text>();
}

// With raycasts off, a touch on this decoration falls to the tile's own button. Slicing keeps the
// sprite's corners from stretching with the size.
Node* layer(Node* parent, const char* name, Vector2 size, engine::Color color,
            const std::shared_ptr<engine::Sprite>& sprite) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(size);
    auto* img = n->AddComponent<engine::Image>();
    img->SetSprite(sprite);
    img->SetType(engine::Image::Type::sliced);
    img->SetColor(color);
    img->SetRaycastTarget(false);
    return n;
}

// A level button: a white tile holding the level's picture once it is passed, the current level's
// orange face with a play mark, or the locked level's dimmed face with a lock; the number in a chip.
Node* buildLevelButton(Node* parent) {
    // Children are added back to front: picture, current face, locked veil, number chip, so the
    // number stays readable over the veil. Both state layers leave this function active, with
    // their nodes stored in the LevelButton.
    Node* n = Theme::MakePanel(parent, {kButtonSize, kButtonSize});
    n->SetName("LevelButton");
    auto* lb = n->AddComponent<LevelButton>();
    auto* button = n->AddComponent<engine::Button>();
    if (auto* face = n->GetComponent<engine::Image>()) button->SetTargetGraphic(face);
    n->AddComponent<ButtonClick>();
    lb->button = button;
    engine::Ref<LevelButton> self(lb);
    button->onClick.Add([self] { if (self) self->_openLevel(); });
    lb->thumbnailSize = {kPictureSize, kPictureSize};
    lb->thumbnailRadius = static_cast<float>(Radii::small) - 6;

    const auto& sp = Theme::Sprites();
    Node* picture = n->AddChild("Picture");
    picture->SetRectSize({kPictureSize, kPictureSize});
    lb->levelImage = picture->AddComponent<engine::RawImage>();
    lb->levelImage->SetRaycastTarget(false);

    Node* current = layer(n, "Current", {kPictureSize, kPictureSize}, Palette::primary, sp.small);
    // Raised by 22, the 64-unit mark spans −10 to 54 and clears the number chip, whose top edge is
    // at −32.
    Theme::MakeIcon(current, EIcon::play, 64)->SetLocalPosition({6, 22});
    lb->currentLevelObj = current;
    // Locked levels are dimmed: a veil over the whole tile, with a lock.
    Node* locked = layer(n, "Locked", {kButtonSize, kButtonSize}, engine::Color::Hex(0x2a1f63, 0.38f), sp.panel);
    Node* lock = Theme::MakeIcon(locked, EIcon::lock, 64);
    lock->SetLocalPosition({0, 22});
    Theme::AddTextShadow(lock, 4);
    lb->lockedObj = locked;

    Node* chip = layer(n, "Number", {96, 52}, engine::Color::Hex(0x2a1f63, 0.55f), sp.track);
    // The centre is −192 / 2 + 38 = −58, so the 52-high chip spans −84 to −32 and ends 12 above
    // the picture's lower edge.
    chip->SetLocalPosition({0, -kPictureSize / 2 + 38});
    lb->numberText = label(chip, "", FontSizes::small, Palette::textLight, {96, 52});
    return n;
}

// The root holds both dimmer and dialog, so switching that one node shows or hides them together.
// Parts made by the theme are looked up by child name; if "Title", "Label" or "Close" is not
// found, the matching popup field is left unset.
LevelWarningPopup* buildWarningPopup(Node* parent) {
    Node* root = parent->AddChild("LevelWarningPopup");
    root->SetRectSize(parent->RectSize());
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "", {820, 640});
    auto* popup = root->AddComponent<LevelWarningPopup>();
    if (Node* ribbon = dialog->Find("Title")) {  // a ribbon made without a label: its text is ours
        Node* l = Theme::MakeLabel(ribbon, "", FontSizes::heading * 0.9f, Palette::textLight,
                                   {ribbon->RectSize().x - 40, 100}, Fonts::bold);
        l->GetComponent<engine::Text>()->SetShrinkToFit(true);  // a ribbon holds one line
        l->SetLocalPosition({0, 8});
        Theme::AddTextShadow(l, 4);
        popup->levelText = l->GetComponent<engine::Text>();
    }
    Theme::MakeIcon(dialog, EIcon::lock, 110, Palette::textMuted)->SetLocalPosition({0, 150});
    popup->contentText = label(dialog, "", FontSizes::body, Palette::textDark, {700, 170}, Fonts::bold);
    popup->contentText->GetNode()->SetLocalPosition({0, -10});
    Node* play = Theme::MakeButton(dialog, "Ok", EButtonStyle::success, {440, 136});
    play->SetName("PlayButton");
    play->SetLocalPosition({0, -200});
    play->AddComponent<ButtonClick>();
    if (Node* l = play->Find("Label")) popup->playText = l->GetComponent<engine::Text>();
    popup->playBtn = play->GetComponent<engine::Button>();
    engine::Ref<LevelWarningPopup> self(popup);
    popup->playBtn->onClick.Add([self] { if (self) self->_playRecommendLevel(); });
    engine::Ref<Node> rootRef(root);
    if (Node* close = dialog->Find("Close")) {
        close->AddComponent<ButtonClick>();
        popup->closeBtn = close->GetComponent<engine::Button>();
        // Closing only hides the root; the popup stays in the tree and can be shown again.
        popup->closeBtn->onClick.Add([rootRef] { if (rootRef) rootRef->SetActive(false); });
    }
    root->SetActive(false);
    return popup;
}

}  // namespace

// Returns the component with the list still hidden. LevelUI sits on the screen node, which this
// function leaves active, so hiding the panel does not deactivate the component.
LevelUI* BuildLevelList(Node* canvas) {
    Node* screen = canvas->AddChild("LevelList");
    engine::Anchor::Stretch(screen);
    Node* panel = screen->AddChild("Panel");
    engine::Anchor::Stretch(panel);
    Theme::MakeBackground(panel);
    // The list takes every touch that no control of its own takes: the map below stays quiet.
    panel->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
    auto* ui = screen->AddComponent<LevelUI>();  // takes `panel` as its first child
    ui->panel = panel;
    panel->SetActive(false);

    const ScreenHeader header = BuildScreenHeader(panel, "", kHeaderHeight, 720);
    header.back->AddComponent<ButtonClick>();
    engine::Ref<LevelUI> self(ui);
    if (auto* b = header.back->GetComponent<engine::Button>()) b->onClick.Add([self] { if (self) self->_Close(); });
    ui->categoryText = header.title;  // a long name shrinks to one line

    const HeaderProgress progress = BuildHeaderProgress(header);
    ui->progessSlider = progress.setShare;
    ui->progressText = progress.figure;

    const ScrollArea area = BuildScrollArea(panel, "Levels", 30, kHeaderHeight);
    ui->scroll = area.scroll;
    ui->buttonParent = area.content;
    // The prefab holds a build function rather than a node, so the click handler is bound to the
    // LevelButton made in that same call.
    ui->originLB = engine::Prefab("LevelButton", [](Node* parent) { return buildLevelButton(parent); });
    ui->cellSize = 234;
    // The middle of the scroll area relative to the screen centre: (30 − 330) / 2 = −150 canvas
    // units, times 0.01 gives −1.5. The same 30 and header height go to BuildScrollArea, so change
    // them together.
    ui->centerY = 0.01f * (30 - kHeaderHeight) / 2;
    ui->EffectRange = 9;
    // Holds 1 up to 0.55, then falls to 0.9 at 1; the flat slope at the middle key avoids a kink
    // there.
    ui->scaleAC = std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0, 1, 0, 0}, {0.55f, 1, 0, 0}, {1, 0.9f, -0.3f, 0}});

    // A child of the screen and not of the panel, so its active state is separate; added after the
    // panel, it is drawn above the list.
    ui->levelWarningPopup = buildWarningPopup(screen);
    return ui;
}

}  // namespace scenes
