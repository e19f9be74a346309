// The eye button of the level screen: a free look at the finished picture. While the button is held,
// and for a while after a quick tap, the picture shows at full colour over the board and the pieces
// on it, every piece dimmed under it, so the player can compare. It does nothing while the level
// opens, once it is won or lost, or when the screen is left.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RawImage.h"

class SlotGenerator;

// Scene wiring: on the button's node. `overlay` is a hidden picture drawn over the pieces and under
// the controls, a sibling of the board container, whose place, scale, size and texture it takes from
// the board each time it is shown. `pieces` is the fade group of the tray's node (every piece).
class PeekButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ref<SlotGenerator> board;
    engine::Ref<engine::RawImage> overlay;
    engine::Ref<engine::CanvasGroup> pieces;
    float opacity = 1;           // the picture's opacity while shown
    float piecesDimmed = 0.35f;  // the pieces' opacity while it shows
    float tapSeconds = 0.35f;    // a press released sooner is a tap...
    float afterTap = 2;          // ...and the picture stays this long after it
    float fadeSeconds = 0.15f;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

    bool Showing() const { return showing_; }

private:
    bool allowed() const;
    void show();
    void hide(bool atOnce);
    void dimPieces(bool dim, bool atOnce);
    double now() const;

    bool showing_ = false;
    bool held_ = false;
    double pressedAt_ = 0;
    double hideAt_ = 0;
    engine::Tween fade_;
    engine::Tween dim_;
};
