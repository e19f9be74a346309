/*
 * Builds the pieces of the game's screens as small node trees under a parent: panels, buttons,
 * icons, labels, switches, counters and progress bars. Their shapes come from one shared sprite
 * set, made on first use, and their colours from the palette. Larger pieces are assembled from
 * smaller ones: a dialog is a panel with a text button as its ribbon and an icon button to close
 * it. Parts are found again later by child name ("Label", "Icon", "Gloss", "Fill"), both here and
 * when a button changes state, so renaming such a child silently cuts it off from that code.
 */
#include "scenes/Theme.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/LoadQueue.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Toggle.h"
#include "scenes/ThemeArt.h"
#include "scenes/ThemeBackdrop.h"

namespace scenes {

using engine::Image;
using engine::Node;
using engine::Vector2;

namespace {

// How much of a disabled button's label or icon shows.
constexpr float kDisabledContentAlpha = 0.6f;

// Splits a code point into six-bit groups behind a lead byte: 0xf023 becomes ef 80 a3. Three bytes
// is the longest form written, so `cp` must not exceed 0xffff.
std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xc0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        s += static_cast<char>(0xe0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return s;
}

Node* child(Node* parent, const char* name, Vector2 size) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(size);
    return n;
}

// Sliced stretches the middle of a sprite and keeps its corners, as rounded faces and tracks of
// varying size need; simple scales the whole picture, for discs and icons.
Image* image(Node* n, const std::shared_ptr<engine::Sprite>& sprite, Color color, bool sliced) {
    auto* img = n->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(color);
    img->SetType(sliced ? Image::Type::sliced : Image::Type::simple);
    return img;
}

// `blur` has to agree with the blur the shadow sprite was made with, scaled if the shape is drawn
// at another size; otherwise the soft edge no longer lines up with the face.
void dropShadow(Node* n, const std::shared_ptr<engine::Sprite>& sprite, float blur, Vector2 offset = Metrics::shadowOffset,
                Color color = Palette::shadow) {
    auto* s = n->AddComponent<engine::Shadow>();
    s->SetSprite(sprite);
    s->SetSpread(blur);
    s->SetOffset(offset);
    s->SetColor(color);
}

// A button that cannot be pressed is shown flat and faded: its face fades by the control's own tint,
// and with it the gloss and the drop shadow go and the label or icon fades, so no bright strip of
// gloss is left across a pale face.
void dimWhenDisabled(engine::Button* button) {
    // The callback holds a Ref and tests it before use, since it may be called when the node is
    // already gone.
    engine::Ref<Node> node(button->GetNode());
    button->onInteractableShown = [node](bool interactable) {
        if (!node) return;
        // Parts are looked up at each change, not captured here: MakeIconButton adds its icon
        // after MakeButton has already installed this callback.
        if (Node* gloss = node->Find("Gloss")) gloss->SetActive(interactable);
        if (auto* shadow = node->GetComponent<engine::Shadow>()) shadow->SetEnabled(interactable);
        for (const char* name : {"Label", "Icon"}) {
            Node* part = node->Find(name);
            if (!part) continue;
            auto* fade = part->GetComponent<engine::CanvasGroup>();
            if (!fade) {
                // A button that has never been disabled needs no fade group. Once added, the group
                // stays and is set back to full alpha when the button is enabled again.
                if (interactable) continue;
                fade = part->AddComponent<engine::CanvasGroup>();
            }
            fade->SetAlpha(interactable ? 1.0f : kDisabledContentAlpha);
        }
    };
}

}  // namespace

// A function-local static: the first call starts the making of the whole set, and the reference
// returned stays good for the rest of the run.
const ThemeSprites& Theme::Sprites() {
    static const ThemeSprites sprites = MakeSprites();
    return sprites;
}

