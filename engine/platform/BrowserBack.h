// A phone's back gesture in the browser build (see BrowserBack.cpp). The game answers each back key
// with Answer(taken): taken, the page keeps its own history entry for the next gesture; not taken
// (the bare home screen), the browser goes back and the player leaves the game, as a phone's back
// does at an app's first screen. On a desktop the answer changes nothing.
#pragma once

namespace engine {

class BrowserBack {
public:
    static void Answer(bool taken);
};

}  // namespace engine
