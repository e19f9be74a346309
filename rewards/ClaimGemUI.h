// The gem reward panel: shown for a won daily puzzle or daily challenge (and later for the daily
// calendar). The player takes the gems, or doubles them with a rewarded advert when it is offered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/LevelScreenLinks.h"
#include "engine/audio/AudioClip.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/Singleton.h"

class ClaimGemUI : public Singleton<ClaimGemUI>, public IGemReward {
public:
    // ---- scene content
    std::shared_ptr<engine::AudioClip> clip;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> contentText, rewardText;
    engine::Ref<engine::Node> noThanksBtn, x2Btn;
    engine::Ref<engine::CanvasGroup> panel;  // the panel's node is what shows and hides

    // ---- run state
    int gem = 0;
    std::function<void()> finishCallback;
    std::string tracker;

    void View(int gemAmount, std::shared_ptr<engine::Sprite> icon, const std::string& content,
              std::function<void()> finishCallback, bool x2, const std::string& tracker) override;
    void _claim();
    void _x2();
    void close();

private:
    engine::Tween closing_;
};
