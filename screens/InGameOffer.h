// The offer that pops up during play when the player runs low on coins: 30 to 40 coins for watching
// a rewarded advert. Its close event (listeners set on the scene) is what hides it.
#pragma once

#include <functional>

#include "board/LevelScreenLinks.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class InGameOffer : public engine::Component, public ICoinOffer {
public:
    engine::Ref<engine::Text> reward;
    engine::Ref<engine::Node> coinTarget;  // the coin counter
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Button> watchBtn, closeBtn;  // bound on the scene to _watch and _close
    engine::Event<> closeEvt;
    std::function<void()> act;

    void Open(std::function<void()> callBack) override;
    void _watch();
    void _close();
};
