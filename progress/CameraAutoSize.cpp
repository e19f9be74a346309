#include "progress/CameraAutoSize.h"

#include "engine/platform/Screen.h"

void CameraAutoSize::fit() {
    fittedWidth_ = engine::Screen::Width();
    fittedHeight_ = engine::Screen::Height();
    if (cam) cam->SetOrthographicSize(static_cast<float>(fittedHeight_) / static_cast<float>(fittedWidth_) * 5.4f);
}

void CameraAutoSize::LateUpdate() {
    if (engine::Screen::Width() != fittedWidth_ || engine::Screen::Height() != fittedHeight_) fit();
}
