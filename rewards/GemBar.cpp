/*
 * Gives the free gems for an advert and keeps the row's look in step with the game manager's
 * record of whether they were taken. _buy() asks for the advert, adsRewarded() records it, and
 * buySuccess() pays through the pool. The listener lives from Awake() to OnDestroy().
 */
#include "rewards/GemBar.h"

#include "progress/GameManager.h"
#include "rewards/FlyPool.h"
#include "services/BridgeController.h"

void GemBar::Awake() {
    if (rewardText) rewardText->SetPattern("{0}", {engine::i18n::Arg::Num(reward)});
    engine::Ref<GemBar> self(this);
    if (GameManager* gm = GameManager::instance()) {
        game_ = gm;
        adsListener_ = gm->gemAdsEvt.Add([self] {
            if (self) self->checkBtn();
        });
    }
}

void GemBar::OnDestroy() {
    if (auto* gm = static_cast<GameManager*>(game_.get()); gm && adsListener_) gm->gemAdsEvt.Remove(adsListener_);
}

void GemBar::OnEnable() { checkBtn(); }

void GemBar::checkBtn() {
    GameManager* gm = GameManager::instance();
    // Without a game manager the gems read as taken, which disables the button and hides the
    // badge.
    const bool taken = !gm || gm->watchedAdsGem();
    if (priceText) priceText->SetKey(taken ? "Claimed" : "Claim");
    if (buyBtn) buyBtn->SetInteractable(!taken);
    if (avaiableAdsObj) avaiableAdsObj->SetActive(!taken);
}

void GemBar::_buy() {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->watchedAdsGem()) return;
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<GemBar> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (self) self->adsRewarded();
        },
        {});
}

void GemBar::adsRewarded() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // Recorded before the refresh and the payment, so checkBtn() already reads the new state.
    gm->WatchAdsGem();
    checkBtn();
    buySuccess();
    if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame("ads_gem");
}

void GemBar::buySuccess() {
    FlyPool* pool = FlyPool::instance();
    const engine::Vector2 from = gemTrf ? gemTrf->Position() : GetNode()->Position();
    // No finish callback is needed, as this row keeps no busy flag to clear.
    if (pool) pool->AddGem(reward, from, gemTarget.get(), nullptr);
}
