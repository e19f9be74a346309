/*
 * Assembles panel node trees and hands their parts to the components that run them. Each builder
 * makes its nodes under the parent or scene it is given, stores nodes, texts, images and groups in
 * the component's fields, and returns that component. Clicks the component handles itself are
 * joined here through onClick, while the two buttons that leave a lost level go back to the caller
 * unbound. The collection, lost and offer panels are switched off as the last step; the option
 * rows and the cover stay active but start at alpha 0.
 */
#include "scenes/LevelScreenPanels.h"

#include "board/BoardSounds.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "scenes/RewardScreens.h"
#include "scenes/Theme.h"
#include "screens/ChangeSceneEffect.h"
#include "screens/CoinCollect.h"
#include "screens/InGameOffer.h"
#include "screens/LostPanel.h"
#include "screens/OptionButtonsPanel.h"
#include "screens/UIAppear.h"

namespace scenes {

using engine::Color;
using engine::Node;
using engine::Vector2;

namespace {

// Both lookups pass null through, so the result of a Find that matched nothing can go straight in;
// the field it fills is then null as well.
engine::Text* textOf(Node* label) { return label ? label->GetComponent<engine::Text>() : nullptr; }
engine::Button* buttonOf(Node* node) { return node ? node->GetComponent<engine::Button>() : nullptr; }

// A full-screen holder: stretched over its parent, which must have its size already.
Node* fullScreen(Node* parent, const char* name) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(parent->RectSize());
    engine::Anchor::Stretch(n);
    return n;
}

// Joins a button's click to a method of a component. The handler holds a Ref and tests it at each
// click, so a press after the component is gone does nothing. A node that is null or has no Button
// gets no handler, without any message.
template <class C, class Fn>
void onClick(Node* button, C* component, Fn fn) {
    engine::Ref<C> ref(component);
    if (auto* b = buttonOf(button)) b->onClick.Add([ref, fn] {
            if (ref) fn(*ref.get());
        });
}

// A swell that starts at 1, peaks at 1.5 after 0.35 of the time and is back at 1 at the end. It is
// built on the first call and shared from then on, which is why it is const.
std::shared_ptr<const engine::AnimationCurve> burstCurve() {
    static const auto curve = std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0, 1, 0, 4}, {0.35f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    return curve;
}

}  // namespace

// The pivot at the bottom centre makes the row grow upwards from its origin, so heights inside it
// count from the bottom edge.
OptionButtonsPanel* MakeOptionRow(Node* bottom, const char* name, float height, float buttonsBelowTop) {
    Node* row = bottom->AddChild(name);
    row->SetPivot({0.5f, 0});
    row->SetRectSize({1080, height});
    auto* group = row->AddComponent<engine::CanvasGroup>();
    // Alpha 0 alone would leave an unseen row that still catches touches, so raycasts are blocked
    // from the start too.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    auto* panel = row->AddComponent<OptionButtonsPanel>();
    panel->canvasGroup = group;
    Node* buttons = row->AddChild("Buttons");
    buttons->SetRectSize({1080, 200});
    // Turns a distance from the top into one from the bottom: a row 400 high with buttonsBelowTop
    // 120 puts them at 280. The pin to the top edge then keeps the 120 if the row's height
    // changes.
    buttons->SetLocalPosition({0, height - buttonsBelowTop});
    engine::Anchor::Pin(buttons, {0.5f, 1});
    return panel;
}

