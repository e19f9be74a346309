// Fits the scene camera to the screen's proportions so that it always shows 10.8 world units
// (1080 canvas units) across: orthographic size = screen height / screen width × 5.4. When it refits,
// the game-wide screen ratio and layout scale are measured again with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class CameraAutoSize : public engine::Component {
public:
    engine::Camera* cam = nullptr;  // set by the scene builder

    void Start() override { fit(); }
    // A desktop window can change its proportions while the game runs; a phone's screen cannot.
    void LateUpdate() override;

private:
    void fit();
    int fittedWidth_ = 0, fittedHeight_ = 0;
};
