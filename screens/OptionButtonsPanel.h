// A row of option buttons inside the level screen (the play buttons, the finish buttons): it fades in
// at a given height and out again. It is never deactivated; a closed row is see-through and lets the
// pointer pass.
#pragma once

#include <functional>

#include "board/LevelScreenLinks.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

// Scene wiring: the row's node is its rectangle (pivot at the bottom centre, standing on the bottom
// edge of the screen); its buttons are pinned to its top edge, so a taller row lifts them.
class OptionButtonsPanel : public engine::Component, public IOptionRow {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Event<> adsOpenEvt, adsCloseEvt;
    // The map screen's rating prompt check, run each time the row has opened (wired by the scene
    // once the prompt exists; may be empty).
    std::function<void()> rateCheck;

    static constexpr float kFadeSeconds = 0.5f;

    // Sets the row's height (canvas units, width unchanged) and fades it in; once the fade has ended
    // it takes the pointer, the rating prompt runs its check and adsOpenEvt is raised.
    void Open(int height) override;
    // Stops taking the pointer at once and fades out; then `endAct` runs (may be empty).
    void Close(std::function<void()> endAct) override;
    bool IsOpen() const { return canvasGroup && canvasGroup->BlocksRaycasts(); }

private:
    engine::Tween fade_;
};