ThemeSprites Theme::MakeSprites() {
    // Each picture is read (or drawn) on the load queue's threads, and waited for where it is first used:
    // one after the other, decoding them was most of the loading screen's first frame, and the
    // loading screen shows only a few of them. Baking draws and writes them one at a time.
#ifdef __EMSCRIPTEN__
    // The browser build runs on one thread: each picture is made here.
    auto make = [](auto draw) { return ThemeSprite(draw()); };
#else
    // Read once, so the whole set is made in the same way.
    const bool baking = ThemeArt::Baking();
    auto make = [baking](auto draw) {
        if (baking) {  // drawn and written now
            // A deferred future runs `draw` only when it is waited for. The get() on the next line
            // forces that, so this picture is finished before the next is begun.
            ThemeSprite sprite(std::async(std::launch::deferred, draw).share());
            sprite.get();
            return sprite;
        }
        // Shared, because a ThemeSprite is copied and read many times, while a plain future gives
        // up its result once.
        return ThemeSprite(engine::LoadQueue::Submit(draw).share());
    };
#endif
    ThemeSprites s;
    s.panel = make([] { return ThemeArt::RoundedRect(Radii::panel); });
    s.panelShadow = make([] { return ThemeArt::RoundedShadow(Radii::panel, Radii::shadowBlur); });
    s.small = make([] { return ThemeArt::RoundedRect(Radii::small, 0.03f); });
    s.smallShadow = make([] { return ThemeArt::RoundedShadow(Radii::small, 20); });
    s.pill = make([] { return ThemeArt::ButtonPill(Radii::button, static_cast<int>(Metrics::buttonLip)); });
    // The shadow takes the same radius as its shape. Its blur of 24 is repeated in MakeButton's
    // dropShadow call, so change the two together.
    s.pillShadow = make([] { return ThemeArt::RoundedShadow(Radii::button, 24); });
    s.pillGloss = make([] { return ThemeArt::PillGloss(Radii::button); });
    s.track = make([] { return ThemeArt::Track(42); });
    s.disc = make([] { return ThemeArt::Disc(64); });
    // MakeSwitch scales this blur of 20 by the knob's size over 128, the disc's full width; a
    // change to either number here must be carried there.
    s.discShadow = make([] { return ThemeArt::RoundedShadow(64, 20); });
    s.glow = make([] { return ThemeArt::Glow(128); });
    s.hexagon = make([] { return ThemeArt::Hexagon(256); });
    s.hexagonLine = make([] { return ThemeArt::Hexagon(256, 10); });
    s.hexagonRing = make([] { return ThemeArt::HexagonRing(256, 44, Color::Hex(0x14102a), Color::Hex(0xffffff)); });
    s.star = make([] { return ThemeArt::Star(160); });
    s.starShape = make([] { return ThemeArt::StarShape(160); });
    s.coin = make([] { return ThemeArt::Coin(128); });
    s.gem = make([] { return ThemeArt::Gem(128); });
    return s;
}

// No default case, so a compiler can warn when a new style is left out; the last return serves
// only values outside the enum.
Color Theme::ButtonColor(EButtonStyle style) {
    switch (style) {
        case EButtonStyle::primary: return Palette::primary;
        case EButtonStyle::secondary: return Palette::secondary;
        case EButtonStyle::success: return Palette::success;
        case EButtonStyle::danger: return Palette::danger;
        case EButtonStyle::gold: return Palette::gold;
        case EButtonStyle::light: return Palette::panel;
    }
    return Palette::primary;
}

// The two pale faces take dark text. MakeButton and MakeIconButton test the same pair to leave out
// the text shadow, so a new pale style must be added in all three places.
Color Theme::ButtonTextColor(EButtonStyle style) {
    return style == EButtonStyle::light || style == EButtonStyle::gold ? Palette::textDark : Palette::textLight;
}

// Every code point here fits utf8's three-byte form. The four drawn icons give an empty string
// because MakeIcon shows them as sprites.
std::string Theme::Glyph(EIcon icon) {
    switch (icon) {  // Font Awesome 4.7 code points
        case EIcon::lock: return utf8(0xf023);
        case EIcon::hint: return utf8(0xf0eb);
        case EIcon::hand: return utf8(0xf25a);
        case EIcon::settings: return utf8(0xf013);
        case EIcon::sound: return utf8(0xf028);
        case EIcon::soundOff: return utf8(0xf026);
        case EIcon::music: return utf8(0xf001);
        case EIcon::vibration: return utf8(0xf10b);
        case EIcon::home: return utf8(0xf015);
        case EIcon::replay: return utf8(0xf021);
        case EIcon::back: return utf8(0xf060);
        case EIcon::close: return utf8(0xf00d);
        case EIcon::check: return utf8(0xf00c);
        case EIcon::play: return utf8(0xf04b);
        case EIcon::plus: return utf8(0xf067);
        case EIcon::eye: return utf8(0xf06e);
        case EIcon::grid: return utf8(0xf009);
        case EIcon::language: return utf8(0xf0ac);
        case EIcon::star: case EIcon::starEmpty: case EIcon::coin: case EIcon::gem: return "";
    }
    return "";
}

Node* Theme::MakeBackground(Node* parent) {
    Node* bg = child(parent, "Background", parent->RectSize());
    bg->AddComponent<engine::RawImage>()->SetRaycastTarget(false);
    engine::Anchor::Stretch(bg);
    bg->AddComponent<ThemeBackdrop>();  // after the anchor, so it sees the stretched size
    return bg;
}

