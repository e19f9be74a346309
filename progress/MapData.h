// One collection of levels: its name, icon and levels, and the player's progress in it (unlocked,
// levels passed, and for the daily collection where each daily sequence stands). Progress lives in
// the store under keys "Map" + id + suffix and is read on every access, so two objects with the same
// id share it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/resources/Texture.h"

class MapData {
public:
    // Loads the icon and every level file of collection `mapID`, up to the first missing one or the
    // first that cannot be played, which ends the collection where it stands (logged).
    MapData(std::optional<std::string> category, int mapID, int starRequirement);

    // The collection's name; none when its header has no "category".
    const std::optional<std::string>& category() const { return category_; }
    std::string categoryText() const { return category_.value_or(""); }
    int mapID() const { return mapID_; }
    int starRequirement() const { return starRequirement_; }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    const std::vector<LevelData>& levelDatas() const { return levelDatas_; }
    int levelCount() const { return static_cast<int>(levelDatas_.size()); }

    bool unlocked() const;
    void setUnlocked(bool value);
    void Unlock() { setUnlocked(true); }
    // The stored number of levels passed, clamped to 0..levelCount() for play (the store keeps its value).
    int currentLevel() const;
    void setCurrentLevel(int value);
    void FinishLevel() { setCurrentLevel(currentLevel() + 1); }
    int currentEven() const;
    void setCurrentEven(int value);
    // A missing key reads 1 and is stored as 1.
    int currentOdd() const;
    void setCurrentOdd(int value);
    void FinishLevel(bool even);

    bool finished() const { return currentLevel() == levelCount(); }
    bool finishedEven() const { return currentEven() >= levelCount(); }
    bool finishedOdd() const { return currentOdd() >= levelCount(); }
    // The level the daily sequence (even: the daily puzzle's, else the challenge's) plays next. A
    // stored position past the sequence's natural end can only be left by a content update that
    // removed levels: the sequence then starts again at its first level (0 or 1).
    int dailyIndex(bool even) const;
    // No level is left in that sequence: it has been played through, or it is empty.
    bool dailyFinished(bool even) const { return dailyIndex(even) >= levelCount(); }

    // "Maps/Map NNN" and "Maps/Map NNN/Level LLL".
    static std::string Folder(int mapID);
    static std::string LevelFolder(int mapID, int levelID);

private:
    // Reads one level file and appends it; false (with one log line when there is a file) when the
    // collection ends here: no file, a folder in its place, a file too large, not JSON, or a level
    // no one could win.
    bool readLevel(const std::string& path, int levelID, bool& logged);
    std::string key(const char* suffix) const { return "Map" + std::to_string(mapID_) + suffix; }

    std::optional<std::string> category_;
    int mapID_;
    int starRequirement_;
    std::shared_ptr<engine::Texture> texture_;
    std::vector<LevelData> levelDatas_;
};
