/*
 * Assembles the shop, the claim panels, the home screen's offer and the layer of flying icons, and
 * gives each controller the nodes it drives. Small helpers make the shared parts, such as rows,
 * counters and badges, and a counter's icon becomes the landing target handed to the bars and
 * claim panels. The shop and claim panels keep their controller on a holder that is left active
 * and hide only its child "Panel", so the controller is not switched off with the picture. Some
 * wiring goes by node name, so names such as "Coins", "Gems" and "Icon" must not be changed alone.
 */
#include "scenes/RewardScreens.h"

#include "engine/core/Application.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "progress/ButtonClick.h"
#include "progress/SoundManager.h"
#include "rewards/ClaimCoinUI.h"
#include "rewards/ClaimGemUI.h"
#include "rewards/CoinBar.h"
#include "rewards/CoinUI.h"
#include "rewards/FlyPool.h"
#include "rewards/GemBar.h"
#include "rewards/GemUI.h"
#include "rewards/OfferShop.h"
#include "rewards/ShopPanel.h"
#include "scenes/Theme.h"
#include "screens/ClosePanel.h"
#include "screens/UIAppear.h"

namespace scenes {

using engine::Color;
using engine::Node;
using engine::Vector2;

namespace {

constexpr float kFinger = 140;  // the least hit area of a control, canvas units (48 dp and a bit)
constexpr Vector2 kShopSize{960, 1120};
constexpr Vector2 kRowSize{860, 156};
// Distance between row centres: with rows 156 high it leaves 16 units between them.
constexpr float kRowGap = 172;

// Both lookups pass null through, so the result of a Find can go straight in.
engine::Text* textOf(Node* label) { return label ? label->GetComponent<engine::Text>() : nullptr; }
engine::Button* buttonOf(Node* node) { return node ? node->GetComponent<engine::Button>() : nullptr; }

// Runs `fn` on the component when the button is clicked. The component is held by Ref and tested
// at the click, so a press after it is gone does nothing. If the node is null or has no Button,
// neither the click component nor a handler is added.
template <class C, class Fn>
void onClick(Node* button, C* component, Fn fn) {
    engine::Ref<C> ref(component);
    if (auto* b = buttonOf(button)) {
        button->AddComponent<ButtonClick>();
        b->onClick.Add([ref, fn] {
            if (ref) fn(*ref.get());
        });
    }
}

// Adds a child that covers its parent. The size is set before the anchor so that content placed
// right afterwards is measured against the real rectangle.
Node* fullScreen(Node* parent, const std::string& name) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(parent->RectSize());
    engine::Anchor::Stretch(n);
    return n;
}

// A see-through area under a control that makes it at least `size` across to a finger.
void growHitArea(Node* control, float size = kFinger) {
    // Each side is only ever enlarged: a 104 x 104 cross gets a 140 x 140 area, while a counter
    // 260 wide keeps its width and grows in height alone.
    Vector2 rect = control->RectSize();
    Node* hit = control->AddChild("HitArea");
    hit->SetRectSize({std::max(rect.x, size), std::max(rect.y, size)});
    hit->AddComponent<engine::Image>()->SetColor(Color::Hex(0xffffff, 0));
    // Placed first among the children, so the control's visible parts are drawn after it.
    hit->SetAsFirstSibling();
}

// Value over time for the pop of a reward: it starts at 1, peaks at 1.5 when 0.35 of the time has
// passed and returns to 1. The curve is built on the first call and shared by later ones, so it is
// const.
std::shared_ptr<const engine::AnimationCurve> popCurve() {
    static const auto curve = std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0, 1, 0, 4}, {0.35f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    return curve;
}

// Makes a currency counter and fills in its component. Counter must have the fields valueText,
// icon and sfxClip, as CoinUI and GemUI do here.
template <class Counter>
Counter* makeCounter(Node* parent, EIcon icon, const char* clip) {
    Node* n = Theme::MakeCounter(parent, icon, "0", 260);
    // The claim builders find the counter again by this name, in paths such as
    // "Dialog/Coins/Icon". Any icon other than the coin gives "Gems".
    n->SetName(icon == EIcon::coin ? "Coins" : "Gems");
    auto* counter = n->AddComponent<Counter>();
    counter->valueText = textOf(n->Find("Value"));
    counter->icon = n->Find("Icon");
    counter->sfxClip = SoundManager::Clip(clip);
    return counter;
}

// Body of the two fly prefabs: an icon with a Fly component, which EnsureFlyPool relies on when it
// instantiates them as Fly.
Node* makeFly(Node* parent, EIcon icon) {
    Node* n = Theme::MakeIcon(parent, icon, 96);
    n->SetName(icon == EIcon::coin ? "CoinFly" : "GemFly");
    n->AddComponent<Fly>();
    return n;
}

// ---------------------------------------------------------------- shop rows

Node* makeRow(Node* dialog, float y, EIcon icon, int reward, engine::Text*& rewardText) {
    // Makes the part common to the shop's rows: the face, the picture at the left and the amount.
    // The amount's text goes back through `rewardText`, so the caller can hand it to its bar. The
    // callers also look up the picture by the name "Icon".
    Node* row = dialog->AddChild("Row");
    row->SetRectSize(kRowSize);
    row->SetLocalPosition({0, y});
    auto* face = row->AddComponent<engine::Image>();
    face->SetSprite(Theme::Sprites().small);
    face->SetType(engine::Image::Type::sliced);
    face->SetColor(Palette::panelInset);
    // The face is decoration and must not take touches.
    face->SetRaycastTarget(false);
    Node* pic = Theme::MakeIcon(row, icon, 112);
    pic->SetLocalPosition({-kRowSize.x / 2 + 90, 0});
    Node* amount = Theme::MakeLabel(row, std::to_string(reward), FontSizes::heading, Palette::textDark, {260, 90},
                                    Fonts::bold, engine::TextAlign::middleLeft);
    // With a row 860 wide the centre is -430 + 170 + 130 = -130, so the 260-wide label runs from
    // -260 to 0. The picture ends at -284 and the button begins at 90, so neither is touched.
    amount->SetLocalPosition({-kRowSize.x / 2 + 170 + 130, 14});
    rewardText = textOf(amount);
    return row;
}

Node* rowButton(Node* row, const std::string& label, EButtonStyle style) {
    Node* b = Theme::MakeButton(row, label, style, {300, 136});
    b->SetName("BuyButton");
    // The button is 300 wide, so subtracting 150 and 40 puts its right edge 40 units inside the
    // row.
    b->SetLocalPosition({kRowSize.x / 2 - 40 - 150, 0});
    return b;
}

// A row that sells coins for gems. For the offer {10, 100} the bar gets price 10 and reward 100,
// and the label made by makeRow already reads "100".
CoinBar* exchangeRow(Node* dialog, float y, ShopOffer offer) {
    engine::Text* reward = nullptr;
    Node* row = makeRow(dialog, y, EIcon::coin, offer.coins, reward);
    row->SetName("ExchangeRow");
    Node* note = Theme::MakeLabel(row, "coins", FontSizes::small, Palette::textMuted, {260, 50}, Fonts::regular,
                                  engine::TextAlign::middleLeft);
    note->SetLocalPosition({-kRowSize.x / 2 + 170 + 130, -40});
    textOf(note)->SetShrinkToFit(true);
    auto* bar = row->AddComponent<CoinBar>();
    bar->price = offer.gems;
    bar->reward = offer.coins;
    bar->rewardText = reward;
    bar->coinTrf = row->Find("Icon");
    // The button's own label stays empty, because the price needs a gem picture beside it. The
    // price text is a separate label, given to the bar as priceText.
    Node* button = rowButton(row, "", EButtonStyle::success);
    Node* gem = Theme::MakeIcon(button, EIcon::gem, 70);
    gem->SetLocalPosition({-62, 6});
    Node* price = Theme::MakeLabel(button, "", FontSizes::button, Palette::textLight, {150, 90}, Fonts::bold,
                                   engine::TextAlign::middleLeft);
    price->SetLocalPosition({60, 6});
    Theme::AddTextShadow(price, 4);
    bar->priceText = textOf(price);
    bar->buyBtn = buttonOf(button);
    onClick(button, bar, [](CoinBar& b) { b._buy(); });
    return bar;
}

// A row that pays coins for a video. It uses the same CoinBar as the exchange rows, with price 0
// marking that no gems are taken.
CoinBar* advertRow(Node* dialog, float y) {
    engine::Text* reward = nullptr;
    Node* row = makeRow(dialog, y, EIcon::coin, kShopAdvertCoins, reward);
    row->SetName("AdvertRow");
    auto* bar = row->AddComponent<CoinBar>();
    bar->price = 0;
    bar->reward = kShopAdvertCoins;
    bar->rewardText = reward;
    bar->coinTrf = row->Find("Icon");
    Node* left = Theme::MakeLabel(row, "3/3", FontSizes::small, Palette::textMuted, {260, 50}, Fonts::bold,
                                  engine::TextAlign::middleLeft);
    left->SetLocalPosition({-kRowSize.x / 2 + 170 + 130, -40});
    // Here priceText is the small count under the reward, not a text on the button, so what the
    // bar writes there leaves "Watch" alone.
    bar->priceText = textOf(left);
    Node* button = rowButton(row, "Watch", EButtonStyle::primary);
    bar->buyBtn = buttonOf(button);
    // The badge comes back hidden and is left so; the bar receives it and decides when it shows.
    bar->avaiableAdsObj = MakeAdBadge(button, {130, 58});
    onClick(button, bar, [](CoinBar& b) { b._buy(); });
    return bar;
}

// The gem row differs from the coin rows in its component, GemBar, and in where its text goes.
GemBar* freeGemRow(Node* dialog, float y) {
    engine::Text* reward = nullptr;
    Node* row = makeRow(dialog, y, EIcon::gem, kShopFreeGems, reward);
    row->SetName("FreeGemRow");
    Node* note = Theme::MakeLabel(row, "free today", FontSizes::small, Palette::textMuted, {260, 50}, Fonts::regular,
                                  engine::TextAlign::middleLeft);
    note->SetLocalPosition({-kRowSize.x / 2 + 170 + 130, -40});
    textOf(note)->SetShrinkToFit(true);
    auto* bar = row->AddComponent<GemBar>();
    bar->reward = kShopFreeGems;
    bar->rewardText = reward;
    bar->gemTrf = row->Find("Icon");
    Node* button = rowButton(row, "Claim", EButtonStyle::gold);
    // The button's own label serves as priceText, so whatever the bar writes there replaces
    // "Claim".
    bar->priceText = textOf(button->Find("Label"));
    bar->buyBtn = buttonOf(button);
    bar->avaiableAdsObj = MakeAdBadge(button, {130, 58});
    onClick(button, bar, [](GemBar& b) { b._buy(); });
    return bar;
}

// ---------------------------------------------------------------- reward panels

template <class Panel, class Counter>
Panel* buildClaim(Node* canvas, const char* name, EIcon icon, Color amountColor, const char* multiplyLabel,
                  const char* counterClip) {
    // Builds a claim panel for either currency. Panel and Counter must belong together, and Panel
    // needs the fields and the methods _claim and _x2 used below. The landing target is not set
    // here, because its field is named differently in the two panels; BuildClaimCoinUI and
    // BuildClaimGemUI add it afterwards.
    Node* holder = fullScreen(canvas, SingletonDisplayName(name));
    auto* claim = holder->AddComponent<Panel>();
    Node* root = fullScreen(holder, "Panel");
    claim->panel = root->AddComponent<engine::CanvasGroup>();
    claim->clip = SoundManager::Clip("popup");
    claim->exploseAC = popCurve();
    Theme::MakeDimmer(root);

    Node* dialog = Theme::MakeDialog(root, "Reward", {860, 960});
    // On the dialog and not on the root, so the dimmer does not take part in the dialog's
    // entrance.
    dialog->AddComponent<UIAppear>();
    if (Node* close = dialog->Find("Close")) close->SetActive(false);  // the reward is always taken
    // The player's amount under the ribbon, where the icons land.
    Counter* counter = makeCounter<Counter>(dialog, icon, counterClip);
    counter->GetNode()->SetLocalPosition({0, 335});
    Node* content = Theme::MakeLabel(dialog, "", FontSizes::body, Palette::textDark, {740, 120}, Fonts::bold);
    content->SetLocalPosition({0, 240});
    claim->contentText = textOf(content);

    // The turning ring stays clear of the headline above and the amount below at every angle: its
    // corners sweep a circle as wide as the ring.
    Node* light = dialog->AddChild("Light");
    // The sides are those of a regular hexagon: 320 x 0.866 is about 277.
    light->SetRectSize({320, 277});
    light->SetLocalPosition({0, 30});
    auto* ring = light->AddComponent<engine::Image>();
    ring->SetSprite(Theme::Sprites().hexagonLine);
    ring->SetColor(amountColor.WithAlpha(0.55f));
    ring->SetRaycastTarget(false);
    // The glow is a child of the ring and turns with it. The currency icon below is a child of the
    // dialog at the same centre, so it stays upright, and being added later it is drawn over both.
    Node* glow = light->AddChild("Glow");
    glow->SetRectSize({300, 300});
    auto* glowImage = glow->AddComponent<engine::Image>();
    glowImage->SetSprite(Theme::Sprites().glow);
    glowImage->SetColor(amountColor.WithAlpha(0.45f));
    glowImage->SetRaycastTarget(false);
    claim->lightImage = light;
    Node* pic = Theme::MakeIcon(dialog, icon, 220);
    pic->SetLocalPosition({0, 30});
    claim->iconImage = pic->GetComponent<engine::Image>();

    Node* reward = Theme::MakeLabel(dialog, "+5", FontSizes::title * 0.8f, amountColor, {500, 130}, Fonts::bold);
    reward->SetLocalPosition({0, -205});
    Theme::AddTextShadow(reward, 3);
    claim->rewardText = textOf(reward);

    Node* take = Theme::MakeButton(dialog, "Claim", EButtonStyle::success, {320, 136});
    take->SetName("ClaimButton");
    take->SetLocalPosition({-180, -350});
    // noThanksBtn is the plain "Claim" button: pressing it takes the reward without the
    // multiplier.
    claim->noThanksBtn = take;
    onClick(take, claim, [](Panel& c) { c._claim(); });
    Node* more = Theme::MakeButton(dialog, multiplyLabel, EButtonStyle::primary, {320, 136});
    more->SetName("MultiplyButton");
    more->SetLocalPosition({180, -350});
    // Badges are made hidden; this button is tied to an advert, so its badge is shown at once.
    MakeAdBadge(more, {130, 58})->SetActive(true);
    // The field x2Btn and the method _x2 serve both panels, although the label is "x4" for coins
    // and "x2" for gems.
    claim->x2Btn = more;
    onClick(more, claim, [](Panel& c) { c._x2(); });
    // Only the child is hidden; the holder with the controller stays active.
    root->SetActive(false);
    return claim;
}

// Asks the shop offer to show each time the screen it sits on is shown, a moment after.
class OfferOnShow : public engine::Component {
public:
    engine::Ref<OfferShop> offer;
    // Runs each time the component is enabled. The Ref is copied into the delayed call and tested
    // again when the second is over, so an offer that is unset or destroyed by then is skipped.
    void OnEnable() override {
        engine::Ref<OfferShop> o = offer;
        Invoke([o] {
            if (o) o->_Open();
        }, 1.0f);
    }
};

}  // namespace

