// Playing an own puzzle: its level read from the store and opened in the level screen in the mode
// that gives no stars or coins. The level screen keeps a pointer to the level it plays, so every
// level opened here lives as long as the program.
#include <deque>
#include <memory>

#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Texture.h"
#include "engine/text/Translate.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/GameHooks.h"
#include "progress/OwnPuzzles.h"

namespace {

struct Opened {
    std::string id;
    std::unique_ptr<LevelData> level;
};

std::deque<Opened>& opened() {
    static std::deque<Opened> levels;
    return levels;
}

std::string& playingId() {
    static std::string id;
    return id;
}

}  // namespace

const std::string& OwnPuzzles::PlayingId() { return playingId(); }

bool OwnPuzzles::Play(const std::string& id) const {
    DataManager* dm = DataManager::instance();
    if (!dm || !dm->levelPlayer) {
        engine::Log::Error("own puzzle " + id + " cannot be opened: there is no level screen");
        return false;
    }
    auto text = LevelText(id);
    if (!text) {
        engine::Log::Error("own puzzle " + id + " cannot be opened: its level cannot be read under '" + folder.string() + "'");
        return false;
    }
    // Not a collection's level: no collection number the tutorial, the hints' hand or the
    // collection's progress would take for one of theirs.
    auto level = std::make_unique<LevelData>(*text, -1, 0, (folder / id / kLevelFile).string());
    if (std::string why = level->Unplayable(); !why.empty()) {
        engine::Log::Error("own puzzle " + id + " cannot be played: " + why);
        return false;
    }
    dm->levelPlayer->ReleasePicture();  // the last level's picture, before this one is decoded
    auto picture = engine::Texture::LoadFromFile(PicturePath(id));
    if (GameManager* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::own_puzzle);
    playingId() = id;
    // The same puzzle opened again reuses its level (an id is its level's digest, so it is the same
    // level); the level screen may still point at it.
    auto& levels = opened();
    for (Opened& o : levels)
        if (o.id == id) {
            dm->levelPlayer->Generate(*o.level, picture, engine::i18n::T("My puzzles"), 1, 1);
            return true;
        }
    levels.push_back({id, std::move(level)});
    dm->levelPlayer->Generate(*levels.back().level, picture, engine::i18n::T("My puzzles"), 1, 1);
    return true;
}
