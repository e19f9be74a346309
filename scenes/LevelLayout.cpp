/*
 * Turns the layout constants into usable limits: how tall a board picture may be and which
 * rectangle its pieces may rest in. The canvas-height overload of TrayAreaOf does the geometry;
 * the other tray functions choose its layout and canvas height or intersect its results. Nothing
 * here keeps state.
 */
#include "scenes/LevelLayout.h"

#include <algorithm>
#include <limits>

namespace scenes {

float LevelLayout::MaxPictureHeight() {
    float best = std::numeric_limits<float>::max();
    for (const LevelScreenLayout& layout : kLayouts) {
        float roomAbove = layout.tightestHeight / 2 - kTitleBand - layout.boardPos.y;
        best = std::min(best, 2 * roomAbove / layout.layoutScale);
    }
    return best;
}

engine::RectF LevelLayout::TrayAreaOf(const LevelScreenLayout& layout, float pictureHeight) {
    return TrayAreaOf(layout, pictureHeight, layout.tightestHeight);
}

engine::RectF LevelLayout::TrayAreaOnScreen(float screenRatio, float pictureHeight) {
    if (screenRatio == kTallRatio) return TrayArea(pictureHeight);
    const LevelScreenLayout& layout = For(screenRatio);
    // Ratios below 1.6 are clamped to the letterboxed height, 1728. At ratio 2 the canvas is 2160
    // high, so the tray's bottom drops from −518 to −680 while its top stays.
    return TrayAreaOf(layout, pictureHeight, kCanvasWidth * std::max(screenRatio, kMinScreenRatio));
}

engine::RectF LevelLayout::TrayAreaOf(const LevelScreenLayout& layout, float pictureHeight, float canvasHeight) {
    const float s = layout.layoutScale;
    canvasHeight = std::max(canvasHeight, layout.tightestHeight);
    float top = (layout.boardPos.y - s * pictureHeight / 2 - kTrayGapBelowBoard) / s;
    float bottom = (-canvasHeight / 2 + layout.playRowHeight + kTrayGapAbovePlayRow) / s;
    float halfWidth = (kCanvasWidth / 2 - kTraySideMargin) / s;
    return {-halfWidth, bottom, 2 * halfWidth, top - bottom};
}

engine::RectF LevelLayout::TrayArea(float pictureHeight) {
    // The edges start unbounded, so each layout can only pull them inwards. It takes lowest()
    // because min() is the smallest positive float.
    float left = std::numeric_limits<float>::lowest(), bottom = left;
    float right = std::numeric_limits<float>::max(), top = right;
    for (const LevelScreenLayout& layout : kLayouts) {
        engine::RectF area = TrayAreaOf(layout, pictureHeight);
        left = std::max(left, area.x);
        bottom = std::max(bottom, area.y);
        right = std::min(right, area.Right());
        top = std::min(top, area.Top());
    }
    return {left, bottom, right - left, top - bottom};
}

}  // namespace scenes