// Finds the pool or creates it with a canvas of its own. `scene` matters only when there is none
// yet. The holder is kept inactive while the fields are filled, because the pool must not wake
// before its prefabs and template flies are in place.
FlyPool* EnsureFlyPool(engine::Scene& scene) {
    if (auto* pool = engine::Application::Current()->FindObjectOfType<FlyPool>()) return pool;
    auto* canvas = engine::Canvas::Create(scene, "FlyLayer");
    canvas->SetSortingOrder(90);
    Node* root = canvas->GetNode();
    Node* holder = root->AddChild(SingletonDisplayName("FlyPool"));
    holder->SetActive(false);  // wired before it wakes
    auto* pool = holder->AddComponent<FlyPool>();
    // A prefab here is a function that builds a fresh node under the given parent, so each
    // instance is made anew through makeFly.
    pool->coinFlyPrefab = engine::Prefab("CoinFly", [](Node* parent) { return makeFly(parent, EIcon::coin); });
    pool->gemFlyPrefab = engine::Prefab("GemFly", [](Node* parent) { return makeFly(parent, EIcon::gem); });
    // The two originals are placed under the canvas, not under the holder, so waking the holder
    // does not show them; they are switched off separately below.
    pool->originCoinFly = pool->coinFlyPrefab.Instantiate<Fly>(root);
    pool->originGemFly = pool->gemFlyPrefab.Instantiate<Fly>(root);
    pool->originCoinFly->GetNode()->SetActive(false);
    pool->originGemFly->GetNode()->SetActive(false);
    pool->coinAppearClip = SoundManager::Clip("touch");
    pool->gemAppearClip = SoundManager::Clip("touch");
    holder->SetActive(true);
    return pool;
}

