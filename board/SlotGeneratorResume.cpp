// The kept play: what is stored of the level in play so that a game closed or killed during play
// opens it again as it was, and putting it back on the board.
#include <algorithm>
#include <cmath>

#include "board/LevelInPlay.h"
#include "board/PolygonDrag.h"
#include "board/PolygonGroup.h"
#include "board/SlotGenerator.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "progress/OwnPuzzles.h"

namespace {

constexpr float kLiftedScale = 2;  // a piece on the board, as a landing leaves it

EGameMode modeNow() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->lastPlayMode() : EGameMode::campaign;
}

std::string named(const LevelInPlay& s) {
    if (s.mode == EGameMode::own_puzzle) return "own puzzle " + s.puzzle;
    return "map " + std::to_string(s.mapID) + " level " + std::to_string(s.levelID);
}

void dropWithReason(const std::string& why) {
    engine::Log::Error("kept level in play dropped: " + why);
    engine::Prefs::DeleteKey(LevelInPlay::kKey);
    engine::Prefs::DeleteKey(OwnPuzzles::kInPlayKey);
}

// The catalogue's level the state names, if the player can be in it: a campaign level already
// reached in an open collection, or the level each daily sequence stands at.
const LevelData* levelOf(const LevelInPlay& s, DataManager& dm) {
    if (s.mode == EGameMode::campaign) {
        MapData* map = dm.GetMapData(s.mapID);
        if (!map || !map->unlocked() || s.levelID >= map->levelCount() || s.levelID > map->currentLevel()) return nullptr;
        return &map->levelDatas()[static_cast<size_t>(s.levelID)];
    }
    MapData* daily = dm.dailyMapData();
    if (!daily || daily->mapID() != s.mapID) return nullptr;
    const bool even = s.mode == EGameMode::daily_puzzle;
    if (even ? daily->finishedEven() : daily->finishedOdd()) return nullptr;
    if ((even ? daily->currentEven() : daily->currentOdd()) != s.levelID) return nullptr;
    return &daily->levelDatas()[static_cast<size_t>(s.levelID)];
}

size_t piecesWithCells(const LevelData& level) {
    return static_cast<size_t>(std::count_if(level.groupDatas.begin(), level.groupDatas.end(),
                                             [](const GroupData& g) { return !g.polygonDatas.empty(); }));
}

}  // namespace

void SlotGenerator::KeepPlayState() {
    if (!playing || win || !data || !groupGenerator) return;
    LevelInPlay s;
    s.mapID = data->mapID;
    s.levelID = data->levelID;
    s.mode = modeNow();
    if (s.mode == EGameMode::own_puzzle) {
        s.mapID = 0;
        s.levelID = 0;
        s.puzzle = OwnPuzzles::PlayingId();
    }
    s.rule = rule;
    s.maxMove = std::max(0, maxMove);
    s.movesRemain = std::clamp(movesRemain, 0, s.maxMove);
    s.maxTime = std::max(0, static_cast<int>(maxTime));
    // Whole seconds, cut down: the kept time is never more than the play had.
    s.timeRemain = std::clamp(static_cast<int>(std::floor(timeRemain)), 0, s.maxTime);
    s.moveCount = moveCount;
    s.firstMove = firstMove;
    s.reviceChance = std::min(reviceChance, 1);
    s.fingerprint = fingerprint_;
    // Each piece's place is the slots its cells occupy, as the landing or the hint took them.
    for (PolygonGroup* group : groupGenerator->groups) {
        std::vector<int> occupied;
        if (group->equiped())
            for (PolygonDrag* drag : group->drags) {
                auto it = std::find(slots.begin(), slots.end(), drag->equipSlot.get());
                if (it == slots.end()) {
                    occupied.clear();
                    break;
                }
                occupied.push_back(static_cast<int>(it - slots.begin()));
            }
        s.pieces.push_back(occupied.empty() ? -1 : occupied.front());
        s.cells.push_back(std::move(occupied));
    }
    if (s.mode == EGameMode::own_puzzle) {
        // An own puzzle keeps its play under a key of its own, and its progress for the list.
        const auto placed = std::count_if(s.pieces.begin(), s.pieces.end(), [](int p) { return p >= 0; });
        OwnPuzzles::RecordPlay(s.puzzle, static_cast<int>(placed));
        engine::Prefs::SetString(OwnPuzzles::kInPlayKey, s.Text());
        return;
    }
    engine::Prefs::SetString(LevelInPlay::kKey, s.Text());  // the same text again writes nothing
}

