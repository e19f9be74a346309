// What the star, coin and gem counters share: the wallet's amount in a label, kept up to date by
// the wallet's change event while the counter is shown, a bump of the icon (with a sound) when the
// shown amount grows, and an optional badge while today's free advert reward is still there.
// Rewards on their way to a counter are already in the wallet; the counter shows the wallet less
// what is still flying and steps up as each flying icon lands, so it shows the reward arriving.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "progress/Events.h"

class DataManager;
class GameManager;

class CurrencyCounter : public engine::Component {
public:
    static constexpr float kBumpSeconds = 0.1f;
    static constexpr float kBumpScale = 0.9f;

    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Node> icon;
    std::shared_ptr<engine::AudioClip> sfxClip;  // played when the amount grows
    engine::Ref<engine::Node> avaiableAdsObj;    // optional badge (coins and gems)
    engine::Tween tweener;

    void OnEnable() override;
    void OnDisable() override;
    // Shows the amount; `increase` bumps the icon and plays the sound when the shown amount grew.
    void view(bool increase);
    // Shows the badge while today's advert reward is available.
    void checkAds();
    int shownAmount() const { return shown_; }
    int bumps() const { return bumps_; }

protected:
    // The amount shown: the wallet's, less what is still flying to this counter.
    virtual int amount(const DataManager& wallet) const = 0;
    virtual ValueChange& changed(DataManager& wallet) const = 0;
    // The day's advert allowance of this currency, when it has one.
    virtual engine::Event<>* adsEvt(GameManager&) const { return nullptr; }
    virtual bool adsAvailable(GameManager&) const { return false; }
    // Squeezes the icon to 0.9 and back (0.1 s each way, InOutQuad).
    virtual void bump();

private:
    engine::Ref<DataManager> wallet_;
    engine::Ref<GameManager> game_;
    uint64_t listener_ = 0, adsListener_ = 0;
    int shown_ = 0;
    int bumps_ = 0;
};
