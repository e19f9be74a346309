// One coin row of the shop. With a price it exchanges that many gems for its coins; with no price
// it gives its coins for watching a rewarded advert, three times a day. The coins fly from the row
// to the coin counter (they are in the wallet at once).
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class CoinBar : public engine::Component {
public:
    static constexpr int kAdsPerDay = 3;

    // ---- scene content
    int price = 0;   // gems; 0 makes an advert row
    int reward = 0;  // coins
    engine::Ref<engine::Node> coinTrf;     // where the coins start
    engine::Ref<engine::Node> coinTarget;  // where they fly to
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Node> avaiableAdsObj;  // advert row: badge while adverts remain today
    engine::Ref<engine::Text> priceText, rewardText;

    // ---- run state
    bool buying = false;  // from an exchange until its coins have all been launched

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Refreshes the button (and for the advert row its count and badge).
    void checkBtn();
    void _buy();
    // The coin advert's reward action: counts the advert (up to three a day) and pays the coins.
    void adsRewarded();
    void buySuccess();

private:
    engine::Ref<engine::Component> wallet_, game_;
    uint64_t gemListener_ = 0, adsListener_ = 0;
};
