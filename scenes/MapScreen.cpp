#include "scenes/MapScreen.h"

#include "engine/resources/TextureShapes.h"
#include "engine/text/Translate.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "progress/ButtonClick.h"
#include "progress/DataManager.h"
#include "progress/SettingToggle.h"
#include "progress/SoundManager.h"
#include "progress/Motion.h"
#include "rewards/CoinUI.h"
#include "rewards/GemUI.h"
#include "screens/StarUI.h"
#include "scenes/AdOverlay.h"
#include "scenes/DailyPanels.h"
#include "scenes/OwnPuzzleScreens.h"
#include "screens/OwnPuzzlesCard.h"
#include "scenes/LanguageScreens.h"
#include "screens/DailyChallenge.h"
#include "screens/DailyPuzzleRewarding.h"
#include "screens/DailyPuzzles.h"
#include "scenes/RewardScreens.h"
#include "scenes/ComfortRows.h"
#include "scenes/Theme.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"

namespace scenes {

using engine::Node;
using engine::Vector2;

namespace {

constexpr Vector2 kCardSize{940, 240};
constexpr float kIconSize = 192;
constexpr float kListButton = 130;
constexpr float kListTop = 350, kListBottom = AdOverlay::kBannerHeight + kDailyDockHeight + 10;  // the card list's margins
constexpr float kPopupStarGapX = 250;              // where the message's gap for the star lies

engine::Text* label(Node* parent, const std::string& text, float size, engine::Color color, Vector2 rect,
                    const char* font = Fonts::regular, engine::TextAlign align = engine::TextAlign::middleLeft) {
    return Theme::MakeLabel(parent, text, size, color, rect, font, align)->GetComponent<engine::Text>();
}

// The icons and thumbnails of the look: corners rounded like the tiles they sit on.
std::shared_ptr<engine::Texture> roundedIcon(const std::shared_ptr<engine::Texture>& icon) {
    if (!icon) return icon;
    const float radius = static_cast<float>(Radii::small) * static_cast<float>(icon->Width()) / kIconSize;
    return engine::RoundedCorners(*icon, radius);
}

// A rounded tile of the look behind or around a picture.
Node* tile(Node* parent, const char* name, Vector2 size, engine::Color color) {
    Node* n = parent->AddChild(name);
    n->SetRectSize(size);
    auto* img = n->AddComponent<engine::Image>();
    img->SetSprite(Theme::Sprites().small);
    img->SetType(engine::Image::Type::sliced);
    img->SetColor(color);
    img->SetRaycastTarget(false);
    return n;
}

// "New" on the icon's top corner of a delivered collection until the player opens it.
void addNewMark(Node* card, MapButton* mb, Vector2 iconAt) {
    Node* mark = tile(card, "NewMark", {132, 54}, Palette::danger);
    mark->SetLocalPosition(iconAt + Vector2{-kIconSize / 2 + 40, kIconSize / 2 - 10});
    mark->SetLocalRotation(8);
    Node* text = Theme::MakeLabel(mark, "New", FontSizes::body * 0.8f, Palette::textLight, {124, 50},
                                  Fonts::bold);
    if (auto* t = text->GetComponent<engine::Text>()) t->SetShrinkToFit(true);
    mark->SetActive(false);
    mb->newObj = mark;
}

// One collection card: the icon at the left (a stack of pictures behind it once a level is done,
// a gold frame on the collection played last), the name, a progress bar with "done/all", the list
// button at the right, and while locked a veil with a lock and the stars it asks for.
Node* buildCard(Node* parent) {
    Node* card = Theme::MakePanel(parent, kCardSize);
    card->SetName("MapButton");
    auto* face = card->GetComponent<engine::Image>();
    auto* button = card->AddComponent<engine::Button>();
    if (face) button->SetTargetGraphic(face);
    card->AddComponent<ButtonClick>();
    auto* mb = card->AddComponent<MapButton>();
    engine::Ref<MapButton> self(mb);
    button->onClick.Add([self] { if (self) self->_click(); });
    mb->iconStyle = roundedIcon;

    const Vector2 iconAt{-kCardSize.x / 2 + 34 + kIconSize / 2, 0};
    Node* stack = card->AddChild("ImageStack");
    stack->SetLocalPosition(iconAt);
    for (float tilt : {-7.0f, 5.0f}) {
        Node* sheet = tile(stack, "Sheet", {kIconSize - 8, kIconSize - 8}, Palette::trackOff);
        sheet->SetLocalRotation(tilt);
        sheet->SetLocalPosition({tilt * 1.4f, 4});
    }
    mb->imageStackIcon = stack;
    Node* last = tile(card, "LastPlayed", {kIconSize + 16, kIconSize + 16}, Palette::gold);
    last->SetLocalPosition(iconAt);
    mb->lastObj = last;
    Node* icon = card->AddChild("Icon");
    icon->SetRectSize({kIconSize, kIconSize});
    icon->SetLocalPosition(iconAt);
    mb->mapIcon = icon->AddComponent<engine::RawImage>();
    mb->mapIcon->SetRaycastTarget(false);
    // "Play": a small badge on the icon's corner while the collection is open and not finished.
    Node* badge = card->AddChild("PlayBadge");
    badge->SetRectSize({64, 64});
    badge->SetLocalPosition(iconAt + Vector2{kIconSize / 2 - 14, -kIconSize / 2 + 14});
    auto* disc = badge->AddComponent<engine::Image>();
    disc->SetSprite(Theme::Sprites().disc);
    disc->SetColor(Palette::success);
    disc->SetRaycastTarget(false);
    Theme::MakeIcon(badge, EIcon::play, 28)->SetLocalPosition({3, 0});
    mb->rewardObj = badge;
    mb->tutorialTarget = badge;  // the hand points at "play"

    const float textLeft = iconAt.x + kIconSize / 2 + 36;
    const float listX = kCardSize.x / 2 - 40 - kListButton / 2;
    const float textRight = listX - kListButton / 2 - 24;
    const float textWidth = textRight - textLeft;
    mb->categoryText = label(card, "", FontSizes::heading * 0.8f, Palette::textDark, {textWidth, 80}, Fonts::bold);
    mb->categoryText->GetNode()->SetLocalPosition({textLeft + textWidth / 2, 44});
    mb->categoryText->SetWrap(false);  // a long name shrinks to one line
    mb->categoryText->SetShrinkToFit(true);

    const float barWidth = textWidth - 130;
    Node* bar = Theme::MakeProgressBar(card, {barWidth, 32});
    bar->SetLocalPosition({textLeft + barWidth / 2, -44});
    engine::Ref<Node> barRef(bar);
    mb->progessSlider = [barRef](float f) { if (barRef) Theme::SetProgress(barRef.get(), f); };
    mb->progressText = label(card, "", FontSizes::body * 0.9f, Palette::textMuted, {120, 60}, Fonts::bold,
                             engine::TextAlign::middleRight);
    mb->progressText->GetNode()->SetLocalPosition({textRight - 60, -44});

    Node* list = Theme::MakeIconButton(card, EIcon::grid, EButtonStyle::secondary, kListButton);
    list->SetName("LevelListButton");
    list->SetLocalPosition({listX, 0});
    list->AddComponent<ButtonClick>();
    if (auto* b = list->GetComponent<engine::Button>()) b->onClick.Add([self] { if (self) self->_openLevelList(); });
    mb->levelListBtn = list;

    Node* lock = card->AddChild("Lock");
    lock->SetRectSize(kCardSize);
    auto* veil = lock->AddComponent<engine::Image>();
    veil->SetSprite(Theme::Sprites().panel);
    veil->SetType(engine::Image::Type::sliced);
    veil->SetColor(engine::Color::Hex(0x2a1f63, 0.35f));
    veil->SetRaycastTarget(false);
    // The lock where the list button is, the stars it asks for where the progress is.
    Node* lockIcon = Theme::MakeIcon(lock, EIcon::lock, 72);
    lockIcon->SetLocalPosition({listX, 0});
    Theme::AddTextShadow(lockIcon, 4);
    Node* starIcon = Theme::MakeIcon(lock, EIcon::star, 60);
    starIcon->SetLocalPosition({textRight - 92, -44});
    mb->starText = label(lock, "", FontSizes::heading * 0.8f, Palette::textLight, {110, 70}, Fonts::bold);
    mb->starText->GetNode()->SetLocalPosition({textRight + 1, -44});
    Theme::AddTextShadow(mb->starText->GetNode());
    mb->lockObj = lock;
    addNewMark(card, mb, iconAt);
    return card;
}

// The unlock popup of a card: the collection's icon and name, and either "play" or the stars it
// asks for with a gem price.
NewMapPopup* buildNewMapPopup(Node* parent) {
    Node* root = parent->AddChild("NewMapPopup");
    root->SetRectSize(parent->RectSize());
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "", {860, 900});
    auto* popup = root->AddComponent<NewMapPopup>();
    popup->appearClip = SoundManager::Clip("popup");
    if (Node* ribbon = dialog->Find("Title")) {  // a ribbon made without a label: its text is ours
        Node* l = Theme::MakeLabel(ribbon, "", FontSizes::heading * 0.9f, Palette::textLight,
                                   {ribbon->RectSize().x - 40, 100}, Fonts::bold);
        l->GetComponent<engine::Text>()->SetShrinkToFit(true);  // a ribbon holds one line
        l->SetLocalPosition({0, 8});
        Theme::AddTextShadow(l, 4);
        popup->categoryText = l->GetComponent<engine::Text>();
    }

