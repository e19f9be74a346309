// The star counter: shows the stars the player owns and bumps its star when one is added.
#pragma once

#include <cstdint>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class StarUI : public engine::Component {
public:
    engine::Ref<engine::Text> starText;
    engine::Ref<engine::Node> icon;
    engine::Tween tweener;

    void OnEnable() override;
    void OnDisable() override;
    // The wallet's star change handler: `increase` bumps the icon.
    void view(bool increase);

private:
    uint64_t listener_ = 0;
};
