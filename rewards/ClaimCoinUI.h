// The coin reward panel of the home screen, shown when a collection has just been completed: the
// player takes the coins, or watches a rewarded advert for four times as many.
#pragma once

#include "rewards/ClaimPanel.h"
#include "progress/Singleton.h"

class ClaimCoinUI : public Singleton<ClaimCoinUI, ClaimPanel> {
public:
    static constexpr int kMultiplier = 4;

    engine::Ref<engine::Node> coinTarget;  // the coin counter's icon
    int coin = 0;                          // on offer

    // Opens the panel with `coinAmount` coins and the headline `content`; `finishCallback` (may be
    // empty) runs once the panel has closed.
    void View(int coinAmount, const std::string& content, std::function<void()> finishCallback);

protected:
    ECurrency currency() const override { return ECurrency::coin; }
    int multiplier() const override { return kMultiplier; }
    int& amount() override { return coin; }
    engine::Node* target() const override { return coinTarget.get(); }
    std::string multiplyEvent() const override { return "Reward_End_Collection"; }
};
