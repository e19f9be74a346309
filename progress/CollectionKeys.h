// Binds each collection's stable id, once, to the number its progress is stored under ("Map" +
// number + …), so that progress follows the collection wherever the catalogue places it: content
// that arrives, moves or goes never hands a player's progress to another collection. A player's
// progress from before ids were bound sits under the place each packaged collection had; the first
// binding gives a packaged collection that number, so nothing has to be copied or can be lost.
#pragma once

#include <string>

class CollectionKeys {
public:
    // The number of collection `id`: the one bound to it before; else `place` when that is 0 or more
    // and no other id holds it (a packaged collection at its place on the map); else the first number
    // at or above `floor` that no id has held. Main thread (the store).
    static int NumberFor(const std::string& id, int place, int floor);
    // Whether the player has started collection `id`: it has a number and a level of it was won or
    // it was opened. Reads only.
    static bool Started(const std::string& id);
};