    Node* frame = tile(dialog, "IconFrame", {356, 356}, Palette::panelInset);
    frame->SetLocalPosition({0, 170});
    Node* icon = frame->AddChild("Icon");
    icon->SetRectSize({330, 330});
    popup->rawImage = icon->AddComponent<engine::RawImage>();
    popup->rawImage->SetRaycastTarget(false);

    popup->contentText = label(dialog, "", FontSizes::body, Palette::textDark, {760, 150}, Fonts::bold,
                               engine::TextAlign::middleCenter);
    popup->contentText->GetNode()->SetLocalPosition({0, -72});
    // The star and the stars asked for, in the gap the message leaves at the end of its first line.
    Node* stars = dialog->AddChild("StarsNeeded");
    stars->SetLocalPosition({kPopupStarGapX, -72 + 30});
    Theme::MakeIcon(stars, EIcon::star, 54)->SetLocalPosition({-38, 0});
    popup->starText = label(stars, "", FontSizes::body, Palette::primary, {90, 60}, Fonts::bold);
    popup->starText->GetNode()->SetLocalPosition({28, 0});
    popup->starGroup = stars;

    Node* buy = Theme::MakeButton(dialog, "", EButtonStyle::gold, {420, 136});
    buy->SetName("BuyButton");
    buy->SetLocalPosition({0, -300});
    Node* gem = Theme::MakeIcon(buy, EIcon::gem, 66);
    gem->SetLocalPosition({-85, 6});
    popup->priceText = label(buy, "", FontSizes::button, Palette::textDark, {150, 80}, Fonts::bold);
    popup->priceText->GetNode()->SetLocalPosition({40, 6});
    popup->buyBtn = buy->GetComponent<engine::Button>();
    Node* play = Theme::MakeButton(dialog, "Play", EButtonStyle::success, {420, 136});
    play->SetName("PlayButton");
    play->SetLocalPosition({0, -300});
    popup->playButton = play;
    engine::Ref<NewMapPopup> self(popup);
    auto bindTo = [self](Node* n, void (NewMapPopup::*fn)()) {
        n->AddComponent<ButtonClick>();
        if (auto* b = n->GetComponent<engine::Button>()) b->onClick.Add([self, fn] { if (self) (self.get()->*fn)(); });
    };
    bindTo(buy, &NewMapPopup::_unlock);
    bindTo(play, &NewMapPopup::_playNow);
    if (Node* close = dialog->Find("Close")) {
        bindTo(close, &NewMapPopup::_close);
        popup->closeBtn = close->GetComponent<engine::Button>();
    }
    engine::Ref<Node> rootRef(root);
    popup->closeEvt.Add([rootRef] { if (rootRef) rootRef->SetActive(false); });
    root->SetActive(false);
    return popup;
}

// The tutorial hand: a finger pointing up that taps what it points at; the map puts the node's origin,
// where the fingertip touches, on its target.
Node* buildTutorialHand(Node* parent) {
    Node* hand = parent->AddChild("HandClick");
    Node* finger = Theme::MakeIcon(hand, EIcon::hand, 130, Palette::textLight);
    // The glyph's fingertip is near its upper middle: moved so that the tip sits on the origin, it
    // bobs down from there and back.
    constexpr float kTipX = 18, kTipY = -52, kBob = 24;
    finger->SetLocalPosition({kTipX, kTipY});
    Theme::AddTextShadow(finger, 5);
    Motion::Bob(finger, kTipY, kTipY - kBob, 0.45f);
    hand->SetActive(false);
    return hand;
}

// A counter of the top bar following one of the wallet's amounts.
// The three counters side by side left of the settings button. A counter's icon reaches 22 units
// past its pill's left end, so each takes kCounterWidth + 22 and they keep kCounterGap between them.
constexpr float kCounterWidth = 260, kCounterIconOverhang = 22, kCounterGap = 22, kBarLeft = -520;
constexpr float counterX(int index) {
    return kBarLeft + kCounterIconOverhang + kCounterWidth / 2 +
           static_cast<float>(index) * (kCounterWidth + kCounterIconOverhang + kCounterGap);
}

template <class Counter>
Node* topBarCounter(Node* bar, EIcon icon, float x) {
    Node* counter = Theme::MakeCounter(bar, icon, "0", kCounterWidth);
    counter->SetLocalPosition({x, 0});
    auto* c = counter->AddComponent<Counter>();
    c->valueText = counter->Find("Value")->GetComponent<engine::Text>();
    c->icon = counter->Find("Icon");
    return counter;
}

}  // namespace

