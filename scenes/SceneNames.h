// The names under which the game's scenes are registered with the application.
#pragma once

namespace scenes {
inline constexpr const char* kMainScene = "Main";
}