// Lays the shop out from top to bottom and collects its bars: the exchange rows and then the
// advert row go into coinBars, while the gem row is kept apart in gemBar.
ShopPanel* BuildShop(Node* canvas) {
    Node* holder = fullScreen(canvas, SingletonDisplayName("ShopPanel"));
    auto* shop = holder->AddComponent<ShopPanel>();
    Node* root = fullScreen(holder, "Panel");
    shop->panel = root;
    shop->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "Shop", kShopSize);
    dialog->AddComponent<UIAppear>();

    const float top = kShopSize.y / 2;
    auto* coins = makeCounter<CoinUI>(dialog, EIcon::coin, "coin");
    coins->GetNode()->SetLocalPosition({-170, top - 150});
    auto* gems = makeCounter<GemUI>(dialog, EIcon::gem, "gem");
    gems->GetNode()->SetLocalPosition({170, top - 150});

    // Rows are placed by their centres. With top = 560 the three exchanges land at 270, 98 and
    // -74, the advert at -246 and the free gems at -418. The last row ends at -496, inside the
    // dialog's edge at -560; another row at -590 would fall outside, so a new offer needs a taller
    // kShopSize.
    float y = top - 290;
    for (const ShopOffer& offer : kShopExchanges) {
        CoinBar* bar = exchangeRow(dialog, y, offer);
        // Coins bought in this row fly to the icon of the counter at the top of the same dialog.
        bar->coinTarget = coins->icon;
        shop->coinBars.push_back(bar);
        y -= kRowGap;
    }
    CoinBar* advert = advertRow(dialog, y);
    advert->coinTarget = coins->icon;
    shop->coinBars.push_back(advert);
    y -= kRowGap;
    GemBar* free = freeGemRow(dialog, y);
    free->gemTarget = gems->icon;
    shop->gemBar = free;

    auto* close = root->AddComponent<ClosePanel>();
    // ClosePanel works on the same canvas group that the shop holds, so opening and closing act on
    // one object.
    close->canvasGroups = {shop->canvasGroup};
    if (Node* x = dialog->Find("Close")) {
        growHitArea(x);
        onClick(x, close, [](ClosePanel& c) { c._close(); });
    }
    root->SetActive(false);
    return shop;
}

