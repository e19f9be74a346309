#include "rewards/GemUI.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/FlyPool.h"

int GemUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::gem); }
ValueChange& GemUI::changed(DataManager& wallet) const { return wallet.gemChangedEvt; }
int GemUI::heldBack() const { return FlyPool::InFlight(ECurrency::gem); }
engine::Event<>* GemUI::landedEvt() const {
    return &FlyPool::gemLandedEvt;
}
engine::Event<>* GemUI::adsEvt(GameManager& gm) const { return &gm.gemAdsEvt; }
bool GemUI::adsAvailable(GameManager& gm) const { return !gm.watchedAdsGem(); }
