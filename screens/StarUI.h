// The star counter: shows the stars the player owns and bumps its star when one is added.
#pragma once

#include "rewards/CurrencyCounter.h"

class StarUI : public CurrencyCounter {
protected:
    int amount(const DataManager& wallet) const override;
    ValueChange& changed(DataManager& wallet) const override;
    void bump() override;
};