void SlotGenerator::DropPlayState() {
    engine::Prefs::DeleteKey(LevelInPlay::kKey);
    engine::Prefs::DeleteKey(OwnPuzzles::kInPlayKey);
}

bool SlotGenerator::ResumeKeptPlay() {
    const bool own = engine::Prefs::HasKey(OwnPuzzles::kInPlayKey);
    const char* key = own ? OwnPuzzles::kInPlayKey : LevelInPlay::kKey;
    if (!engine::Prefs::HasKey(key)) return false;
    std::string reason;
    const auto state = LevelInPlay::Parse(engine::Prefs::GetString(key), reason);
    if (!state || (own != (state->mode == EGameMode::own_puzzle))) {
        dropWithReason("it cannot be read (" + (state ? std::string("its mode is not its key's") : reason) + ")");
        return false;
    }
    DataManager* dm = DataManager::instance();
    GameManager* gm = GameManager::instance();
    if (own) return resumeOwnPuzzle(*state);
    const LevelData* level = dm ? levelOf(*state, *dm) : nullptr;
    if (!level) {
        dropWithReason(named(*state) + " cannot be played now");
        return false;
    }
    if (LevelInPlay::Fingerprint(*level) != state->fingerprint || piecesWithCells(*level) != state->pieces.size()) {
        dropWithReason(named(*state) + " is not the level it was played on (its content has changed)");
        return false;
    }
    if (gm) gm->SetPlayMode(state->mode);
    if (state->mode == EGameMode::campaign) dm->LoadLevel(*level);
    else dm->LoadDailyLevel(state->mode == EGameMode::daily_puzzle);
    if (data != level || !playing) {
        dropWithReason(named(*state) + " did not open");
        return false;
    }

    return restoreKeptPlay(*state);
}

bool SlotGenerator::resumeOwnPuzzle(const LevelInPlay& state) {
    // The puzzle opens fresh from the store, and its kept pieces are then put back.
    if (!OwnPuzzles::ForDataFolder().Play(state.puzzle) || !data || !playing) {
        dropWithReason(named(state) + " did not open");
        return false;
    }
    if (LevelInPlay::Fingerprint(*data) != state.fingerprint || piecesWithCells(*data) != state.pieces.size()) {
        dropWithReason(named(state) + " is not the level it was played on");
        return false;
    }
    // An own puzzle has no limits, whatever the store says.
    LevelInPlay normal = state;
    normal.rule = ERule::normal;
    return restoreKeptPlay(normal);
}

bool SlotGenerator::restoreKeptPlay(const LevelInPlay& state) {
    rule = state.rule;
    maxMove = state.maxMove;
    movesRemain = state.movesRemain;
    maxTime = static_cast<float>(state.maxTime);
    timeRemain = static_cast<float>(state.timeRemain);
    moveCount = state.moveCount;
    firstMove = state.firstMove;
    reviceChance = state.reviceChance;
    if (!restorePieces(state.pieces, state.cells)) {
        groupGenerator->Restart();
        dropWithReason(named(state) + ": its pieces no longer fit the board; the level starts afresh");
        return false;
    }
    if (rule == ERule::limit_move) continuePlayMove(movesRemain);
    if (rule == ERule::limit_time) {
        _time = -1;  // show the kept seconds even when they equal the last shown
        setTimeChange(state.timeRemain);
    }
    const auto placed = std::count_if(state.pieces.begin(), state.pieces.end(), [](int p) { return p >= 0; });
    engine::Log::Info("resumed " + named(state) + " with " + std::to_string(placed) + " of " +
                      std::to_string(state.pieces.size()) + " pieces on the board");
    KeepPlayState();
    // Killed between the last landing and its win check (a hint's check waits for its flight): the
    // board came back complete and is won now rather than left full with nothing left to move.
    if (CheckWin()) return true;
    // Killed while the lost panel waited: it waits again, with the revive it offered then (the
    // kept chance was counted down when the panel first opened).
    const bool lost = (rule == ERule::limit_time && firstMove && timeRemain <= 0) ||
                      (rule == ERule::limit_move && movesRemain <= 0);
    if (lost) {
        reviceChance += 1;
        if (rule == ERule::limit_time) timeOut();
        else outOfMoves();
    }
    return true;
}

