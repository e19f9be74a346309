// The gem counter: shows the gems the player owns and bumps its gem when the amount grows.
#pragma once

#include "rewards/CurrencyCounter.h"

class GemUI : public CurrencyCounter {
protected:
    int amount(const DataManager& wallet) const override;
    ValueChange& changed(DataManager& wallet) const override;
    void bump() override;
};