MapUI* BuildMapScreen(Node* canvas) {
    Node* screen = canvas->AddChild("MapScreen");
    engine::Anchor::Stretch(screen);
    auto* ui = screen->AddComponent<MapUI>();
    Node* panel = screen->AddChild("Panel");
    engine::Anchor::Stretch(panel);
    ui->panel = panel;

    Node* title = Theme::MakeTitle(panel, "Mosivo");
    engine::Anchor::Pin(title, {0.5f, 1})->Set({0.5f, 1}, {0.5f, 1}, {-400, -330}, {400, -190});

    engine::Ref<MapUI> mapRef(ui);
    DailyPanels daily = BuildDailyPanels(panel, [mapRef](float wait) { if (mapRef) mapRef->PopNext(wait); });
    engine::Ref<DailyPuzzleRewarding> calendar(daily.calendar);
    engine::Ref<DailyChallenge> challenge(daily.challenge);
    engine::Ref<DailyPuzzles> puzzles(daily.puzzles);
    if (daily.calendar) ui->daily.dailyPuzzlePass = [calendar] { if (calendar) calendar->Pass(); };
    if (daily.challenge) ui->daily.dailyChallengePass = [challenge] { if (challenge) challenge->Pass(); };
    if (daily.puzzles) {
        ui->daily.dailyPuzzleFree2Play = [puzzles] { return puzzles && puzzles->free2Play(); };
        ui->daily.dailyPuzzleOnTutorial = [puzzles](Node* hand) { if (puzzles) puzzles->OnTutorial(hand); };
    }

    Node* bar = panel->AddChild("TopBar");
    bar->SetRectSize({1080, 120});
    engine::Anchor::Pin(bar, {0.5f, 1})->Set({0.5f, 1}, {0.5f, 1}, {-540, -150}, {540, -30});
    topBarCounter<StarUI>(bar, EIcon::star, counterX(0));
    Node* coins = topBarCounter<CoinUI>(bar, EIcon::coin, counterX(1));
    coins->SetName("Coins");
    coins->GetComponent<CoinUI>()->sfxClip = SoundManager::Clip("coin");
    coins->GetComponent<CoinUI>()->avaiableAdsObj = MakeAdBadge(coins, {80, 50});
    MakeShopDoor(coins);
    Node* gems = topBarCounter<GemUI>(bar, EIcon::gem, counterX(2));  // its end stays 20 units clear of the settings button
    gems->SetName("Gems");
    gems->GetComponent<GemUI>()->sfxClip = SoundManager::Clip("gem");
    gems->GetComponent<GemUI>()->avaiableAdsObj = MakeAdBadge(gems, {80, 50});
    Node* settings = Theme::MakeIconButton(bar, EIcon::settings, EButtonStyle::light, 110);
    settings->SetName("Settings");
    settings->SetLocalPosition({445, 0});
    settings->AddComponent<ButtonClick>();

    // The scrolling list of cards between the title and the bottom of the screen: the collections
    // still to finish, then under a header the finished ones.
    Node* viewport = panel->AddChild("List");
    engine::Anchor::Stretch(viewport, 0, kListBottom, 0, kListTop);
    auto* hitArea = viewport->AddComponent<engine::Image>();
    hitArea->SetColor({1, 1, 1, 0});
    viewport->AddComponent<engine::RectMask>();
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    Node* content = viewport->AddChild("Content");
    content->SetPivot({0.5f, 1});  // placed by the scroller, not anchored: it moves under the finger
    scroll->SetContent(content);
    ui->scroll = scroll;
    ui->scrollContent = content;
    ui->topCard = BuildOwnPuzzlesCard(content)->GetNode();
    ui->unfinishedMapContent = content->AddChild("Unfinished");
    ui->finishedMapContent = content->AddChild("Finished");
    Node* header = Theme::MakeLabel(content, "Completed", FontSizes::heading, Palette::textLight, {900, 90}, Fonts::bold);
    Theme::AddTextShadow(header);
    ui->finishedHeader = header;
    ui->originMapButton = engine::Prefab("MapButton", [](Node* parent) { return buildCard(parent); });
    // Cards are full size around the middle of the list and shrink a little towards its ends.
    ui->centerY = 0.01f * (kListBottom - kListTop) / 2;
    ui->EffectRange = 9;
    ui->scaleAC = std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0, 1, 0, 0}, {0.45f, 1, 0, 0}, {1, 0.9f, -0.3f, 0}});
    ui->handClick = buildTutorialHand(panel);

    ui->newMapPopup = buildNewMapPopup(screen);

    // The opening curtain: the background and the name over everything until the cards are ready.
    Node* curtain = screen->AddChild("Curtain");
    engine::Anchor::Stretch(curtain);
    Theme::MakeBackground(curtain);
    Node* name = Theme::MakeTitle(curtain, "Mosivo", FontSizes::title * 1.3f);
    name->SetLocalPosition({0, 120});
    // Room for a second line where a language needs it; one line sits where it always did.
    Node* sub = Theme::MakeLabel(curtain, "Picture puzzles, one piece at a time", FontSizes::body, Palette::textLight,
                                 {1000, 140});
    sub->SetLocalPosition({0, -10});
    auto* cg = curtain->AddComponent<engine::CanvasGroup>();
    auto* curtainHit = curtain->AddComponent<engine::Image>();
    curtainHit->SetColor({1, 1, 1, 0});
    ui->loadingCG = cg;
    curtain->SetActive(false);

    BuildSettingsDialog(canvas, settings);
    return ui;
}

