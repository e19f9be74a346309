// Where the game's viewport sits in a window: the game is laid out for portrait phones, so a window
// that is too wide or too tall gets bars and the viewport keeps a height/width ratio in a range.
#pragma once

namespace engine {

struct ViewportRect {
    int x = 0, y = 0;          // top-left corner in output pixels (y down, as SDL counts)
    int width = 0, height = 0;
    bool operator==(const ViewportRect&) const = default;
};

class Letterbox {
public:
    // height / width of the widest viewport shown; the level screen's tray is laid out for this
    static constexpr float kMinAspect = 1.6f;
    static constexpr float kMaxAspect = 2.4f;  // ... and of the tallest

    // The largest viewport inside an output of outputWidth × outputHeight pixels whose height/width
    // lies in [minAspect, maxAspect], centred. Sizes below one pixel count as one.
    static ViewportRect Fit(int outputWidth, int outputHeight, float minAspect = kMinAspect,
                            float maxAspect = kMaxAspect);
};

}  // namespace engine