// The card has two faces in the same place: first the bar that fills, later the reward with its
// buttons. CoinCollect changes between them through the groups and nodes stored here, so a new
// element must belong to the right one.
CoinCollect* MakeCoinCollect(Node* parent, Node* coinTarget) {
    Node* root = parent->AddChild("CoinCollect");
    root->SetRectSize({1080, 300});
    auto* collect = root->AddComponent<CoinCollect>();
    collect->mainCG = root->AddComponent<engine::CanvasGroup>();
    collect->collectFullSfx = BoardSounds::Clip("collect_full");
    collect->coinClip = BoardSounds::Clip("coin");
    collect->exploseAC = burstCurve();
    collect->coinTarget = coinTarget;

    Node* card = Theme::MakePanel(root, {900, 280});
    // The margins give the panel's own size back: 1080 - 2 * 90 = 900 wide and 300 - 2 * 10 = 280
    // high. Change them together with the sizes.
    engine::Anchor::Stretch(card, 90, 10, 90, 10);
    Node* label = Theme::MakeLabel(card, "Puzzle complete!", FontSizes::body, Palette::textDark, {800, 64}, Fonts::bold);
    label->SetLocalPosition({0, 95});
    engine::Anchor::Pin(label, {0.5f, 1});
    collect->labelText = textOf(label);

    Node* bar = card->AddChild("Bar");
    bar->SetRectSize({820, 90});
    bar->SetLocalPosition({0, -20});
    collect->sliderCG = bar->AddComponent<engine::CanvasGroup>();
    // The coin waits left of the bar, the bar's goal (a coin) and its count at its right.
    Node* slider = Theme::MakeProgressBar(bar, {400, 48}, Palette::gold);
    // The places along the bar are tight: the slider covers -230 to 170, the goal coin 173 to 257
    // and the count 260 to 400, inside a half width of 410. Widening one means moving the others.
    slider->SetLocalPosition({-30, 0});
    collect->slider = slider;
    Node* light = slider->AddChild("Light");
    light->SetRectSize({90, 60});
    auto* glow = light->AddComponent<engine::Image>();
    glow->SetSprite(Theme::Sprites().glow);
    glow->SetColor(Color::Hex(0xffffff, 0.9f));
    glow->SetRaycastTarget(false);
    light->SetActive(false);
    collect->coinLight = light;
    Node* chest = Theme::MakeIcon(bar, EIcon::coin, 84);
    chest->SetLocalPosition({215, 0});
    Node* progress = Theme::MakeLabel(bar, "0/5", FontSizes::body, Palette::textDark, {140, 64}, Fonts::bold);
    progress->SetLocalPosition({330, 0});
    collect->progressText = textOf(progress);

    // The reward: the coins on offer and the two ways to take them, where the bar was.
    Node* coin = Theme::MakeIcon(card, EIcon::coin, 96);
    // The component gets the same spot the icon is placed at, in the card's coordinates, so the
    // two can't drift apart.
    collect->coinPos = {-300, -20};
    coin->SetLocalPosition(collect->coinPos);
    collect->coinImg = coin->GetComponent<engine::Image>();
    Node* reward = Theme::MakeLabel(card, "+5", FontSizes::heading, Palette::primary, {180, 90}, Fonts::bold);
    reward->SetLocalPosition({-180, -20});
    collect->rewardText = textOf(reward);
    // This group fades and hides just the two buttons; the coin and its amount are children of the
    // card and don't follow it.
    Node* buttons = card->AddChild("RewardButtons");
    buttons->SetRectSize({500, 110});
    buttons->SetLocalPosition({170, -20});
    collect->coinBtnsCG = buttons->AddComponent<engine::CanvasGroup>();
    Node* claim = Theme::MakeButton(buttons, "Claim", EButtonStyle::success, {220, 100});
    claim->SetName("ClaimButton");
    claim->SetLocalPosition({-120, 0});
    // The field and method names don't match the labels: "Claim" runs _noThanks, and the "x5"
    // button below is x4Btn and runs _X4.
    collect->noThanksBtn = buttonOf(claim);
    onClick(claim, collect, [](CoinCollect& c) { c._noThanks(); });
    Node* x5 = Theme::MakeButton(buttons, "x5", EButtonStyle::primary, {220, 100});
    x5->SetName("BonusButton");
    x5->SetLocalPosition({120, 0});
    collect->x4Btn = buttonOf(x5);
    MakeAdBadge(x5, {90, 42})->SetActive(true);
    onClick(x5, collect, [](CoinCollect& c) { c._X4(); });
    buttons->SetActive(false);
    root->SetActive(false);
    return collect;
}