// Unlike the background, its image is not taken out of raycasts: it has to catch presses meant for
// what lies below.
Node* Theme::MakeDimmer(Node* parent) {
    Node* n = child(parent, "Dimmer", parent->RectSize());
    n->AddComponent<Image>()->SetColor(Palette::dimmer);
    engine::Anchor::Stretch(n);
    return n;
}

Node* Theme::MakePanel(Node* parent, Vector2 size, Color color) {
    Node* n = child(parent, "Panel", size);
    image(n, Sprites().panel, color, true);
    dropShadow(n, Sprites().panelShadow, Radii::shadowBlur);
    return n;
}

Node* Theme::MakeDialog(Node* parent, const std::string& title, Vector2 size) {
    Node* panel = MakePanel(parent, size);
    panel->SetName("Dialog");
    // The ribbon leaves 80 units free at each side up to a width of 620: a dialog 700 wide gets
    // 540, one 900 wide gets 620.
    Node* ribbon = MakeButton(panel, title, EButtonStyle::secondary, {std::min(size.x - 160, 620.0f), 124});
    ribbon->SetName("Title");
    if (auto* b = ribbon->GetComponent<engine::Button>()) b->SetEnabled(false);  // a banner, not a control
    ribbon->SetLocalPosition({0, size.y * 0.5f});
    // An empty title leaves the button without a "Label" child, hence the test. Shrink-to-fit, set
    // by MakeButton, still applies at this larger size.
    if (Node* label = ribbon->Find("Label")) label->GetComponent<engine::Text>()->SetFontSize(FontSizes::heading * 0.9f);
    Node* close = MakeIconButton(panel, EIcon::close, EButtonStyle::danger, 104);
    close->SetName("Close");
    // The centre lies 30 units in from the corner, so the 104-unit button hangs 22 units over the
    // top and right edges.
    close->SetLocalPosition({size.x * 0.5f - 30, size.y * 0.5f - 30});
    return panel;
}

// Children are added from back to front, gloss before label, so the text is drawn over the gloss.
// An empty label adds no text node, which is how MakeIconButton gets a bare face.
Node* Theme::MakeButton(Node* parent, const std::string& label, EButtonStyle style, Vector2 size) {
    const auto& sp = Sprites();
    Node* n = child(parent, "Button", size);
    Image* face = image(n, sp.pill, ButtonColor(style), true);
    dropShadow(n, sp.pillShadow, 24, {0, -10});
    // The face sits above the lip: gloss and label are centred on the face, not the whole rect.
    float lip = Metrics::buttonLip * std::min(1.0f, size.y / (sp.pill->GetRect().height - 2));
    Node* gloss = child(n, "Gloss", {size.x - 28, (size.y - lip) * 0.46f});
    // Puts the gloss 7 units below the top edge. At height 132 with the full lip of 12 it is 55.2
    // high and centred at 31.4.
    gloss->SetLocalPosition({0, size.y * 0.5f - 7 - gloss->RectSize().y * 0.5f});
    // On a light face the gloss is fully transparent but still present. It takes no raycasts, so
    // the press goes to the face.
    image(gloss, sp.pillGloss, Color::Hex(0xffffff, style == EButtonStyle::light ? 0.0f : 0.55f), true)->SetRaycastTarget(false);
    if (!label.empty()) {
        // At the standard height of 132 with a lip of 12 this gives 50.4; the full 54 is reached
        // only by taller buttons.
        float fontSize = std::min(FontSizes::button, (size.y - lip) * 0.42f);
        Node* text = MakeLabel(n, label, fontSize, ButtonTextColor(style), {size.x - 40, size.y - lip}, Fonts::bold);
        text->SetName("Label");
        text->SetLocalPosition({0, lip * 0.5f + 2});
        // A longer word in another language shrinks the line rather than running off the button.
        text->GetComponent<engine::Text>()->SetShrinkToFit(true);
        if (style != EButtonStyle::light && style != EButtonStyle::gold) AddTextShadow(text, 4);
    }
    auto* button = n->AddComponent<engine::Button>();
    button->SetTargetGraphic(face);
    // This fills the button's onInteractableShown, so assigning another function to it later loses
    // the fading.
    dimWhenDisabled(button);
    return n;
}

