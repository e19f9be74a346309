#include "rewards/ClaimGemUI.h"

#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/SoundManager.h"
#include "services/BridgeController.h"

namespace {

constexpr float kCloseDelay = 1, kShrink = 0.3f, kFade = 0.3f;

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}

}  // namespace

void ClaimGemUI::View(int gemAmount, std::shared_ptr<engine::Sprite> icon, const std::string& content,
                      std::function<void()> callback, bool x2, const std::string& trackerName) {
    gem = gemAmount;
    finishCallback = std::move(callback);
    tracker = trackerName;
    if (iconImage) {
        if (icon) iconImage->SetSprite(std::move(icon));
        iconImage->GetNode()->SetLocalScale(1);
    }
    if (contentText) contentText->SetText(content);
    if (rewardText) rewardText->SetText("+" + std::to_string(gem));
    show(noThanksBtn, true);
    show(x2Btn, x2);
    engine::KillTween(closing_);
    if (panel) {
        panel->SetAlpha(1);
        panel->GetNode()->SetActive(true);
    }
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

void ClaimGemUI::_claim() {
    show(noThanksBtn, false);
    show(x2Btn, false);
    // Credited at once until the flying gems of the wallet screens exist.
    if (DataManager* dm = DataManager::instance()) dm->AddGem(gem);
    close();
}

void ClaimGemUI::_x2() {
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<ClaimGemUI> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (!self) return;
            show(self->noThanksBtn, false);
            show(self->x2Btn, false);
            if (!self->tracker.empty())
                if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame(self->tracker);
            self->gem *= 2;
            if (self->rewardText) self->rewardText->SetText("+" + std::to_string(self->gem));
            if (DataManager* dm = DataManager::instance()) dm->AddGem(self->gem);
            self->close();
        },
        {});
}

void ClaimGemUI::close() {
    engine::Ref<ClaimGemUI> self(this);
    auto finish = [self] {
        if (!self) return;
        auto callback = std::move(self->finishCallback);
        self->finishCallback = nullptr;
        if (self->panel) self->panel->GetNode()->SetActive(false);
        if (callback) callback();
    };
    auto fade = [self, finish] {
        if (!self || !self->panel) {
            finish();
            return;
        }
        self->closing_ = engine::tweens::Fade(self->panel.get(), 0, kFade).OnComplete(finish);
    };
    engine::KillTween(closing_);
    if (iconImage)
        closing_ = engine::tweens::Scale(iconImage->GetNode(), 0, kShrink)
                       .SetEase(engine::Ease::InBack)
                       .SetDelay(kCloseDelay)
                       .OnComplete(fade);
    else
        fade();
}
