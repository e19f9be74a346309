#include "screens/BoardFrame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinAspect = 0.01f, kMaxAspect = 100;

}  // namespace

BoardFrame::BoardFrame(int width, int height, float aspect)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      aspect_(std::isfinite(aspect) ? std::clamp(aspect, kMinAspect, kMaxAspect) : 1) {}

void BoardFrame::SetAspect(float aspect) {
    if (!std::isfinite(aspect)) return;
    aspect_ = std::clamp(aspect, kMinAspect, kMaxAspect);
    clamp();
}

BoardFrame::Rect BoardFrame::rect() const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The largest frame of the board's proportions within the picture, then made smaller by the zoom.
    float fw = w, fh = w / aspect_;
    if (fh > h) fh = h, fw = h * aspect_;
    fw /= zoom_, fh /= zoom_;
    Rect r;
    r.width = fw, r.height = fh;
    r.x = std::clamp(focus_.x * w - fw / 2, 0.0f, w - fw);
    r.y = std::clamp(focus_.y * h - fh / 2, 0.0f, h - fh);
    return r;
}

void BoardFrame::clamp() {
    zoom_ = std::isfinite(zoom_) ? std::clamp(zoom_, 1.0f, kMaxZoom) : 1;
    if (!std::isfinite(focus_.x) || !std::isfinite(focus_.y)) focus_ = {0.5f, 0.5f};
    // The focus is kept where the frame really is, so that a drag back from an edge moves at once.
    const Rect r = rect();
    focus_ = {(r.x + r.width / 2) / static_cast<float>(width_), (r.y + r.height / 2) / static_cast<float>(height_)};
}

void BoardFrame::Drag(engine::Vector2 delta) {
    focus_.x += delta.x / static_cast<float>(width_);
    focus_.y += delta.y / static_cast<float>(height_);
    clamp();
}

void BoardFrame::ZoomBy(float factor, engine::Vector2 anchor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    const float before = zoom_;
    zoom_ = std::clamp(zoom_ * factor, 1.0f, kMaxZoom);
    const float applied = zoom_ / before;
    // The anchor's point keeps its place: the middle moves towards it by the part the frame shrank.
    focus_.x = anchor.x + (focus_.x - anchor.x) / applied;
    focus_.y = anchor.y + (focus_.y - anchor.y) / applied;
    clamp();
}

void BoardFrame::Set(engine::Vector2 focus, float zoom) {
    focus_ = focus;
    zoom_ = zoom;
    clamp();
}