Node* BuildSettingsDialog(Node* canvas, Node* opener) {
    Node* root = canvas->AddChild("SettingsPanel");
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    // Rows kRowStep apart from the top: sound, music, vibration, the language, then the comfort rows.
    constexpr float kRowWidth = 920, kRowStep = 135, kFirstRowY = 560;
    constexpr float kComfortRowsY = kFirstRowY - 4 * kRowStep;  // the row above them is the language's
    Node* dialog = Theme::MakeDialog(root, "Settings", {1000, 1440});
    struct Row {
        EIcon icon;
        const char* label;
        ESetting setting;
        float y;
    } rows[] = {{EIcon::sound, "Sound", ESetting::sfx, kFirstRowY},
                {EIcon::music, "Music", ESetting::music, kFirstRowY - kRowStep},
                {EIcon::vibration, "Vibration", ESetting::vibration, kFirstRowY - 2 * kRowStep}};
    for (const Row& r : rows) {
        engine::Toggle* toggle = Theme::MakeSettingRow(dialog, r.icon, r.label, kRowWidth);
        toggle->GetNode()->Parent()->SetLocalPosition({0, r.y});
        auto* setting = toggle->GetNode()->AddComponent<SettingToggle>();
        setting->eSetting = r.setting;
        setting->toggle = toggle;
        // "On" / "Off" just left of the switch.
        Node* status = Theme::MakeLabel(toggle->GetNode()->Parent(), "", FontSizes::small, Palette::textMuted,
                                        {Theme::kSettingStateWidth, 60}, Fonts::bold, engine::TextAlign::middleRight);
        float switchLeft = toggle->GetNode()->LocalPosition().x - toggle->GetNode()->RectSize().x * 0.5f;
        status->SetLocalPosition({switchLeft - 20 - Theme::kSettingStateWidth * 0.5f, 0});
        setting->statusText = status->GetComponent<engine::Text>();
        toggle->GetNode()->AddComponent<ButtonClick>();
    }
    BuildLanguageRow(dialog, kFirstRowY - 3 * kRowStep, root, kRowWidth);
    AddComfortRows(dialog, kComfortRowsY, kRowStep, kRowWidth);
    Node* done = Theme::MakeButton(dialog, "Done", EButtonStyle::success, Metrics::smallButton);
    done->SetLocalPosition({0, -520});
    done->AddComponent<ButtonClick>();
    Node* version = Theme::MakeLabel(dialog, "", FontSizes::small, Palette::textMuted, {600, 50});
    version->GetComponent<engine::Text>()->SetPattern("Version {0}", {engine::i18n::Arg::Verbatim(MOSIVO_VERSION)});
    version->SetLocalPosition({0, -610});
    engine::Ref<Node> rootRef(root);
    auto hide = [rootRef] { if (rootRef) rootRef->SetActive(false); };
    if (auto* b = done->GetComponent<engine::Button>()) b->onClick.Add(hide);
    if (Node* close = dialog->Find("Close")) {
        close->AddComponent<ButtonClick>();
        if (auto* b = close->GetComponent<engine::Button>()) b->onClick.Add(hide);
    }
    if (opener)
        if (auto* b = opener->GetComponent<engine::Button>())
            b->onClick.Add([rootRef] { if (rootRef) rootRef->SetActive(true); });
    root->SetActive(false);
    return root;
}

}  // namespace scenes
