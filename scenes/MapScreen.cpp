#include "scenes/MapScreen.h"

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
#include "rewards/CoinUI.h"
#include "rewards/GemUI.h"
#include "screens/StarUI.h"
#include "scenes/DailyPanels.h"
#include "scenes/RewardScreens.h"
#include "scenes/Theme.h"
#include "screens/LevelUI.h"
#include "screens/MapUI.h"

namespace scenes {

using engine::Node;
using engine::Vector2;

namespace {

constexpr Vector2 kCardSize{940, 240};
constexpr float kIconSize = 196;

engine::Text* label(Node* parent, const std::string& text, float size, engine::Color color, Vector2 rect,
                    const char* font = Fonts::regular, engine::TextAlign align = engine::TextAlign::middleLeft) {
    return Theme::MakeLabel(parent, text, size, color, rect, font, align)->GetComponent<engine::Text>();
}

// One collection card: icon at the left, the name, a progress bar with "done/all", and while locked a
// veil with a lock and the stars it asks for.
Node* buildCard(Node* parent) {
    Node* card = Theme::MakePanel(parent, kCardSize);
    card->SetName("MapButton");
    auto* face = card->GetComponent<engine::Image>();
    auto* button = card->AddComponent<engine::Button>();
    if (face) button->SetTargetGraphic(face);
    card->AddComponent<ButtonClick>();
    auto* mb = card->AddComponent<MapButton>();
    mb->button = button;

    Node* iconFrame = Theme::MakePanel(card, {kIconSize + 12, kIconSize + 12}, Palette::panelInset);
    iconFrame->SetLocalPosition({-kCardSize.x / 2 + 30 + kIconSize / 2, 0});
    Node* icon = iconFrame->AddChild("Icon");
    icon->SetRectSize({kIconSize, kIconSize});
    mb->mapIcon = icon->AddComponent<engine::RawImage>();

    float textLeft = -kCardSize.x / 2 + 60 + kIconSize;
    float textWidth = kCardSize.x - kIconSize - 100;
    mb->categoryText = label(card, "", FontSizes::heading * 0.85f, Palette::textDark, {textWidth, 80}, Fonts::bold);
    mb->categoryText->GetNode()->SetLocalPosition({textLeft + textWidth / 2, 46});

    Node* bar = Theme::MakeProgressBar(card, {textWidth - 170, 34});
    bar->SetLocalPosition({textLeft + (textWidth - 170) / 2, -44});
    engine::Ref<Node> barRef(bar);
    mb->showProgress = [barRef](float f) { if (barRef) Theme::SetProgress(barRef.get(), f); };
    mb->progressText = label(card, "", FontSizes::body, Palette::textMuted, {150, 60}, Fonts::bold,
                             engine::TextAlign::middleRight);
    mb->progressText->GetNode()->SetLocalPosition({kCardSize.x / 2 - 30 - 75, -44});

    Node* reward = Theme::MakeIcon(card, EIcon::play, 56, Palette::success);
    reward->SetLocalPosition({kCardSize.x / 2 - 56, 56});
    mb->rewardObj = reward;

    Node* lock = card->AddChild("Lock");
    lock->SetRectSize(kCardSize);
    auto* veil = lock->AddComponent<engine::Image>();
    veil->SetSprite(Theme::Sprites().panel);
    veil->SetType(engine::Image::Type::sliced);
    veil->SetColor(engine::Color::Hex(0x2a1f63, 0.35f));
    veil->SetRaycastTarget(false);
    // The lock and the stars it asks for sit where an open card shows its progress.
    Node* lockIcon = Theme::MakeIcon(lock, EIcon::lock, 64);
    lockIcon->SetLocalPosition({kCardSize.x / 2 - 60, 50});
    Node* starIcon = Theme::MakeIcon(lock, EIcon::star, 60);
    starIcon->SetLocalPosition({kCardSize.x / 2 - 190, -44});
    mb->starText = label(lock, "", FontSizes::heading * 0.85f, Palette::textLight, {120, 70}, Fonts::bold);
    mb->starText->GetNode()->SetLocalPosition({kCardSize.x / 2 - 90, -44});
    Theme::AddTextShadow(mb->starText->GetNode());
    mb->lockObj = lock;
    return card;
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

    BuildDailyPanels(panel, [](float) {});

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

    // The scrolling list of cards between the title and the bottom of the screen.
    Node* viewport = panel->AddChild("List");
    engine::Anchor::Stretch(viewport, 0, kDailyDockHeight + 10, 0, 350);
    auto* hitArea = viewport->AddComponent<engine::Image>();
    hitArea->SetColor({1, 1, 1, 0});
    viewport->AddComponent<engine::RectMask>();
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    Node* content = viewport->AddChild("Content");
    content->SetPivot({0.5f, 1});  // placed by the scroller, not anchored: it moves under the finger
    scroll->SetContent(content);
    ui->scroll = scroll;
    ui->unfinishedMapContent = content;
    ui->finishedMapContent = content;
    Node* header = Theme::MakeLabel(content, "Completed", FontSizes::heading, Palette::textLight, {900, 90}, Fonts::bold);
    Theme::AddTextShadow(header);
    ui->finishedHeader = header;
    ui->mapButtonPrefab = engine::Prefab("MapButton", [](Node* parent) { return buildCard(parent); });

    engine::Text* message = label(panel, "", FontSizes::body, Palette::textLight, {1000, 80}, Fonts::bold,
                                  engine::TextAlign::middleCenter);
    engine::Anchor::Pin(message->GetNode(), {0.5f, 0})->Set({0.5f, 0}, {0.5f, 0}, {-500, 60}, {500, 140});
    Theme::AddTextShadow(message->GetNode());
    ui->messageText = message;

    // The opening curtain: the background and the name over everything until the cards are ready.
    Node* curtain = screen->AddChild("Curtain");
    engine::Anchor::Stretch(curtain);
    Theme::MakeBackground(curtain);
    Node* name = Theme::MakeTitle(curtain, "Mosivo", FontSizes::title * 1.3f);
    name->SetLocalPosition({0, 120});
    Node* sub = Theme::MakeLabel(curtain, "Picture puzzles, one piece at a time", FontSizes::body, Palette::textLight,
                                 {1000, 80});
    sub->SetLocalPosition({0, -10});
    auto* cg = curtain->AddComponent<engine::CanvasGroup>();
    auto* curtainHit = curtain->AddComponent<engine::Image>();
    curtainHit->SetColor({1, 1, 1, 0});
    ui->loadingCG = cg;
    curtain->SetActive(false);

    BuildSettingsDialog(canvas, settings);
    return ui;
}

namespace {

Node* buildLevelButton(Node* parent) {
    Node* n = Theme::MakePanel(parent, {200, 200});
    n->SetName("LevelButton");
    auto* lb = n->AddComponent<LevelButton>();
    auto* button = n->AddComponent<engine::Button>();
    if (auto* face = n->GetComponent<engine::Image>()) button->SetTargetGraphic(face);
    n->AddComponent<ButtonClick>();
    lb->button = button;
    lb->numberText = label(n, "", FontSizes::heading, Palette::textDark, {180, 100}, Fonts::bold,
                           engine::TextAlign::middleCenter);
    lb->numberText->GetNode()->SetLocalPosition({0, 14});
    Node* passed = Theme::MakeIcon(n, EIcon::star, 54);
    passed->SetLocalPosition({0, -58});
    lb->passedObj = passed;
    Node* current = Theme::MakeIcon(n, EIcon::play, 46, Palette::success);
    current->SetLocalPosition({0, -58});
    lb->currentObj = current;
    Node* lock = Theme::MakeIcon(n, EIcon::lock, 50, Palette::textMuted);
    lock->SetLocalPosition({0, -58});
    lb->lockObj = lock;
    return n;
}

}  // namespace

LevelUI* BuildLevelList(Node* canvas) {
    Node* screen = canvas->AddChild("LevelList");
    engine::Anchor::Stretch(screen);
    auto* ui = screen->AddComponent<LevelUI>();
    Node* panel = screen->AddChild("Panel");
    engine::Anchor::Stretch(panel);
    Theme::MakeBackground(panel);
    ui->panel = panel;
    panel->SetActive(false);

    engine::Text* title = label(panel, "", FontSizes::heading * 1.2f, Palette::textLight, {800, 120}, Fonts::bold,
                                engine::TextAlign::middleCenter);
    engine::Anchor::Pin(title->GetNode(), {0.5f, 1})->Set({0.5f, 1}, {0.5f, 1}, {-400, -200}, {400, -80});
    Theme::AddTextShadow(title->GetNode());
    ui->titleText = title;

    Node* back = Theme::MakeIconButton(panel, EIcon::back, EButtonStyle::light, 120);
    engine::Anchor::Pin(back, {0, 1})->Set({0, 1}, {0, 1}, {40, -200}, {160, -80});
    back->AddComponent<ButtonClick>();
    engine::Ref<LevelUI> self(ui);
    if (auto* b = back->GetComponent<engine::Button>()) b->onClick.Add([self] { if (self) self->_Close(); });

    Node* content = panel->AddChild("Levels");
    content->SetRectSize({920, 1200});
    engine::Anchor::Pin(content, {0.5f, 1})->Set({0.5f, 1}, {0.5f, 1}, {-460, -1440}, {460, -240});
    ui->content = content;
    ui->levelButtonPrefab = engine::Prefab("LevelButton", [](Node* parent) { return buildLevelButton(parent); });

    engine::Text* message = label(panel, "", FontSizes::body, Palette::textLight, {1000, 80}, Fonts::bold,
                                  engine::TextAlign::middleCenter);
    engine::Anchor::Pin(message->GetNode(), {0.5f, 0})->Set({0.5f, 0}, {0.5f, 0}, {-500, 80}, {500, 160});
    ui->messageText = message;
    return ui;
}

Node* BuildSettingsDialog(Node* canvas, Node* opener) {
    Node* root = canvas->AddChild("SettingsPanel");
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);
    Node* dialog = Theme::MakeDialog(root, "Settings", {880, 760});
    struct Row {
        EIcon icon;
        const char* label;
        ESetting setting;
        float y;
    } rows[] = {{EIcon::sound, "Sound", ESetting::sfx, 170},
                {EIcon::music, "Music", ESetting::music, 30},
                {EIcon::vibration, "Vibration", ESetting::vibration, -110}};
    for (const Row& r : rows) {
        engine::Toggle* toggle = Theme::MakeSettingRow(dialog, r.icon, r.label, 720);
        toggle->GetNode()->Parent()->SetLocalPosition({0, r.y});
        auto* setting = toggle->GetNode()->AddComponent<SettingToggle>();
        setting->eSetting = r.setting;
        setting->toggle = toggle;
        // "On" / "Off" just left of the switch.
        Node* status = Theme::MakeLabel(toggle->GetNode()->Parent(), "", FontSizes::small, Palette::textMuted,
                                        {100, 60}, Fonts::bold, engine::TextAlign::middleRight);
        float switchLeft = toggle->GetNode()->LocalPosition().x - toggle->GetNode()->RectSize().x * 0.5f;
        status->SetLocalPosition({switchLeft - 20 - 50, 0});
        setting->statusText = status->GetComponent<engine::Text>();
        toggle->GetNode()->AddComponent<ButtonClick>();
    }
    Node* done = Theme::MakeButton(dialog, "Done", EButtonStyle::success, Metrics::smallButton);
    done->SetLocalPosition({0, -270});
    done->AddComponent<ButtonClick>();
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
