/*
 * Pays a random coin reward for a watched advert and then closes the offer. Open() stores the
 * caller's action, _watch() asks the bridge for the advert, and the first callback handed over
 * credits the coins and ends in _close(), which runs the action before raising closeEvt.
 */
#include "screens/InGameOffer.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "progress/DataManager.h"
#include "rewards/FlyPool.h"
#include "services/BridgeController.h"

void InGameOffer::Open(std::function<void()> callBack) {
    act = std::move(callBack);
    GetNode()->SetActive(true);
    if (canvasGroup) canvasGroup->SetInteractable(true);
}

void InGameOffer::_watch() {
    auto* bridge = Quarvel::Bridge::BridgeController::instance();
    if (!bridge) return;
    // The callback may run after this component is gone, so it holds a Ref and tests it.
    engine::Ref<InGameOffer> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (!self) return;
            if (self->canvasGroup) self->canvasGroup->SetInteractable(false);
            // The upper bound is left out, so the draw is 0, 1 or 2 and the reward 30, 35 or 40
            // coins.
            const int coins = 30 + 5 * engine::Random::Range(0, 3);
            // Credited now; the coins fly from the panel to the counter and the panel closes after.
            auto close = [self] { if (self) self->_close(); };
            if (FlyPool* pool = FlyPool::instance())
                pool->AddCoin(coins, self->GetNode()->Position(), self->coinTarget.get(), close);
            else if (DataManager* dm = DataManager::instance()) {
                dm->AddCoin(coins);
                close();
            }
            if (auto* b = Quarvel::Bridge::BridgeController::instance()) b->TrackingDataGame("in_game_offer");
        },
        {});
}

void InGameOffer::_close() {
    engine::Log::Info(act ? "InGameOffer: closed, the level's offer timer starts again"
                          : "InGameOffer: closed with no action");
    if (act) act();
    closeEvt.Invoke();
}
