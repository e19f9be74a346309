/*
 * Points the shared counter at the wallet's gems and the gem advert event, with the badge lit
 * until today's advert gems are taken.
 */
#include "rewards/GemUI.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"

int GemUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::gem); }
ValueChange& GemUI::changed(DataManager& wallet) const { return wallet.gemChangedEvt; }
engine::Event<>* GemUI::adsEvt(GameManager& gm) const { return &gm.gemAdsEvt; }
bool GemUI::adsAvailable(GameManager& gm) const { return !gm.watchedAdsGem(); }
