/*
 * Decides when the promotion's videos, banner and icons appear, and shows or hides their nodes.
 * ShowVideo111, _ShowVideoEndGame and _ShowBannerInSettings test the conditions, then hand over to
 * ShowVideo, ShowVideoEndGame and ShowBanner, which do not test stars or switches. A video goes
 * through play, which opens the panel and asks the controller for the file; a failed download or a
 * player error closes the panel again. Addresses, pictures and switches are read from the
 * controller at each showing, so nothing is copied here.
 */
#include "services/CrossPromotionManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/resources/Sprite.h"
#include "progress/DataManager.h"
#include "progress/SoundManager.h"
#include "services/BridgeController.h"
#include "services/CrossPromotionController.h"

namespace Quarvel::CrossPromotion {
namespace {

engine::Ref<CrossPromotionManager>& current() {
    static engine::Ref<CrossPromotionManager> ref;
    return ref;
}

CrossPromotionController* controller() { return CrossPromotionController::instance(); }

// Without a DataManager the answer is no, so no video is offered before progress can be read.
bool enoughStars() {
    DataManager* dm = DataManager::instance();
    return dm && dm->star() >= CrossPromotionManager::kStarsForVideo;
}

// EnableCrossPromotion is not stored, so this stays false in each run until SetUrl has turned it
// on, even when the stored switches are on.
bool promotionOn() {
    auto* c = controller();
    return c && c->EnableCrossPromotion;
}

// Both arguments must be non-null; ShowBanner and ShowIcon test them first. A picture of 200 by
// 100 gives the rectangle 0, 0, 200, 100.
void showPicture(engine::Image* image, const std::shared_ptr<engine::Texture>& picture) {
    // The whole picture, pivot at its centre.
    image->SetSprite(std::make_shared<engine::Sprite>(
        picture, engine::RectF{0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())}));
    image->SetPreserveAspect(true);
    image->GetNode()->SetActive(true);
}

}  // namespace

CrossPromotionManager* CrossPromotionManager::instance() { return current().get(); }

