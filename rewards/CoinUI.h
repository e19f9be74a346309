// The coin counter: shows the coins the player owns and bumps its coin when the amount grows.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class CoinUI : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> sfxClip;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Node> icon;
    engine::Tween tweener;

    void OnEnable() override;
    void OnDisable() override;
    void view(bool increase);

private:
    uint64_t listener_ = 0;
};
