/*
 * Points the shared counter at the wallet's coins and the coin advert event, with the badge lit
 * below three watched adverts.
 */
#include "rewards/CoinUI.h"

#include "progress/DataManager.h"
#include "progress/GameManager.h"

int CoinUI::amount(const DataManager& wallet) const { return wallet.Shown(ECurrency::coin); }
ValueChange& CoinUI::changed(DataManager& wallet) const { return wallet.coinChangedEvt; }
engine::Event<>* CoinUI::adsEvt(GameManager& gm) const { return &gm.coinAdsEvt; }
bool CoinUI::adsAvailable(GameManager& gm) const { return gm.watchedCoinAdsCount() < 3; }