void CrossPromotionManager::Awake() {
    // A second manager removes its node and leaves the first in the holder; OnDestroy clears the
    // holder only for its owner.
    if (current() && current().get() != this) {
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
}

void CrossPromotionManager::OnDestroy() {
    if (current().get() == this) current().reset();
}

void CrossPromotionManager::Start() {
    // Both panels are closed before the first check, so whatever state the scene was saved in, a
    // video shows only when a check opens it.
    hide(videoPlayer);
    hide(videoPlayerEndGame);
    // A video that cannot be played closes its panel (the player has logged why); a kept file that
    // is at fault leaves the cache rather than failing again at every showing.
    for (auto* player : {videoPlayer.get(), videoPlayerEndGame.get()}) {
        if (!player) continue;
        engine::Ref<engine::VideoPlayer> p(player);
        player->errorReceived.Add([p](const std::string&) {
            // Only a fault of the file itself drops it from the cache. After other errors the file
            // is kept and can be tried at the next showing.
            if (p && p->FileRefused())
                if (auto* c = controller()) c->DropCachedVideo(p->File());
            hide(p);
        });
    }
    // When settings have not arrived yet, promotionOn() is false: this call leaves the panel
    // hidden and startChecked_ unset, which lets the listener below try again.
    ShowVideo111();
    // This run's settings may come after the scene has started: the start video's check runs again
    // then, as long as the player has not moved on from the home screen.
    if (auto* c = controller()) {
        engine::Ref<CrossPromotionManager> self(this);
        c->configuredEvt.Add([self] {
            // Settings can arrive more than once, and startChecked_ stops a repeat from reopening
            // the video. An unset startStillOpen means no late start.
            if (self && !self->startChecked_ && self->startStillOpen && self->startStillOpen()) self->ShowVideo111();
        });
    }
}

void CrossPromotionManager::Update() {
    auto* c = controller();
    if (!c || !c->appIcon) return;
    const std::pair<const engine::Ref<engine::VideoPlayer>*, engine::Image*> pairs[] = {
        {&videoPlayer, iconStart.get()}, {&videoPlayerEndGame, iconEndGame.get()}};
    for (const auto& [player, icon] : pairs) {
        engine::Node* tile = icon ? icon->GetNode()->Parent() : nullptr;
        // The icon can arrive after its video has opened, when ShowIcon has already hidden the
        // tile. Showing it makes the tile active, so this test then stops further calls.
        if (tile && !tile->ActiveSelf() && VideoShown(*player)) ShowIcon(icon);
    }
}

engine::Node* CrossPromotionManager::PanelOf(const engine::Ref<engine::VideoPlayer>& player) {
    return player ? player->GetNode()->Parent() : nullptr;
}

// Looks at the panel's own flag, not at its ancestors: a panel opened under a hidden parent still
// counts as shown.
bool CrossPromotionManager::VideoShown(const engine::Ref<engine::VideoPlayer>& player) const {
    engine::Node* panel = PanelOf(player);
    return panel && panel->ActiveSelf();
}

void CrossPromotionManager::hide(const engine::Ref<engine::VideoPlayer>& player) {
    if (engine::Node* panel = PanelOf(player)) panel->SetActive(false);
}

void CrossPromotionManager::ShowVideo111() {
    // Returning here leaves startChecked_ unset, so a later arrival of settings checks the stars
    // again.
    if (!enoughStars()) return;
    if (!promotionOn()) {
        hide(videoPlayer);
        return;
    }
    // Set before the switch is read: a start video that is switched off also counts as checked.
    startChecked_ = true;
    engine::Log::Info(std::string("EnableVideoOnStart ") + (CrossPromotionController::EnableVideoOnStart() ? "1" : "0"));
    if (CrossPromotionController::EnableVideoOnStart()) ShowVideo();
}

void CrossPromotionManager::play(const engine::Ref<engine::VideoPlayer>& player, const std::string& url) {
    engine::Node* panel = PanelOf(player);
    if (!panel) return;
    // A build that plays no video (the browser) leaves the panel hidden.
    if (url.empty() || !engine::VideoStream::Available()) {
        engine::Log::Info("No Video");
        panel->SetActive(false);
        return;
    }
    engine::Log::Info("Video");
    // Opened before GetVideo is called, because a cached file calls back at once and the callback
    // plays only when the player is active in the hierarchy.
    panel->SetActive(true);
    player->playSound = SoundManager::sfx();
    engine::Ref<engine::VideoPlayer> p(player);
    // Used without a null check, so callers must have made sure that there is a controller, as
    // ShowVideo and ShowVideoEndGame do.
    controller()->GetVideo(
        url,
        [p](const std::filesystem::path& file) {
            // A download may end after the panel was closed. The file then stays cached for the
            // next showing but does not start playing.
            if (p && p->GetNode()->ActiveInHierarchy()) p->Play(file);
        },
        [p] { hide(p); });
}

void CrossPromotionManager::ShowVideo() {
    if (!controller()) return hide(videoPlayer);
    ShowIcon(iconStart.get());
    play(videoPlayer, controller()->videoURL);
}

void CrossPromotionManager::_ShowVideoEndGame() {
    // A video already on screen is left alone, so a repeated call does not start it over.
    if (!enoughStars() || VideoShown(videoPlayerEndGame)) return;
    if (!promotionOn()) {
        hide(videoPlayerEndGame);
        return;
    }
    if (CrossPromotionController::EnableVideoOnEndgame()) ShowVideoEndGame();
}

void CrossPromotionManager::ShowVideoEndGame() {
    if (!controller()) return hide(videoPlayerEndGame);
    ShowIcon(iconEndGame.get());
    play(videoPlayerEndGame, controller()->videoURLEndgame);
}

void CrossPromotionManager::_ShowBannerInSettings() {
    engine::Image* banner = sprBannerSetting.get();
    // A banner that is already visible keeps its picture.
    if (!banner || banner->GetNode()->ActiveSelf()) return;
    if (!promotionOn()) {
        banner->GetNode()->SetActive(false);
        return;
    }
    if (CrossPromotionController::EnableBannerOnSetting()) ShowBanner(banner);
}

void CrossPromotionManager::ShowBanner(engine::Image* image) {
    if (!image) return;
    engine::Log::Info("Show Banner Cross");
    auto* c = controller();
    // When the banner has not arrived, the image is hidden and nothing retries by itself; the next
    // call looks again.
    if (!c || !c->appBanner) {
        engine::Log::Info("No Banner Cross");
        image->GetNode()->SetActive(false);
        return;
    }
    showPicture(image, c->appBanner);
}

void CrossPromotionManager::ShowIcon(engine::Image* image) {
    if (!image) return;
    engine::Log::Info("Show Icon");
    auto* c = controller();
    engine::Node* parent = image->GetNode()->Parent();
    if (!c || !c->appIcon) {
        engine::Log::Info("No Icon");
        // The whole tile is hidden, not just the image, so no empty frame stands beside the video.
        if (parent) parent->SetActive(false);
        return;
    }
    showPicture(image, c->appIcon);
    if (parent) parent->SetActive(true);
}

void CrossPromotionManager::clickCrossPromotionGame() {
    auto* c = controller();
    // The value is passed to the opener as it stands, so it must be a complete link. An empty one
    // makes the tap do nothing, and no event is tracked.
    if (!c || c->AndroidAppPackage.empty()) return;
    engine::UrlOpener::Open(c->AndroidAppPackage);
    if (auto* bridge = Quarvel::Bridge::BridgeController::instance()) bridge->TrackingDataGame("cross_promotion");
}

void CrossPromotionManager::_PressedCloseVideoMain() {
    // A start video closed here is not reopened when settings arrive again, since ShowVideo111 set
    // startChecked_ before showing it.
    if (videoPlayer) videoPlayer->Stop();
    hide(videoPlayer);
}

void CrossPromotionManager::_PressedCloseVideoEndGame() {
    if (videoPlayerEndGame) videoPlayerEndGame->Stop();
    hide(videoPlayerEndGame);
}

}  // namespace Quarvel::CrossPromotion
