/*
 * Draws a photo fitted into its box with the board's frame over it, and turns pointer input into
 * moves of that frame. Handlers convert screen points to picture pixels with toPicture, change
 * frame_, then call layout to place the nodes and raise changedEvt. The event comes last because a
 * listener may read the frame or call SetAspect from inside it.
 */
#include "screens/PhotoFrameView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Raycaster.h"

void PhotoFrameView::Show(std::shared_ptr<engine::Texture> texture, float aspect) {
    texture_ = std::move(texture);
    frame_ = texture_ ? BoardFrame(texture_->Width(), texture_->Height(), aspect) : BoardFrame();
    // Fingers noted on the former picture must not count towards a pinch on this one.
    pointers_.clear();
    if (picture) picture->SetTexture(texture_);
    layout();
    changedEvt.Invoke();
}

void PhotoFrameView::SetAspect(float aspect) {
    frame_.SetAspect(aspect);
    layout();
    changedEvt.Invoke();
}

float PhotoFrameView::pixelScale() const {
    if (!texture_) return 1;
    const engine::Vector2 box = GetNode()->RectSize();
    // The smaller ratio makes the whole picture fit: 4000 by 3000 pixels in an 800 by 800 box give
    // 0.2, shown as 800 by 600.
    return std::min(box.x / static_cast<float>(texture_->Width()), box.y / static_cast<float>(texture_->Height()));
}

void PhotoFrameView::layout() {
    const bool any = texture_ != nullptr;
    for (auto* n : {veilLeft.get(), veilRight.get(), veilTop.get(), veilBottom.get(), border.get()})
        if (n) n->SetActive(any);
    if (picture) picture->GetNode()->SetActive(any);
    if (!any) return;
    const float s = pixelScale();
    shown_ = {static_cast<float>(texture_->Width()) * s, static_cast<float>(texture_->Height()) * s};
    if (picture) {
        picture->GetNode()->SetRectSize(shown_);
        picture->GetNode()->SetLocalPosition({0, 0});
    }
    // The frame is in picture pixels from the top left, y down; nodes are placed about the box's
    // centre, y up. At scale 0.2 in that 800 by 600 picture, a frame at (1000, 500) sized 2000 by
    // 2000 spans -200 to 200 both ways.
    const BoardFrame::Rect r = frame_.rect();
    const float left = -shown_.x / 2 + r.x * s, right = left + r.width * s;
    const float top = shown_.y / 2 - r.y * s, bottom = top - r.height * s;
    const float pl = -shown_.x / 2, pr = shown_.x / 2, pt = shown_.y / 2, pb = -shown_.y / 2;
    auto place = [](engine::Node* n, float x0, float y0, float x1, float y1) {
        if (!n) return;
        // Rounding at the picture's edge could make a veil's size slightly negative.
        n->SetRectSize({std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)});
        n->SetLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2});
    };
    // The veils: full height at the sides, between them above and below the frame.
    place(veilLeft.get(), pl, pb, left, pt);
    place(veilRight.get(), right, pb, pr, pt);
    place(veilTop.get(), left, top, right, pt);
    place(veilBottom.get(), left, pb, right, bottom);
    place(border.get(), left, bottom, right, top);
}

std::optional<engine::Vector2> PhotoFrameView::toPicture(engine::Vector2 screen) const {
    if (!texture_) return std::nullopt;
    auto local = engine::Raycaster::ScreenToLocal(GetNode(), screen);
    if (!local) return std::nullopt;
    const float s = pixelScale();
    // The reverse of layout's conversion, using the shown_ it set. The result isn't clamped: a
    // point beside the picture gives pixels outside it.
    return engine::Vector2{(local->x + shown_.x / 2) / s, (shown_.y / 2 - local->y) / s};
}

void PhotoFrameView::OnPointerDown(const engine::PointerEventData& e) { pointers_[e.pointerId] = e.position; }

void PhotoFrameView::OnPointerUp(const engine::PointerEventData& e) { pointers_.erase(e.pointerId); }

void PhotoFrameView::OnDrag(const engine::PointerEventData& e) {
    if (!texture_) return;
    const auto before = pointers_;
    pointers_[e.pointerId] = e.position;
    if (pointers_.size() >= 2 && before.size() >= 2) {
        // A pinch: the two first fingers' distance now against before, about their middle.
        auto a = pointers_.begin(), b = std::next(a);
        auto a0 = before.find(a->first), b0 = before.find(b->first);
        if (a0 == before.end() || b0 == before.end()) return;
        const float was = (b0->second - a0->second).Length(), now = (b->second - a->second).Length();
        // Fingers this close would make the ratio jump or divide by zero.
        if (was < 1 || now < 1) return;
        const auto middle = toPicture((a->second + b->second) * 0.5f);
        if (!middle) return;
        // Fingers going from 200 to 220 apart give a factor of 1.1. The middle is passed as a
        // fraction of the picture's size.
        frame_.ZoomBy(now / was, {middle->x / static_cast<float>(frame_.pictureWidth()),
                                  middle->y / static_cast<float>(frame_.pictureHeight())});
    } else {
        const auto from = toPicture(e.position - e.delta), to = toPicture(e.position);
        if (!from || !to) return;
        frame_.Drag(*to - *from);  // the frame follows the finger
    }
    layout();
    changedEvt.Invoke();
}

void PhotoFrameView::OnScroll(engine::Vector2 scroll, engine::Vector2 screenPosition) {
    if (!texture_ || scroll.y == 0) return;
    const auto at = toPicture(screenPosition);
    if (!at) return;
    // A power makes equal notches up and down cancel out: 1.15 and 1 / 1.15.
    frame_.ZoomBy(std::pow(wheelStep, scroll.y), {at->x / static_cast<float>(frame_.pictureWidth()),
                                                   at->y / static_cast<float>(frame_.pictureHeight())});
    layout();
    changedEvt.Invoke();
}