ClaimCoinUI* BuildClaimCoinUI(Node* canvas) {
    auto* claim = buildClaim<ClaimCoinUI, CoinUI>(canvas, "ClaimCoinUI", EIcon::coin, Palette::primary, "x4", "coin");
    // claim->panel sits on the node "Panel", so the path starts below it. It depends on the
    // dialog's name and on the name "Coins" given in makeCounter.
    claim->coinTarget = claim->panel->GetNode()->Find("Dialog/Coins/Icon");
    return claim;
}

ClaimGemUI* BuildClaimGemUI(Node* canvas) {
    auto* claim = buildClaim<ClaimGemUI, GemUI>(canvas, "ClaimGemUI", EIcon::gem, Palette::gem, "x2", "gem");
    // The same lookup as for coins, with the name makeCounter gives to the gem counter.
    claim->gemTarget = claim->panel->GetNode()->Find("Dialog/Gems/Icon");
    return claim;
}

// Builds the offer card directly under the screen, without a holder, so hiding the card also
// switches off the OfferShop on it.
OfferShop* BuildOfferShop(Node* screen, Node* coinTarget) {
    Node* card = Theme::MakePanel(screen, {920, 210});
    card->SetName("OfferShop");
    // Above the daily panels at the foot of the home screen.
    card->SetLocalPosition({0, -screen->RectSize().y / 2 + 580});
    engine::Anchor::Pin(card, {0.5f, 0});
    auto* offer = card->AddComponent<OfferShop>();
    offer->reward = kOfferShopCoins;
    offer->appearClip = SoundManager::Clip("popup");
    offer->coinTarget = coinTarget;
    auto* appear = card->AddComponent<UIAppear>();
    appear->anim = UIAppear::AppearAnim::move;
    appear->startValue = {0, -260};
    // OutBack runs slightly past the end position and then settles.
    appear->ease = engine::Ease::OutBack;
    appear->duration = 0.4f;

    Node* coin = Theme::MakeIcon(card, EIcon::coin, 130);
    coin->SetLocalPosition({-370, 0});
    offer->coinTrfm = coin;
    // The text is written out and does not follow kOfferShopCoins; a change of that constant has
    // to be checked here too.
    Node* amount = Theme::MakeLabel(card, "+30", FontSizes::heading, Palette::primary, {300, 80}, Fonts::bold,
                                    engine::TextAlign::middleLeft);
    amount->SetLocalPosition({-95, 30});
    offer->rewardText = textOf(amount);
    Node* note = Theme::MakeLabel(card, "watch a video", FontSizes::small, Palette::textMuted, {300, 60},
                                  Fonts::regular, engine::TextAlign::middleLeft);
    note->SetLocalPosition({-95, -34});
    textOf(note)->SetShrinkToFit(true);
    Node* watch = Theme::MakeButton(card, "Watch", EButtonStyle::primary, {240, 136});
    watch->SetName("WatchButton");
    watch->SetLocalPosition({190, 0});
    MakeAdBadge(watch, {100, 58})->SetActive(true);
    offer->claimBtn = buttonOf(watch);
    onClick(watch, offer, [](OfferShop& o) { o._claim(); });

    Node* close = Theme::MakeIconButton(card, EIcon::close, EButtonStyle::danger, 104);
    close->SetName("Close");
    close->SetLocalPosition({390, 0});
    growHitArea(close);
    engine::Ref<Node> self(card);
    onClick(close, offer, [self](OfferShop& o) {
        // The offer's own close runs first, while the card is still active, and the card is hidden
        // after it.
        o._close();
        if (self) self->SetActive(false);
    });
    // Hides the card also when the offer closes by a way other than the cross.
    offer->closeEvt.Add([self] {
        if (self) self->SetActive(false);
    });
    card->SetActive(false);
    // The trigger sits on the screen because the card itself is inactive: a component on the card
    // would not be enabled when the screen appears.
    screen->AddComponent<OfferOnShow>()->offer = offer;
    return offer;
}