bool SlotGenerator::restorePieces(const std::vector<int>& anchors, const std::vector<std::vector<int>>& cells) {
    if (!groupGenerator || anchors.size() != groupGenerator->groups.size() || !data) return false;
    if (!cells.empty() && cells.size() != anchors.size()) return false;
    // Where each placed piece's cells go: its first cell on the anchor slot, the others at the same
    // offsets from it as on their own places. Everything is checked before anything moves.
    const float cell = originSlot ? std::min(originSlot->normalSize.x, originSlot->normalSize.y) * data->scaleRatio : 1;
    const float near = std::max(cell * 0.25f, 1e-3f);
    std::vector<std::vector<PolygonSlot*>> targets(anchors.size());
    std::vector<PolygonSlot*> taken;
    for (size_t g = 0; g < anchors.size(); ++g) {
        if (anchors[g] < 0) continue;
        PolygonGroup* group = groupGenerator->groups[g];
        if (static_cast<size_t>(anchors[g]) >= slots.size() || group->drags.empty()) return false;
        if (!cells.empty()) {
            // The slots the cells occupied, each one once.
            if (cells[g].size() != group->drags.size()) return false;
            for (int index : cells[g]) {
                if (index < 0 || static_cast<size_t>(index) >= slots.size()) return false;
                PolygonSlot* slot = slots[static_cast<size_t>(index)];
                if (std::find(taken.begin(), taken.end(), slot) != taken.end()) return false;
                taken.push_back(slot);
                targets[g].push_back(slot);
            }
            continue;
        }
        PolygonSlot* anchor = slots[static_cast<size_t>(anchors[g])];
        PolygonSlot* home = FindSlot(group->drags.front()->posID);
        if (!home) return false;
        for (PolygonDrag* drag : group->drags) {
            PolygonSlot* own = FindSlot(drag->posID);
            if (!own) return false;
            const engine::Vector2 want =
                anchor->GetNode()->LocalPosition() + own->GetNode()->LocalPosition() - home->GetNode()->LocalPosition();
            PolygonSlot* found = nullptr;
            for (PolygonSlot* slot : slots) {
                const engine::Vector2 d = slot->GetNode()->LocalPosition() - want;
                if (std::fabs(d.x) < near && std::fabs(d.y) < near) {
                    found = slot;
                    break;
                }
            }
            if (!found || std::find(taken.begin(), taken.end(), found) != taken.end()) return false;
            taken.push_back(found);
            targets[g].push_back(found);
        }
    }
    for (size_t g = 0; g < anchors.size(); ++g) {
        if (targets[g].empty()) continue;
        PolygonGroup* group = groupGenerator->groups[g];
        engine::Node* parent = group->dragParent.get();
        if (!parent) return false;
        engine::KillTween(group->tweener);
        engine::KillTween(group->tweener1);
        for (size_t c = 0; c < group->drags.size(); ++c) {
            PolygonDrag* drag = group->drags[c];
            engine::KillTween(drag->tweener);
            engine::KillTween(drag->tweener1);
            drag->Pass(targets[g][c]);
            drag->Equip();
        }
        parent->SetLocalScale(kLiftedScale);
        PolygonDrag* first = group->drags.front();
        parent->SetPosition(parent->Position() + targets[g][0]->GetNode()->Position() - first->GetNode()->Position());
        group->lastEquipPos = targets[g][0]->GetPosID();
        group->GetNode()->SetAsLastSibling();
        group->FadeOutline(0);  // as after a landing: a piece on the board leaves no outline in the tray
    }
    return true;
}