Node* Theme::MakeIconButton(Node* parent, EIcon icon, EButtonStyle style, float size) {
    Node* n = MakeButton(parent, "", style, {size, size});
    n->SetName("IconButton");
    // The same lip formula as in MakeButton; if they differ, the icon is no longer centred on the
    // face. The lip shrinks with buttons shorter than the sprite.
    float lip = Metrics::buttonLip * std::min(1.0f, size / (Sprites().pill->GetRect().height - 2));
    Node* glyph = MakeIcon(n, icon, size * 0.5f, ButtonTextColor(style));
    glyph->SetLocalPosition({0, lip * 0.5f + 1});
    if (style != EButtonStyle::light && style != EButtonStyle::gold) AddTextShadow(glyph, 4);
    return n;
}

Node* Theme::MakeIcon(Node* parent, EIcon icon, float size, Color color) {
    const auto& sp = Sprites();
    Node* n = child(parent, "Icon", {size, size});
    std::shared_ptr<engine::Sprite> drawn;
    // White is the default argument, so it counts as no tint being asked for.
    bool tinted = color != Palette::textLight;
    switch (icon) {
        case EIcon::star: drawn = sp.star; break;
        // An empty star without a colour of its own gets a faint dark one; marking it tinted keeps
        // the white below from replacing it.
        case EIcon::starEmpty: drawn = sp.starShape; if (!tinted) color = Color::Hex(0x2a1f63, 0.25f); tinted = true; break;
        case EIcon::coin: drawn = sp.coin; break;
        case EIcon::gem: drawn = sp.gem; break;
        default: break;
    }
    // A drawn icon whose sprite is null goes on to the text below, where its empty glyph shows
    // nothing.
    if (drawn) {
        Image* img = image(n, drawn, tinted ? color : Color::Hex(0xffffff), false);
        img->SetPreserveAspect(true);
        img->SetRaycastTarget(false);
        return n;
    }
    auto* text = n->AddComponent<engine::Text>();
    text->SetFont(Fonts::icons);
    // Set as plain text, not as a key like MakeLabel's, because a glyph is not a phrase to
    // translate.
    text->SetText(Glyph(icon));
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetWrap(false);
    return n;
}

Node* Theme::MakeLabel(Node* parent, const std::string& text, float fontSize, Color color, Vector2 rectSize,
                       const char* font, engine::TextAlign align) {
    // Each side falls back separately: {300, 0} keeps its width and, at font size 46, gets a
    // height of 64.4.
    if (rectSize.x <= 0) rectSize.x = parent->RectSize().x > 0 ? parent->RectSize().x : 1000;
    if (rectSize.y <= 0) rectSize.y = fontSize * 1.4f;
    Node* n = child(parent, "Label", rectSize);
    auto* t = n->AddComponent<engine::Text>();
    t->SetKey(text);  // a label in a scene is English text, shown in the player's language
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetFont(font);
    t->SetAlign(align);
    return n;
}

Node* Theme::MakeTitle(Node* parent, const std::string& text, float fontSize) {
    Node* n = MakeLabel(parent, text, fontSize, Palette::textLight, {1000, fontSize * 1.5f}, Fonts::bold);
    n->SetName("Title");
    AddTextShadow(n, fontSize * 0.06f);
    return n;
}

engine::Toggle* Theme::MakeSwitch(Node* parent, Vector2 size) {
    const auto& sp = Sprites();
    Node* n = child(parent, "Switch", size);
    Image* track = image(n, sp.track, Palette::trackOff, true);
    // Leaves 6 units of track around the knob: 72 in a switch 84 high.
    float knobSize = size.y - 12;
    Node* knob = child(n, "Knob", {knobSize, knobSize});
    image(knob, sp.disc, Color::Hex(0xffffff), false)->SetRaycastTarget(false);
    dropShadow(knob, sp.discShadow, 20 * knobSize / 128, {0, -4}, Color::Hex(0x251a57, 0.35f));
    // How far the knob's centre moves either way: 33 for a 150 by 84 switch, which leaves the same
    // 6 units at the ends.
    float travel = (size.x - size.y) * 0.5f;
    auto* toggle = n->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(track);
    toggle->SetTrackColors(Palette::trackOff, Palette::success);
    toggle->SetKnob(knob, -travel, travel);
    return toggle;
}

