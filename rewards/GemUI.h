// The gem counter: shows the gems the player owns, bumps its gem with a sound as the amount grows
// (once per landing gem of a reward), and shows its badge while today's free gems are not taken.
#pragma once

#include "rewards/CurrencyCounter.h"

class GemUI : public CurrencyCounter {
protected:
    int amount(const DataManager& wallet) const override;
    ValueChange& changed(DataManager& wallet) const override;
    engine::Event<>* adsEvt(GameManager& gm) const override;
    bool adsAvailable(GameManager& gm) const override;
};
