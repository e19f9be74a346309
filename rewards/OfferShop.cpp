/*
 * Shows a coin offer and pays it after an advert. Claiming and dismissing both stamp lastTime,
 * which _Open() tests before it shows the offer again.
 */
#include "rewards/OfferShop.h"

#include "board/SlotGenerator.h"
#include "engine/core/Application.h"
#include "progress/SoundManager.h"
#include "rewards/FlyPool.h"
#include "services/BridgeController.h"

namespace {

double gameNow() { return engine::Application::Current()->GetTime().time(); }

}  // namespace

void OfferShop::OnEnable() {
    // adsRewarded() disables the button, so it has to be enabled again for the next showing.
    if (claimBtn) claimBtn->SetInteractable(true);
}

void OfferShop::_Open() {
    // With a delay of 20, an offer dismissed at 100 s is refused at 119 s and allowed from 120 s.
    // As lastTime starts at 0, the first one also waits for the clock to reach 20 s.
    if (gameNow() - lastTime < delay) return;
    if (SlotGenerator* board = SlotGenerator::instance(); board && board->playing) return;
    GetNode()->SetActive(true);
    if (rewardText) rewardText->SetPattern("+{0}", {engine::i18n::Arg::Num(reward)});
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(appearClip);
}

void OfferShop::_claim() {
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    engine::Ref<OfferShop> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (self) self->adsRewarded();
        },
        {});
}

void OfferShop::adsRewarded() {
    if (claimBtn) claimBtn->SetInteractable(false);
    engine::Ref<OfferShop> self(this);
    auto done = [self] {
        if (!self) return;
        self->closeEvt.Invoke();
        // The wait counts from the end of the launches, not from the advert.
        self->lastTime = gameNow();
    };
    FlyPool* pool = FlyPool::instance();
    const engine::Vector2 from = coinTrfm ? coinTrfm->Position() : GetNode()->Position();
    if (pool) pool->AddCoin(reward, from, coinTarget.get(), done);
    else done();
    if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame("close_shop_offer");
}

void OfferShop::_close() { lastTime = gameNow(); }
