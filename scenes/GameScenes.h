// Registers the game's scene builders with an application, so that LoadScene can build them.
#pragma once

#include "engine/core/Application.h"

namespace scenes {

void RegisterGameScenes(engine::Application& app);

}  // namespace scenes