// One dialog serves both the revive offer and the final defeat. All parts of both are built
// active, and LostPanel picks what to show through the stored fields; only the root is hidden
// here.
LostPanel* MakeLostPanel(Node* parent, LostPanelButtons& closeButtons) {
    Node* root = fullScreen(parent, "LostPanel");
    auto* lost = root->AddComponent<LostPanel>();
    lost->countClip = BoardSounds::Clip("tick");
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "", {860, 900});
    dialog->SetLocalPosition({0, 40});
    Node* ribbon = dialog->Find("Title");
    // The three headings lie on the same spot of the ribbon, each a node of its own named after
    // its text, so one must be shown at a time.
    auto heading = [&](const char* text) {
        Node* n = Theme::MakeLabel(ribbon, text, FontSizes::heading * 0.85f, Palette::textLight, {600, 110}, Fonts::bold);
        n->SetName(text);
        n->SetLocalPosition({0, 6});
        Theme::AddTextShadow(n, 4);
        return n;
    };
    lost->outOfMoveObj = heading("Out of moves!");
    lost->timeOutObj = heading("Time's up!");
    lost->defeatObj = heading("Level failed");
    closeButtons.closeBtn = buttonOf(dialog->Find("Close"));


    Node* line = Theme::MakeLabel(dialog, "", FontSizes::body, Palette::textMuted, {720, 130}, Fonts::regular);
    line->SetLocalPosition({0, 130});
    lost->inspirationText = textOf(line);
    line->AddComponent<UIAppear>();

    Node* disc = dialog->AddChild("Countdown");
    disc->SetRectSize({170, 170});
    disc->SetLocalPosition({0, -40});
    auto* discImage = disc->AddComponent<engine::Image>();
    discImage->SetSprite(Theme::Sprites().disc);
    discImage->SetColor(Palette::panelInset);
    discImage->SetRaycastTarget(false);
    Node* number = Theme::MakeLabel(disc, "5", FontSizes::title, Palette::secondary, {170, 170}, Fonts::bold);
    number->AddComponent<UIAppear>();
    lost->countdownText = textOf(number);
    // The number is a child of the disc, so switching this one node hides both.
    lost->countdownObj = disc;

    Node* revive = Theme::MakeButton(dialog, "Revive", EButtonStyle::success, {440, 136});
    revive->SetName("ReviveButton");
    // Same place and size as "Back to map" below: the two take turns and must not be visible
    // together.
    revive->SetLocalPosition({0, -250});
    lost->reviveBtn = buttonOf(revive);
    // The offer belongs to the revive: it goes with the button when the panel turns to defeat.
    Node* offer = Theme::MakeLabel(revive, "+6 moves", FontSizes::title * 0.8f, Palette::primary, {760, 130}, Fonts::bold);
    // Measured from the button, not the dialog: -250 + 500 puts the offer at 250, above the line
    // of text at 130. Moving the button moves the offer too.
    offer->SetLocalPosition({0, 500});
    // The text hangs on the button but lies far above its face, so it takes no touches.
    if (auto* t = offer->GetComponent<engine::Text>()) t->SetRaycastTarget(false);
    lost->contentText = textOf(offer);
    // The number is kept apart from the words, so the phrase can be translated as a whole; with 6
    // it reads "+6 moves", like the text the label was made with.
    lost->contentText->SetPattern("+{0} moves", {engine::i18n::Arg::Num(6)});
    lost->contentText->SetShrinkToFit(true);
    onClick(revive, lost, [](LostPanel& p) { p._revive(); });
    // Shown while the revive costs an advert (the first one is free).
    lost->adsObj = MakeAdBadge(revive, {200, 58});
    Node* hand = Theme::MakeIcon(revive, EIcon::hand, 110, Palette::textLight);
    hand->SetLocalPosition({230, -40});
    // The icon's finger points up, so a quarter turn lays it on its side. Its origin is 10 units
    // past the button's right edge (230 against 440 / 2).
    hand->SetLocalRotation(90);
    Theme::AddTextShadow(hand, 5);
    lost->hand = hand;

    Node* back = Theme::MakeButton(dialog, "Back to map", EButtonStyle::secondary, {440, 136});
    back->SetName("LostContinueButton");
    back->SetLocalPosition({0, -250});
    lost->continueBtn = buttonOf(back);
    // The caller gets the same button the panel keeps, to add its own handler; nothing is bound to
    // it here.
    closeButtons.continueBtn = lost->continueBtn.get();
    root->SetActive(false);
    return lost;
}

