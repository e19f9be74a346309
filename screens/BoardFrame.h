// The board's frame over a player's picture on the creation panel: which part of the picture the
// board will show. The frame keeps the board's proportions, lies wholly within the picture, and is
// the largest such at zoom 1; zooming in makes it smaller, dragging moves it. Focus is the frame's
// middle as fractions of the picture (0,0 top left, 1,1 bottom right).
#pragma once

#include "engine/math/Vector2.h"
#include "progress/OwnPuzzles.h"

class BoardFrame {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;  // picture pixels, top-left origin, y down
    };

    // As far as the store agrees to zoom a frame in.
    static constexpr float kMaxZoom = PhotoFrame::kMaxZoom;

    // A frame over a picture of `width` × `height` pixels for a board of `aspect` (width / height),
    // centred at zoom 1.
    BoardFrame(int width = 1, int height = 1, float aspect = 1);

    // The board's proportions changed (another piece count): the frame keeps its middle and zoom
    // as far as the picture allows.
    void SetAspect(float aspect);
    // Moves the frame by `delta` picture pixels (x right, y down), stopping at the picture's edges.
    void Drag(engine::Vector2 delta);
    // Zooms by `factor` (above 1 closer) about `anchor` (picture fractions): the picture's point
    // under the anchor stays where it is as far as the edges allow. Zoom stays within 1 ... kMaxZoom.
    void ZoomBy(float factor, engine::Vector2 anchor);
    void Set(engine::Vector2 focus, float zoom);
    // The frame as the store takes it.
    PhotoFrame ToPhotoFrame() const { return {focus_, zoom_}; }

    Rect rect() const;
    engine::Vector2 focus() const { return focus_; }
    float zoom() const { return zoom_; }
    float aspect() const { return aspect_; }
    int pictureWidth() const { return width_; }
    int pictureHeight() const { return height_; }

private:
    void clamp();

    int width_, height_;
    float aspect_;
    float zoom_ = 1;
    engine::Vector2 focus_{0.5f, 0.5f};
};
