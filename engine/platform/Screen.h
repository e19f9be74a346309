// The size in pixels of the game's viewport (the window, less any letterbox bars; the headless
// surface). Set by the renderer when the window opens or changes size; read by the layout code.
#pragma once

namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
