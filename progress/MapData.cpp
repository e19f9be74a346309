#include "progress/MapData.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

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
        bool logged = false;
        if (!readLevel(path, i, logged)) {
            // Levels after a missing number are never reached; say so, or they vanish without a word.
            if (!logged && engine::Resources::TextExists(LevelFolder(mapID, i + 1) + "/level content"))
                engine::Log::Error("collection " + Folder(mapID) + " ends before level " + std::to_string(i) +
                                   ": its level content is missing, so the levels after it are never read");
            break;
        }
    }
}

bool MapData::readLevel(const std::string& path, int levelID, bool& logged) {
    auto file = engine::Resources::Find(path, {".txt", ".json", ""});
    if (!file) {
        // A folder where the file should be is found by nothing, and would end the collection silently.
        std::error_code error;
        for (const char* extension : {".txt", ".json", ""}) {
            auto candidate = engine::Resources::Root() / (path + extension);
            if (std::filesystem::is_directory(candidate, error)) {
                engine::Log::Error("level " + candidate.string() + " is a folder, not a level file; collection " +
                                   Folder(mapID_) + " ends before it");
                logged = true;
                return false;
            }
        }
        return false;
    }
    std::error_code error;
    const auto bytes = std::filesystem::file_size(*file, error);
    auto refuse = [&](const std::string& why) {
        engine::Log::Error("level " + file->string() + " cannot be played (" + why + "); collection " +
                           Folder(mapID_) + " ends before it");
        logged = true;
        return false;
    };
    if (!error && bytes > LevelData::kMaxTextBytes)
        return refuse(std::to_string(bytes) + " bytes, more than the " + std::to_string(LevelData::kMaxTextBytes) +
                      " a level file may have");
    auto text = engine::Resources::LoadText(path);
    if (!text) return refuse("it cannot be read");
    // Parsed once: the reader's own line says why a text is not JSON, and what that does here.
    auto root = engine::Json::Parse(*text, file->string() + " (collection " + Folder(mapID_) + " ends before it)");
    if (!root) {
        logged = true;
        return false;
    }
    LevelData level(*root, mapID_, levelID);
    if (std::string why = level.Unplayable(); !why.empty()) return refuse(why);
    levelDatas_.push_back(std::move(level));
    return true;
}

bool MapData::unlocked() const { return Prefs::GetInt(key("Unlocked"), 0) == kStoredTrue || starRequirement_ == 0; }
void MapData::setUnlocked(bool value) { Prefs::SetInt(key("Unlocked"), value ? kStoredTrue : 0); }
int MapData::currentLevel() const {
    // A number the collection cannot have (below 0, or past its last level: a damaged store or a
    // content update that took levels away) reads as no level passed, so that the collection's
    // stars can be earned again rather than counted as finished without them. The stored value is
    // left as it is until a win writes the next one.
    const int stored = Prefs::GetInt(key("CurrentLevel"), 0);
    return stored < 0 || stored > levelCount() ? 0 : stored;
}
void MapData::setCurrentLevel(int value) { Prefs::SetInt(key("CurrentLevel"), value); }
int MapData::currentEven() const { return std::max(Prefs::GetInt(key("CurrentEvenLevel"), 0), 0); }
void MapData::setCurrentEven(int value) { Prefs::SetInt(key("CurrentEvenLevel"), value); }

int MapData::currentOdd() const {
    std::string k = key("CurrentOddLevel");
    if (!Prefs::HasKey(k)) Prefs::SetInt(k, 1);
    return std::max(Prefs::GetInt(k, 1), 1);
}

int MapData::dailyIndex(bool even) const {
    // Each sequence keeps its parity: a damaged position plays the sequence's own level.
    const int stored = even ? currentEven() & ~1 : currentOdd() | 1;
    // After the last level of a sequence the position is one or two past the end.
    if (stored > levelCount() + 1) return even ? 0 : 1;
    return stored;
}

void MapData::setCurrentOdd(int value) { Prefs::SetInt(key("CurrentOddLevel"), value); }

void MapData::FinishLevel(bool even) {
    // From the level just played, so a sequence that started again moves on from its first level.
    if (even)
        setCurrentEven(dailyIndex(true) + 2);
    else
        setCurrentOdd(dailyIndex(false) + 2);
}
