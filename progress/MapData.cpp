#include "progress/MapData.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "progress/Extension.h"
#include "progress/GameModes.h"

using engine::Prefs;

namespace {

struct Folders {
    std::mutex mutex;
    std::map<int, std::string> byNumber;
};

Folders& folders() {
    static Folders f;
    return f;
}

}  // namespace

std::string MapData::PackagedFolder(int mapID) { return "Maps/Map " + Extension::ConvertToStt(mapID, 3); }

std::string MapData::Folder(int mapID) {
    {
        std::lock_guard lock(folders().mutex);
        auto it = folders().byNumber.find(mapID);
        if (it != folders().byNumber.end()) return it->second;
    }
    return PackagedFolder(mapID);
}

void MapData::SetFolder(int mapID, const std::string& folder) {
    std::lock_guard lock(folders().mutex);
    folders().byNumber[mapID] = folder;
}

void MapData::ClearFolders() {
    std::lock_guard lock(folders().mutex);
    folders().byNumber.clear();
}

std::string MapData::LevelFolder(int mapID, int levelID) {
    return Folder(mapID) + "/Level " + Extension::ConvertToStt(levelID, 3);
}

MapData::MapData(std::optional<std::string> category, int mapID, int starRequirement)
    : category_(std::move(category)), mapID_(mapID), storeNumber_(mapID), starRequirement_(starRequirement) {
    texture_ = engine::Resources::LoadTexture(Folder(mapID) + "/map icon");
    for (int i = 0;; ++i) {
        const std::string path = LevelFolder(mapID, i) + "/level content";
        if (readLevel(path, i)) continue;
        if (levelFolderExists(mapID, i)) {
            // A level that cannot be played is skipped: the collection goes on with the next one.
            ++unplayableLevels_;
            continue;
        }
        // Levels after a missing number are never reached; say so, or they vanish without a word.
        if (levelFolderExists(mapID, i + 1))
            engine::Log::Error("collection " + Folder(mapID) + " ends before level " + std::to_string(i) +
                               ": its folder is missing, so the levels after it are never read");
        break;
    }
}

bool MapData::levelFolderExists(int mapID, int levelID) {
    // Anything in the folder's place counts, a broken link or a file too: it is a level that is there
    // and cannot be read, not the end of the collection.
    std::error_code error;
    const auto folder = engine::Resources::Locate(LevelFolder(mapID, levelID));
    return std::filesystem::exists(std::filesystem::symlink_status(folder, error));
}

int MapData::CountLevelFolders(int mapID) {
    int count = 0;
    while (levelFolderExists(mapID, count)) ++count;
    return count;
}

bool MapData::readLevel(const std::string& path, int levelID) {
    engine::Resources::TextFile read = engine::Resources::ReadText(path, LevelData::kMaxTextBytes);
    const std::string skipped = "; it is skipped and collection " + Folder(mapID_) + " goes on with its next level";
    if (!read.text) {
        if (read.file.empty()) {
            // Nothing there: the end of the collection, or a level folder without its level file.
            if (levelFolderExists(mapID_, levelID))
                engine::Log::Error("level " + path + " cannot be played (its level content is missing)" + skipped);
            return false;
        }
        engine::Log::Error("level " + read.file.string() + " cannot be played (it " + read.fault + ")" + skipped);
        return false;
    }
    // Parsed once: the reader's own line says why a text is not JSON, and what that does here.
    auto root = engine::Json::Parse(*read.text, read.file.string() + " (a level that cannot be played" + skipped + ")");
    if (!root) return false;
    LevelData level(*root, mapID_, static_cast<int>(levelDatas_.size()));
    level.folderID = levelID;
    if (std::string why = level.Unplayable(); !why.empty()) {
        engine::Log::Error("level " + read.file.string() + " cannot be played (" + why + ")" + skipped);
        return false;
    }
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

bool MapData::isNew() const { return newcomer_ && Prefs::GetInt(key("Opened"), 0) != kStoredTrue; }
void MapData::MarkOpened() {
    if (isNew()) Prefs::SetInt(key("Opened"), kStoredTrue);
}
