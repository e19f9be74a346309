// Content that reaches a browser build after start-up. The page fetches packages of files (the
// music, pictures of levels and collections) while the game runs, and says when one has arrived; the
// game says which level pictures it reads, so that the page can fetch what the player is near. On a
// desktop all content is there from the start: nothing arrives and nothing is told.
#pragma once

#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class ContentPackages {
public:
    // Raised on the main thread, between frames, each time a package's files are in place.
    static inline Event<> arrived;

    // A level picture the game is opening (its resource path), for the page's fetching.
    static void NoteRead(std::string_view path);
};

}  // namespace engine