InGameOffer* MakeInGameOffer(Node* parent, Node* coinTarget) {
    Node* root = fullScreen(parent, "InGameOffer");
    auto* offer = root->AddComponent<InGameOffer>();
    offer->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    offer->coinTarget = coinTarget;
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "Free coins", {820, 700});
    Node* coin = Theme::MakeIcon(dialog, EIcon::coin, 200);
    coin->SetLocalPosition({0, 140});
    Node* reward = Theme::MakeLabel(dialog, "+30 to 40", FontSizes::heading, Palette::primary, {700, 100}, Fonts::bold);
    reward->SetLocalPosition({0, -20});
    offer->reward = textOf(reward);
    offer->reward->SetPattern("+{0} to {1}", {engine::i18n::Arg::Num(30), engine::i18n::Arg::Num(40)});
    Node* note = Theme::MakeLabel(dialog, "Watch a short video to get coins for hints.", FontSizes::small,
                                  Palette::textMuted, {680, 100});
    note->SetLocalPosition({0, -110});
    Node* watch = Theme::MakeButton(dialog, "Watch", EButtonStyle::primary, {400, 130});
    watch->SetLocalPosition({0, -240});
    MakeAdBadge(watch, {180, 55})->SetActive(true);
    onClick(watch, offer, [](InGameOffer& o) { o._watch(); });
    onClick(dialog->Find("Close"), offer, [](InGameOffer& o) { o._close(); });
    offer->watchBtn = buttonOf(watch);
    offer->closeBtn = buttonOf(dialog->Find("Close"));
    engine::Ref<Node> self(root);
    // Closing only hides the tree, so the same offer can be shown again without being rebuilt.
    offer->closeEvt.Add([self] {
        if (self) self->SetActive(false);
    });
    root->SetActive(false);
    return offer;
}

ChangeSceneEffect* MakeScreenCover(engine::Scene& scene) {
    auto* canvas = engine::Canvas::Create(scene, "ScreenCover");
    // Being on top depends on this number alone: a canvas with a higher order would be drawn over
    // the cover.
    canvas->SetSortingOrder(100);
    Node* root = canvas->GetNode();
    // The name is a temporary string that lives until this statement ends, so its c_str() is good
    // for the call but must not be kept.
    Node* cover = fullScreen(root, SingletonDisplayName("ChangeSceneEffect").c_str());
    auto* image = cover->AddComponent<engine::Image>();
    image->SetColor(Palette::bars);
    auto* group = cover->AddComponent<engine::CanvasGroup>();
    // The cover stays active while open, so it has to be both see-through and open to touches, or
    // it would block every screen beneath it.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    Node* text = Theme::MakeLabel(cover, "", FontSizes::heading, Palette::textLight, {900, 120}, Fonts::bold);
    // Wired while hidden, so that its start-up reveal finds the cover in place when it wakes.
    cover->SetActive(false);
    auto* effect = cover->AddComponent<ChangeSceneEffect>();
    effect->canvasGroup = group;
    effect->contentText = textOf(text);
    cover->SetActive(true);
    return effect;
}

}  // namespace scenes
