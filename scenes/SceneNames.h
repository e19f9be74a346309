// The names under which the game's scenes are registered with the application, in load order.
#pragma once

namespace scenes {
inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMainScene = "Main";
}
