// The coin counter: shows the coins the player owns, bumps its coin with a sound as the amount
// grows (once per landing coin of a reward), and shows its badge while free coin adverts remain
// today. A counter with a button on its node opens the shop.
#pragma once

#include "rewards/CurrencyCounter.h"

class CoinUI : public CurrencyCounter {
protected:
    int amount(const DataManager& wallet) const override;
    ValueChange& changed(DataManager& wallet) const override;
    engine::Event<>* adsEvt(GameManager& gm) const override;
    bool adsAvailable(GameManager& gm) const override;
};
