#include "progress/CameraAutoSize.h"

#include "engine/platform/Screen.h"
#include "progress/GameManager.h"

void CameraAutoSize::fit() {
    fittedWidth_ = engine::Screen::Width();
    fittedHeight_ = engine::Screen::Height();
    if (cam) cam->SetOrthographicSize(static_cast<float>(fittedHeight_) / static_cast<float>(fittedWidth_) * 5.4f);
    // The game-wide proportions follow the camera, so the next screen opened is laid out for them.
    if (GameManager* gm = GameManager::instance()) gm->MeasureScreen();
}

void CameraAutoSize::LateUpdate() {
    if (engine::Screen::Width() != fittedWidth_ || engine::Screen::Height() != fittedHeight_) fit();
}