engine::Toggle* Theme::MakeSettingRow(Node* parent, EIcon icon, const std::string& label, float width) {
    Node* row = child(parent, "Row", {width, 128});
    image(row, Sprites().small, Palette::panelInset, true)->SetRaycastTarget(false);
    Node* badge = child(row, "Badge", {88, 88});
    badge->SetLocalPosition({-width * 0.5f + 70, 0});
    image(badge, Sprites().disc, Palette::secondary, false)->SetRaycastTarget(false);
    MakeIcon(badge, icon, 48, Palette::textLight);
    // The name ends where the "On" / "Off" beside the switch may begin (20 units left of the switch,
    // up to kSettingStateWidth wide); a longer name in another language shrinks rather than running
    // under it.
    const float labelLeft = -width * 0.5f + 130;
    const float switchLeft = width * 0.5f - 40 - Metrics::toggle.x;
    // For a row 800 wide the label starts at -270 and the switch at 210, giving min(440, 320) =
    // 320. The row must be wider than 480: at zero or less MakeLabel would take the whole row's
    // width instead.
    const float labelWidth = std::min(width - 360, switchLeft - 30 - kSettingStateWidth - labelLeft);
    Node* text = MakeLabel(row, label, FontSizes::body, Palette::textDark, {labelWidth, 100}, Fonts::bold,
                           engine::TextAlign::middleLeft);
    text->GetComponent<engine::Text>()->SetShrinkToFit(true);
    // Nodes are placed by their centre, so half the width is added to keep the left edge at
    // labelLeft.
    text->SetLocalPosition({labelLeft + labelWidth * 0.5f, 0});
    engine::Toggle* toggle = MakeSwitch(row);
    // The 40-unit margin and the toggle width also appear in switchLeft above; change them
    // together or the label's limit will be wrong.
    toggle->GetNode()->SetLocalPosition({width * 0.5f - 40 - Metrics::toggle.x * 0.5f, 0});
    return toggle;
}

Node* Theme::MakeCounter(Node* parent, EIcon icon, const std::string& value, float width) {
    const auto& sp = Sprites();
    Node* n = child(parent, "Counter", {width, 84});
    image(n, sp.track, Palette::chip, true)->SetRaycastTarget(false);
    Node* ic = MakeIcon(n, icon, 104);
    // The 104-unit icon is larger than the pill: at width 300 it reaches 22 units past the left
    // end, and the value's box starts 3 units after it.
    ic->SetLocalPosition({-width * 0.5f + 30, 4});
    Node* text = MakeLabel(n, value, 48, Palette::textLight, {width - 110, 84}, Fonts::bold);
    text->SetName("Value");
    text->SetLocalPosition({30, 0});
    AddTextShadow(text, 3);
    return n;
}

Node* Theme::MakeProgressBar(Node* parent, Vector2 size, Color fill) {
    const auto& sp = Sprites();
    Node* bar = child(parent, "ProgressBar", size);
    image(bar, sp.track, Palette::chip, true)->SetRaycastTarget(false);
    Node* f = child(bar, "Fill", {size.y - 12, size.y - 12});
    // With its pivot at the left end the fill grows rightwards only, so SetProgress changes its
    // size and never its position.
    f->SetPivot({0, 0.5f});
    f->SetLocalPosition({-size.x * 0.5f + 6, 0});
    image(f, sp.track, fill, true)->SetRaycastTarget(false);
    Node* shine = child(f, "Gloss", {size.y - 24, (size.y - 12) * 0.4f});
    shine->SetPivot({0, 1});
    shine->SetLocalPosition({6, (size.y - 12) * 0.5f - 4});
    image(shine, sp.pillGloss, Color::Hex(0xffffff, 0.5f), true)->SetRaycastTarget(false);
    SetProgress(bar, 0);
    return bar;
}

// Does nothing for a null bar or a node without a "Fill" child, and clamps shares outside 0..1. A
// 600 by 60 bar at 0.5 gets a fill of 48 + (588 - 48) * 0.5 = 318.
void Theme::SetProgress(Node* bar, float fraction) {
    Node* f = bar ? bar->Find("Fill") : nullptr;
    if (!f) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    float inner = bar->RectSize().x - 12, h = bar->RectSize().y - 12;
    // Never shorter than its height, so the rounded ends keep their shape at the start.
    float w = h + (inner - h) * fraction;
    f->SetRectSize({w, h});
    f->SetActive(fraction > 0);  // an empty bar shows no dot of fill at its start
    // Keeps the gloss 6 units short of both ends of the fill; its height stays as built.
    if (Node* shine = f->Find("Gloss")) shine->SetRectSize({std::max(0.0f, w - 12), shine->RectSize().y});
}

// Adds a new Shadow at each call, so call it once for a label. A positive distance moves the
// shadow down.
void Theme::AddTextShadow(Node* label, float distance) {
    auto* s = label->AddComponent<engine::Shadow>();
    s->SetColor(Palette::textShadow);
    s->SetOffset({0, -distance});
}

}  // namespace scenes
