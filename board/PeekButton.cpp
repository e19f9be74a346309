/*
 * Shows the finished picture over the board while the button is held, or for a set time after a
 * tap. A press calls show(), and the release either sets a deadline or starts the fade-out; Update
 * then watches the deadline and hides the picture at once when the board no longer allows it. The
 * overlay and the dimming of the pieces change together, each with its own tween.
 */
#include "board/PeekButton.h"

#include "board/SlotGenerator.h"
#include "engine/core/Application.h"
#include "engine/tween/NodeTweens.h"

double PeekButton::now() const {
    engine::Application* app = engine::Application::Current();
    return app ? app->GetTime().unscaledTime() : 0;
}

bool PeekButton::allowed() const {
    SlotGenerator* b = board.get();
    return b && b->AcceptsTouches() && b->pictureTexture() && b->boardContainer && b->picture;
}

void PeekButton::OnPointerDown(const engine::PointerEventData&) {
    if (!allowed()) return;
    held_ = true;
    pressedAt_ = now();
    show();
}

// A release without an accepted press is ignored. With the default times, a press at 10.0 released
// at 10.2 is a tap and stays until 12.2; released at 11.0, it starts fading at once.
void PeekButton::OnPointerUp(const engine::PointerEventData&) {
    if (!held_) return;
    held_ = false;
    if (now() - pressedAt_ <= tapSeconds)
        hideAt_ = now() + afterTap;
    else
        hide(false);
}

void PeekButton::Update() {
    if (!showing_) return;
    if (!allowed()) {  // the level was won, lost or left, or another one is opening
        held_ = false;
        hide(true);
        return;
    }
    if (!held_ && now() >= hideAt_) hide(false);
    else if (!held_) engine::Application::Current()->WakeAt(hideAt_);
}

void PeekButton::OnDisable() {
    held_ = false;
    hide(true);
}

void PeekButton::show() {
    engine::RawImage* image = overlay.get();
    SlotGenerator* b = board.get();
    if (!image || !b) return;
    engine::Node* node = image->GetNode();
    const engine::Node* container = b->boardContainer.get();
    node->SetLocalPosition(container->LocalPosition());
    node->SetLocalScale(container->LocalScale());
    node->SetRectSize(b->picture->GetNode()->RectSize());
    image->SetTexture(b->pictureTexture());
    hideAt_ = now() + afterTap;  // in case the release is never heard
    // A press while the picture still shows carries on from its present opacity instead of
    // blinking.
    if (!showing_) image->SetColor(image->GetColor().WithAlpha(0));
    showing_ = true;
    node->SetActive(true);
    // A fade-out left running would switch the overlay off when it completes, under the new press.
    engine::KillTween(fade_);
    fade_ = engine::tweens::Fade(image, opacity, fadeSeconds);
    dimPieces(true, false);
}

void PeekButton::dimPieces(bool dim, bool atOnce) {
    engine::CanvasGroup* group = pieces.get();
    engine::KillTween(dim_);
    if (!group) return;
    const float alpha = dim ? piecesDimmed : 1.0f;
    if (atOnce)
        group->SetAlpha(alpha);
    else
        dim_ = engine::tweens::Fade(group, alpha, fadeSeconds);
}

void PeekButton::hide(bool atOnce) {
    engine::RawImage* image = overlay.get();
    showing_ = false;
    engine::KillTween(fade_);
    // Comes before the overlay test, so the pieces brighten again even if the overlay is gone.
    dimPieces(false, atOnce);
    if (!image) return;
    // Hidden, the overlay lets go of the picture: show() sets it again.
    if (atOnce) {
        image->SetColor(image->GetColor().WithAlpha(0));
        image->GetNode()->SetActive(false);
        image->SetTexture(nullptr);
        return;
    }
    // The weak reference lets the completion step do nothing if the overlay is destroyed during
    // the fade.
    engine::Ref<engine::RawImage> faded(image);
    fade_ = engine::tweens::Fade(image, 0, fadeSeconds).OnComplete([faded] {
        if (!faded) return;
        faded->GetNode()->SetActive(false);
        faded->SetTexture(nullptr);
    });
}
