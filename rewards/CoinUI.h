// The coin counter: shows the coins the player owns and bumps its coin, with a sound, when the
// amount grows.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "rewards/CurrencyCounter.h"

class CoinUI : public CurrencyCounter {
public:
    std::shared_ptr<engine::AudioClip> sfxClip;

protected:
    int amount(const DataManager& wallet) const override;
    ValueChange& changed(DataManager& wallet) const override;
    void bump() override;
};
