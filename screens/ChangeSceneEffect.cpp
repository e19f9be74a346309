/*
 * Runs the cover as a chain of tweens held in fade_, each step started from the completion of the
 * one before. Change fades the cover in, runs the caller's swap, fades out and leaves the
 * unblocking of input to the advert call. welcome starts opaque and needs only the fade-out. Both
 * stop the running fade_ before starting another.
 */
#include "screens/ChangeSceneEffect.h"

#include "engine/tween/NodeTweens.h"
#include "services/AdsManager.h"

namespace {

constexpr float kWelcomeWait = 0.5f, kWelcomeFade = 0.5f;

}  // namespace

void ChangeSceneEffect::welcome() {
    if (!canvasGroup) return;
    canvasGroup->SetBlocksRaycasts(true);
    canvasGroup->SetAlpha(1);
    if (contentText) contentText->SetText("");
    engine::KillTween(fade_);
    engine::Ref<ChangeSceneEffect> self(this);
    fade_ = engine::tweens::Fade(canvasGroup.get(), 0, kWelcomeFade).SetDelay(kWelcomeWait).OnComplete([self] {
        if (self && self->canvasGroup) self->canvasGroup->SetBlocksRaycasts(false);
    });
}

void ChangeSceneEffect::Change(const std::string& content, float delay, std::function<void()> btsCallback,
                               bool viewAds) {
    if (contentText) contentText->SetKey(content);
    if (!canvasGroup) {
        // With no cover there is nothing to wait for: the swap runs at once and no advert is
        // requested.
        if (btsCallback) btsCallback();
        return;
    }
    canvasGroup->SetBlocksRaycasts(true);
    engine::KillTween(fade_);
    engine::Ref<ChangeSceneEffect> self(this);
    fade_ = engine::tweens::Fade(canvasGroup.get(), 1, kFadeSeconds).OnComplete([self, delay, btsCallback, viewAds] {
        if (btsCallback) btsCallback();
        // The swap may destroy this object or its cover, so both are looked at again after it.
        if (!self || !self->canvasGroup) return;
        self->fade_ = engine::tweens::Fade(self->canvasGroup.get(), 0, kFadeSeconds)
                          .SetDelay(delay)
                          .OnComplete([self, viewAds] {
                              auto unblock = [self] {
                                  if (self && self->canvasGroup) self->canvasGroup->SetBlocksRaycasts(false);
                              };
                              if (AdsManager* ads = AdsManager::instance())
                                  ads->ShowInterAds(unblock, viewAds);
                              else
                                  unblock();
                          });
    });
}
