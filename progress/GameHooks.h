// What the catalogue calls on the screens above it. The scene builder wires the real screens in;
// the progress layer never includes them, so the calls go through these small interfaces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/resources/Texture.h"

class MapData;

// The level-play controller: opens a level on the board.
class ILevelPlayer {
public:
    virtual ~ILevelPlayer() = default;
    // `levelNumber` is the 1-based number shown; `levelCount` the collection's number of levels.
    virtual void Generate(const LevelData& data, std::shared_ptr<engine::Texture> picture, const std::string& category,
                          int levelCount, int levelNumber) = 0;
    // Opens the level that was in play when the game was last closed or killed, as it was; false
    // when there is none (or it no longer fits its level).
    virtual bool ResumeKeptPlay() { return false; }
    // Lets go of the picture on the board (the screen is left, or the next level's picture is about
    // to be read), so that two decoded level pictures are never held at once.
    virtual void ReleasePicture() {}
};

// The collection map: lists the collections and, once its curtain has gone, calls `onReady`.
class IMapScreen {
public:
    virtual ~IMapScreen() = default;
    virtual void Load(const std::vector<MapData*>& maps, std::function<void()> onReady) = 0;
    virtual void RefreshMap(int mapID) = 0;
    // A collection that arrived while the map is up (delivered content): it gets its card.
    virtual void AddMap(MapData* /*map*/) {}
};

// The level list of one collection.
class ILevelList {
public:
    virtual ~ILevelList() = default;
    virtual void ViewLevels(MapData& map) = 0;
};
