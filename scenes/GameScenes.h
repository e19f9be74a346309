// Registers the game's scene builders with an application: scene 0 is the light loading scene,
// scene 1 the main scene with every manager, screen and the board.
#pragma once

#include "engine/core/Application.h"

namespace scenes {

void RegisterGameScenes(engine::Application& app);

void BuildLoadingScene(engine::Scene& scene);
void BuildMainScene(engine::Scene& scene);

}  // namespace scenes
