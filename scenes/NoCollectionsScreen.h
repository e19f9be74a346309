// Scene content of the screen a player sees when the game has no collections at all (the content
// folder is missing, or every collection in it is damaged): it says so over the home screen, which
// would otherwise stay empty with nothing to press.
#pragma once

#include "engine/core/Node.h"

class DataManager;

namespace scenes {

inline constexpr const char* kNoCollectionsTitle = "No pictures to play";
inline constexpr const char* kNoCollectionsText =
    "The game's collections could not be found. Reinstall the game to get them back.";

// A full-screen layer (hidden) named "NoCollections" over everything on `canvas`, shown once the
// catalogue has been read and holds no collection.
engine::Node* BuildNoCollectionsScreen(engine::Node* canvas, DataManager* data);

}  // namespace scenes
