// The free-gems row of the shop: once a day its gems for watching a rewarded advert; "Claim" while
// they are there, "Claimed" until the next day.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class GemBar : public engine::Component {
public:
    // ---- scene content
    int reward = 0;  // gems
    engine::Ref<engine::Node> gemTrf, gemTarget;
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Node> avaiableAdsObj;
    engine::Ref<engine::Text> priceText, rewardText;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void checkBtn();
    void _buy();
    // The gem advert's reward action: today's free gems are taken and paid.
    void adsRewarded();
    void buySuccess();

private:
    engine::Ref<engine::Component> game_;
    uint64_t adsListener_ = 0;
};