// Changes an existing counter in place: it adds the "+", narrows the amount, enlarges the touch
// area and puts the button on the counter's own node. Call it once per counter, since each call
// adds these parts again.
void MakeShopDoor(Node* counter) {
    const Vector2 size = counter->RectSize();
    Node* plus = counter->AddChild("Plus");
    plus->SetRectSize({64, 64});
    plus->SetLocalPosition({size.x / 2 - 42, 0});
    // The amount keeps to the room between the coin and the "+", smaller when it is long.
    if (Node* value = counter->Find("Value")) {
        // For a counter 260 wide, left is -46 and right is 54, so the amount gets 100 units
        // centred at 4. The "+" begins at 56, which leaves 2 units between them.
        const float left = -size.x / 2 + 84, right = size.x / 2 - 76;
        value->SetRectSize({right - left, value->RectSize().y});
        value->SetLocalPosition({(left + right) / 2, value->LocalPosition().y});
        if (auto* text = value->GetComponent<engine::Text>()) text->SetShrinkToFit(true);
    }
    auto* disc = plus->AddComponent<engine::Image>();
    disc->SetSprite(Theme::Sprites().disc);
    disc->SetColor(Palette::success);
    disc->SetRaycastTarget(false);
    Theme::MakeIcon(plus, EIcon::plus, 36, Palette::textLight);
    growHitArea(counter, kFinger);
    auto* button = counter->AddComponent<engine::Button>();
    if (auto* face = counter->GetComponent<engine::Image>()) button->SetTargetGraphic(face);
    counter->AddComponent<ButtonClick>();
    button->onClick.Add([] {
        // The shop is looked up at the click, so the door can be built before the shop. With no
        // shop present the click opens nothing.
        if (ShopPanel* shop = ShopPanel::instance()) shop->Open();
    });
}

// `at` is the badge's centre measured from the parent's centre. On a 300 x 136 button, {130, 58}
// puts the right edge at 172 and the top at 83, so the badge sticks out 22 units to the side and
// 15 above.
Node* MakeAdBadge(Node* parent, Vector2 at) {
    Node* badge = parent->AddChild("AdBadge");
    badge->SetRectSize({84, 50});
    badge->SetLocalPosition(at);
    auto* pill = badge->AddComponent<engine::Image>();
    pill->SetSprite(Theme::Sprites().track);
    pill->SetType(engine::Image::Type::sliced);
    pill->SetColor(Palette::danger);
    pill->SetRaycastTarget(false);
    Node* label = Theme::MakeLabel(badge, "AD", 30, Palette::textLight, {84, 50}, Fonts::bold);
    textOf(label)->SetWrap(false);
    // Callers that want the badge permanently must switch it on; others hand it to a component
    // that does so.
    badge->SetActive(false);
    return badge;
}

}  // namespace scenes
