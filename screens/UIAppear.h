// Plays an appear animation each time its object is shown: it grows from a smaller scale or slides
// in from an offset, fading in. Hiding and showing the object within one frame replays it (the move
// counter bumps this way).
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

class UIAppear : public engine::Component {
public:
    enum class AppearAnim { scale = 0, move = 1 };

    float appearDelay = 0;                   // seconds
    float duration = 0.25f;                  // seconds
    bool fading = true;
    engine::Vector2 startValue{0.8f, 0.8f};  // scale: the starting scale; move: the start offset
    AppearAnim anim = AppearAnim::scale;
    engine::Ease ease = engine::Ease::Linear;
    engine::Event<> appearEvt;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Vector2 originPos;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween tween_;
};
