#include "progress/MapData.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "progress/Extension.h"
#include "progress/GameModes.h"

using engine::Prefs;

std::string MapData::Folder(int mapID) { return "Maps/Map " + Extension::ConvertToStt(mapID, 3); }

std::string MapData::LevelFolder(int mapID, int levelID) {
    return Folder(mapID) + "/Level " + Extension::ConvertToStt(levelID, 3);
}

MapData::MapData(std::optional<std::string> category, int mapID, int starRequirement)
    : category_(std::move(category)), mapID_(mapID), starRequirement_(starRequirement) {
    texture_ = engine::Resources::LoadTexture(Folder(mapID) + "/map icon");
    for (int i = 0;; ++i) {
        std::string path = LevelFolder(mapID, i) + "/level content";
        auto text = engine::Resources::LoadText(path);
        if (!text) break;
        levelDatas_.emplace_back(*text, mapID, i, path);
    }
}

bool MapData::unlocked() const { return Prefs::GetInt(key("Unlocked"), 0) == kStoredTrue || starRequirement_ == 0; }
void MapData::setUnlocked(bool value) { Prefs::SetInt(key("Unlocked"), value ? kStoredTrue : 0); }
// A content update may leave a stored count above the levels that now exist (or a damaged store one
// below 0): play reads it clamped, so such a collection counts as finished, and nothing is rewritten.
int MapData::currentLevel() const { return std::clamp(Prefs::GetInt(key("CurrentLevel"), 0), 0, levelCount()); }
void MapData::setCurrentLevel(int value) { Prefs::SetInt(key("CurrentLevel"), value); }
int MapData::currentEven() const { return Prefs::GetInt(key("CurrentEvenLevel"), 0); }
void MapData::setCurrentEven(int value) { Prefs::SetInt(key("CurrentEvenLevel"), value); }

int MapData::currentOdd() const {
    std::string k = key("CurrentOddLevel");
    if (!Prefs::HasKey(k)) Prefs::SetInt(k, 1);
    return Prefs::GetInt(k, 1);
}

void MapData::setCurrentOdd(int value) { Prefs::SetInt(key("CurrentOddLevel"), value); }

void MapData::FinishLevel(bool even) {
    if (even) setCurrentEven(currentEven() + 2);
    else setCurrentOdd(currentOdd() + 2);
}
