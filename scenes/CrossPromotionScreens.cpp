/*
 * Builds the screens that advertise another app and connects them to one CrossPromotionManager.
 * Two full-screen video panels, for the start and for the end of a level, come from the same
 * helper, and a picture banner hangs under the settings dialog. All three start hidden, and a tap
 * on the video, on "Play now" or on the banner goes to the manager's clickCrossPromotionGame. The
 * last function ties the manager to the settings opener, the finish row and the state of the
 * board, skipping whichever of these nodes is null.
 */
#include "scenes/CrossPromotionScreens.h"

#include <functional>

#include "board/SlotGenerator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/TextMeasure.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "progress/ButtonClick.h"
#include "scenes/Theme.h"
#include "screens/OptionButtonsPanel.h"
#include "services/CrossPromotionManager.h"

namespace scenes {

using engine::Node;
using Quarvel::CrossPromotion::CrossPromotionManager;

namespace {

// Promotional videos are mostly 16:9; others fit inside the same box.
constexpr engine::Vector2 kCard{960, 940}, kVideoBox{880, 495};
// The tile behind the icon is 24 larger, which leaves a border of 12 on each side.
constexpr float kIconSize = 150;

// The node needs its Button before this call: without one the handler is dropped silently. That is
// why the video surface and the settings banner add theirs first.
void onClick(Node* n, std::function<void()> fn) {
    n->AddComponent<ButtonClick>();
    if (auto* b = n->GetComponent<engine::Button>()) b->onClick.Add(std::move(fn));
}

// The promoted app's icon (the image) on a light tile (its parent, shown and hidden with the icon).
engine::Image* iconTile(Node* parent, engine::Vector2 at) {
    Node* tile = Theme::MakePanel(parent, {kIconSize + 24, kIconSize + 24}, Palette::panelInset);
    tile->SetName("AppIcon");
    tile->SetLocalPosition(at);
    Node* icon = tile->AddChild("Icon");
    icon->SetRectSize({kIconSize, kIconSize});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetColor({1, 1, 1, 1});
    // The icon is for show only and must not catch the pointer.
    image->SetRaycastTarget(false);
    return image;
}

// A full-screen panel with the video in a card; the player's node is the panel's direct child.
engine::VideoPlayer* videoPanel(Node* canvas, const char* name, CrossPromotionManager* manager,
                                void (CrossPromotionManager::*close)(), engine::Ref<engine::Image>& icon) {
    // The panel covers the whole canvas, and its dimmer goes in first so that the card, the video
    // and the close button lie above it.
    Node* panel = canvas->AddChild(name);
    panel->SetRectSize(canvas->RectSize());
    engine::Anchor::Stretch(panel);
    Theme::MakeDimmer(panel);
    Node* card = Theme::MakePanel(panel, kCard);
    card->SetName("Card");
    Node* title = Theme::MakeLabel(card, "You may also like", FontSizes::heading, Palette::textDark, {820, 100},
                                   Fonts::bold);
    title->SetLocalPosition({0, kCard.y / 2 - 85});
    title->GetComponent<engine::Text>()->SetShrinkToFit(true);

    // A dark backing 10 units larger than the video box on every side. It is added before the
    // video at the same centre, so it shows as a frame, and as a plain ground where a video does
    // not fill the box.
    Node* screen = Theme::MakePanel(panel, {kVideoBox.x + 20, kVideoBox.y + 20}, Palette::textDark);
    screen->SetName("Screen");
    screen->SetLocalPosition({0, 60});
    Node* surface = panel->AddChild("Video");
    surface->SetRectSize(kVideoBox);
    surface->SetLocalPosition({0, 60});
    auto* raw = surface->AddComponent<engine::RawImage>();
    raw->SetColor({1, 1, 1, 1});
    auto* player = surface->AddComponent<engine::VideoPlayer>();
    player->target = raw;
    player->audioSource = surface->AddComponent<engine::AudioSource>();
    // The video is limited to the size of the box it is shown in.
    player->maxWidth = static_cast<int>(kVideoBox.x);
    player->maxHeight = static_cast<int>(kVideoBox.y);
    engine::Ref<CrossPromotionManager> self(manager);
    surface->AddComponent<engine::Button>();
    onClick(surface, [self] { if (self) self->clickCrossPromotionGame(); });

    // Handed back through the reference parameter, since the return value is already taken by the
    // player. It lands in the manager's iconStart or iconEndGame.
    icon = iconTile(card, {-300, -kCard.y / 2 + 130});
    Node* get = Theme::MakeButton(card, "Play now", EButtonStyle::success, {460, 140});
    get->SetName("PlayNow");
    get->SetLocalPosition({110, -kCard.y / 2 + 130});
    onClick(get, [self] { if (self) self->clickCrossPromotionGame(); });

    Node* x = Theme::MakeIconButton(panel, EIcon::close, EButtonStyle::danger, 110);
    x->SetName("Close");
    x->SetLocalPosition({kCard.x / 2 - 40, kCard.y / 2 - 40});
    // The close method comes in as a member pointer, which lets one builder serve both panels
    // although each closes through its own method.
    onClick(x, [self, close] { if (self) (self.get()->*close)(); });
    panel->SetActive(false);
    return player;
}

// The banner card under the settings dialog: the picture fills it; a tap opens the store link.
engine::Image* settingsBanner(Node* settingsPanel, CrossPromotionManager* manager) {
    Node* banner = settingsPanel->AddChild("CrossPromotionBanner");
    banner->SetRectSize({860, 290});
    // The centre is at -565; with half the height of 290 added, the banner's top edge lies at
    // -420.
    banner->SetLocalPosition({0, -380 - 40 - 145});
    auto* image = banner->AddComponent<engine::Image>();
    image->SetColor({1, 1, 1, 1});
    // The tag ends where the English "Ad" ends; a longer word in another language reaches left.
    constexpr float kTagSize = FontSizes::small * 0.8f, kTagWidth = 220;
    // If "Ad" measures 40 wide, the right edge is 430 - 45 + 20 = 405 and the label's centre 405 -
    // 110 = 295. Measuring the text keeps this edge right when the font or the size changes.
    const float tagRight = 860 / 2 - 45 + engine::TextMeasure::LineWidth(Fonts::bold, kTagSize, "Ad") * 0.5f;
    Node* tag = Theme::MakeLabel(banner, "Ad", kTagSize, Palette::textLight, {kTagWidth, 44}, Fonts::bold,
                                 engine::TextAlign::middleRight);
    tag->SetLocalPosition({tagRight - kTagWidth * 0.5f, 290 / 2 - 28});
    Theme::AddTextShadow(tag, 3);
    banner->AddComponent<engine::Button>();
    engine::Ref<CrossPromotionManager> self(manager);
    onClick(banner, [self] { if (self) self->clickCrossPromotionGame(); });
    banner->SetActive(false);
    return image;
}

template <class T>
void eachBelow(Node* node, const std::function<void(T*)>& fn) {
    // Visits the node itself first, then its children depth first. The type has to be named at
    // each call, because it cannot be deduced from a lambda.
    for (T* c : node->GetComponents<T>()) fn(c);
    for (const auto& child : node->Children()) eachBelow<T>(child.get(), fn);
}

}  // namespace

CrossPromotionManager* BuildCrossPromotion(Node* canvas, Node* settingsPanel, Node* settingsOpener, Node* levelScreen) {
    Node* root = canvas->AddChild("CrossPromotionManager");
    auto* manager = root->AddComponent<CrossPromotionManager>();
    manager->videoPlayer = videoPanel(canvas, "VideoStart", manager, &CrossPromotionManager::_PressedCloseVideoMain,
                                      manager->iconStart);
    manager->videoPlayerEndGame = videoPanel(canvas, "VideoEndGame", manager,
                                             &CrossPromotionManager::_PressedCloseVideoEndGame, manager->iconEndGame);
    engine::Ref<CrossPromotionManager> self(manager);
    if (settingsPanel) manager->sprBannerSetting = settingsBanner(settingsPanel, manager);
    if (settingsOpener)
        if (auto* b = settingsOpener->GetComponent<engine::Button>())
            b->onClick.Add([self] { if (self) self->_ShowBannerInSettings(); });
    if (levelScreen) {
        engine::Ref<Node> level(levelScreen);
        eachBelow<OptionButtonsPanel>(levelScreen, [&](OptionButtonsPanel* row) {
            // The row is recognised by its node name alone. If "FinishRow" is renamed, the end
            // video stops coming without any error.
            if (row->GetNode()->Name() == "FinishRow") row->adsOpenEvt.Add([self] { if (self) self->_ShowVideoEndGame(); });
        });
        // The start video may still come while no level has been opened.
        manager->startStillOpen = [level] {
            // The board is looked up at each question, not kept. If the level screen is gone or
            // has no board, the answer is no, and so it is while a level is being played or its
            // panel is on screen.
            auto* board = level ? level->GetComponent<SlotGenerator>() : nullptr;
            return board && !board->playing && !(board->panel && board->panel->ActiveInHierarchy());
        };
    }
    return manager;
}

}  // namespace scenes
