// One collection of levels: its name, icon and levels, and the player's progress in it (unlocked,
// levels passed, and for the daily collection where each daily sequence stands). Progress lives in
// the store under keys "Map" + store number + suffix and is read on every access, so two objects
// with the same number share it; the number belongs to the collection's stable id (CollectionKeys).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "engine/resources/Texture.h"

class MapData {
public:
    // Loads the icon and every level of collection `mapID`, up to the first missing level folder. A
    // level that cannot be read or played (a damaged, empty or missing file, a pipe, a device, a
    // level no one could win) is skipped with one log line, and the list closes up behind it: the
    // levels after it keep their order, and `levelID` is the place in this list (`folder()` names
    // the level's folder).
    MapData(std::optional<std::string> category, int mapID, int starRequirement);

    // The collection's name; none when its header has no "category".
    const std::optional<std::string>& category() const { return category_; }
    std::string categoryText() const { return category_.value_or(""); }
    int mapID() const { return mapID_; }
    int starRequirement() const { return starRequirement_; }
    // Set once while the catalogue is read, before any screen sees the collection: the stars asked
    // are lowered by those that skipped content can no longer give, or clamped to what can be had.
    void SetStarRequirement(int stars) { starRequirement_ = stars; }
    // Levels of this collection that were skipped as unplayable: stars no player can earn here.
    int unplayableLevels() const { return unplayableLevels_; }
    // The number of level folders "Level 000", "Level 001", … of a collection, up to the first gap:
    // what a collection that cannot be read would have held.
    static int CountLevelFolders(int mapID);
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

    // The collection's resource folder: "Maps/Map NNN", or the delivered folder the catalogue
    // gave that number; and "FOLDER/Level LLL".
    static std::string Folder(int mapID);
    static std::string LevelFolder(int mapID, int levelID);
    // "Maps/Map NNN", whatever the catalogue placed at that number.
    static std::string PackagedFolder(int mapID);
    // Set while the catalogue is read (any thread): collection `mapID` is read from `folder` (a
    // delivered collection's resource path). ClearFolders forgets every such folder.
    static void SetFolder(int mapID, const std::string& folder);
    static void ClearFolders();

    // The stable id its progress belongs to, and whether it came through the content feed.
    const std::string& id() const { return id_; }
    bool delivered() const { return delivered_; }
    // `newcomer`: a delivered collection the game did not hold before (not one that replaces a
    // packaged collection), which is marked "New" until opened.
    void SetIdentity(std::string id, bool delivered, bool newcomer = true) {
        id_ = std::move(id);
        delivered_ = delivered;
        newcomer_ = delivered && newcomer;
    }
    // The number its progress is kept under ("Map" + number + …): bound to its id by the catalogue
    // before any screen sees the collection; its place on the map until then.
    int storeNumber() const { return storeNumber_; }
    void SetStoreNumber(int number) { storeNumber_ = number; }
    // A delivered collection the player has not opened yet: its map card shows "New".
    bool isNew() const;
    void MarkOpened();
    // What this collection's stored keys start with ("Map" and its store number).
    std::string keyPrefix() const { return "Map" + std::to_string(storeNumber_); }

private:
    // Reads the level file of folder `levelID` and appends it; false when there is none (not logged
    // when its folder is missing too: the collection ends there) or it cannot be played (one line).
    bool readLevel(const std::string& path, int levelID);
    static bool levelFolderExists(int mapID, int levelID);
    std::string key(const char* suffix) const { return keyPrefix() + suffix; }

    std::optional<std::string> category_;
    int mapID_;
    int storeNumber_;
    int starRequirement_;
    std::string id_;
    bool delivered_ = false;
    bool newcomer_ = false;
    std::shared_ptr<engine::Texture> texture_;
    std::vector<LevelData> levelDatas_;
    int unplayableLevels_ = 0;
};
