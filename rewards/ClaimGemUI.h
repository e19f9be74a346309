// The gem reward panel: shown for a won daily puzzle or daily challenge and for the seventh day of
// the daily calendar. The player takes the gems or, when it is offered, doubles them with a rewarded
// advert.
#pragma once

#include <memory>

#include "board/LevelScreenLinks.h"
#include "progress/Singleton.h"
#include "rewards/ClaimPanel.h"

class ClaimGemUI : public Singleton<ClaimGemUI, ClaimPanel>, public IGemReward {
public:
    static constexpr int kMultiplier = 2;

    engine::Ref<engine::Node> gemTarget;  // the gem counter's icon
    int gem = 0;                          // on offer
    std::string tracker;                  // analytics event of a doubled reward; "" sends none

    // Opens the panel with `gemAmount` gems, the picture `icon` (none keeps the current one, sized to
    // its own size otherwise) and the headline `content`; `x2` offers the doubling button.
    void View(int gemAmount, std::shared_ptr<engine::Sprite> icon, const std::string& content,
              std::function<void()> finishCallback, bool x2, const std::string& tracker) override;
    void AlreadyCredited(int amount, std::function<void()> onTaken) override;

protected:
    ECurrency currency() const override { return ECurrency::gem; }
    int multiplier() const override { return kMultiplier; }
    int& amount() override { return gem; }
    engine::Node* target() const override { return gemTarget.get(); }
    std::string multiplyEvent() const override { return tracker; }
};
