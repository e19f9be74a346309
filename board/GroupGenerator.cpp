/*
 * Fills the tray for one level and answers which piece to place next. Generate empties the list of
 * current pieces, takes a piece from the pool for each entry that has cells, then lets growTray
 * enlarge the result. growTray measures the pieces as SetData left them, so it has to run after
 * the whole list is built. The hint and tutorial queries walk the same list and ask each piece
 * whether it lies on the board.
 */
#include "board/GroupGenerator.h"

#include "board/PolygonDrag.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "progress/ComfortSettings.h"
#include "progress/Extension.h"
#include "progress/MapData.h"

namespace {

// Tries of the growth search when packing the larger pieces afresh.
constexpr int kPackSteps = 4;

// Where the level file of a collection's level lies, for the log.
std::string levelFile(const LevelData& level) {
    // Uses folder() rather than levelID, since skipped levels shift the index: with folderID 5 and
    // levelID 4 the log names folder 5.
    return MapData::LevelFolder(level.mapID, level.folder()) + "/level content";
}

}  // namespace

void GroupGenerator::Generate(const LevelData& levelData, std::shared_ptr<engine::Texture> texture) {
    // The old pieces must be inactive before the new ones are fetched, because GetGroup recognises
    // a free pooled piece by its inactive node.
    for (PolygonGroup* group : groups) {
        group->Reset();
        group->GetNode()->SetActive(false);
        for (PolygonDrag* drag : group->drags) drag->ReleasePicture();  // the pieces of the last level
    }
    groups.clear();
    for (size_t index = 0; index < levelData.groupDatas.size(); ++index) {
        const GroupData& groupData = levelData.groupDatas[index];
        if (groupData.polygonDatas.empty()) {
            // The index counts entries of the file, left-out pieces included, so it can differ
            // from a position in groups.
            std::string key = std::to_string(levelData.mapID) + "/" + std::to_string(levelData.levelID) + "/" +
                              std::to_string(index);
            if (reported_.insert(key).second)
                engine::Log::Error(levelFile(levelData) + ": piece " + std::to_string(index) +
                                   " has no cells; it is left out of the tray");
            continue;
        }
        PolygonGroup* group = GetGroup();
        if (!group) {
            engine::Log::Error("GroupGenerator: no piece template wired; the tray of " + levelFile(levelData) +
                               " stays empty");
            return;
        }
        // A pooled piece still carries the growth of its last level, and growTray may return
        // before setting a new one.
        group->trayGrowth = 1;
        group->SetData(groupData, levelData.posOffset, levelData.scaleRatio, levelData.pictureSize, texture);
        groups.push_back(group);
    }
    growTray(levelData);
}

void GroupGenerator::growTray(const LevelData& levelData) {
    fit_ = {};
    if (!trayArea || !ComfortSettings::LargeTray() || groups.empty()) return;
    // The cells' boxes in tray units, as the pieces rest now.
    std::vector<engine::RectF> cells;
    // Each slot's offset is scaled by its piece: a piece at x 100 with scale 0.5 and a slot at 40,
    // 100 wide, gives a box from 120 to 170.
    for (PolygonGroup* group : groups) {
        const engine::Vector2 at = group->GetNode()->LocalPosition();
        const float s = group->GetNode()->LocalScale().x;
        for (PolygonSlot* slot : group->slots) {
            const engine::Node* n = slot->GetNode();
            const engine::Vector2 corner = at + n->LocalPosition() * s;
            cells.push_back({corner.x, corner.y, n->RectSize().x * s, n->RectSize().y * s});
        }
    }
    const engine::RectF area = trayArea(static_cast<float>(levelData.pictureSize.y));
    fit_ = TrayFit::Fit(cells, area);
    // A fit of 1 ends the work only without a packer, as packing afresh may still find room for
    // larger pieces.
    if (fit_.scale == 1 && !pack) return;
    std::vector<engine::Vector2> places;
    // These places stand unless a packing succeeds, so a failed search still leaves the file's
    // arrangement, grown.
    for (PolygonGroup* group : groups) places.push_back(fit_.Apply(group->GetNode()->LocalPosition()));
    if (pack) {
        // The level file's arrangement grows only until its widest row meets the tray's sides;
        // packed afresh the pieces may grow further, up to the same limit.
        const uint64_t seed = static_cast<uint64_t>(levelData.mapID) * 1000 + static_cast<uint64_t>(levelData.levelID);
        // Area and cells are compared as well as the seed, so a changed screen or arrangement is
        // packed again.
        if (lastPacked_.seed == seed && lastPacked_.area == area && lastPacked_.cells == cells) {
            fit_.scale = lastPacked_.growth;
            places = lastPacked_.places;
        } else {
            packAfresh(seed, area, places);
            // The outcome is stored even when no packing succeeded, which spares a replay the same
            // fruitless search.
            lastPacked_ = {seed, area, cells, fit_.scale, places};
        }
    }
    // The scale is computed from groupScale rather than from the node's present scale, so growth
    // does not multiply up. places runs parallel to groups.
    for (size_t i = 0; i < groups.size(); ++i) {
        engine::Node* node = groups[i]->GetNode();
        groups[i]->trayGrowth = fit_.scale;
        node->SetLocalScale(groups[i]->groupScale * groups[i]->trayGrowth);
        node->SetLocalPosition(places[i]);
    }
}

// Tries the upper limit first, then bisects between the last growth that fitted and the last that
// did not. From 1 to 2 it would try 2, then 1.5, then 1.75 or 1.25. It stops after kPackSteps
// tries or once the gap is 0.01 or less; if the gap starts that small, nothing is packed.
void GroupGenerator::packAfresh(uint64_t seed, engine::RectF area, std::vector<engine::Vector2>& places) {
    float best = fit_.scale;
    float low = fit_.scale, high = TrayFit::kMaxGrowth;
    for (int step = 0; step < kPackSteps && high - low > 0.01f; ++step) {
        const float k = step == 0 ? high : (low + high) / 2;
        std::vector<Footprint> footprints;
        for (PolygonGroup* group : groups) {
            // The nodes still have their ungrown scale here, so k is the total growth and not a
            // factor on top of fit_.scale.
            const float s = group->GetNode()->LocalScale().x * k;
            Footprint f;
            for (PolygonSlot* slot : group->slots) {
                const engine::Node* n = slot->GetNode();
                f.push_back({n->LocalPosition().x * s, n->LocalPosition().y * s, n->RectSize().x * s, n->RectSize().y * s});
            }
            footprints.push_back(std::move(f));
        }
        // A result without exactly one place per piece counts as a failure, since growTray reads
        // places by piece index.
        if (auto packed = pack(footprints, area, seed); packed && packed->size() == groups.size()) {
            best = k;
            places = std::move(*packed);
            low = k;
            if (step == 0) break;
        } else {
            high = k;
        }
    }
    fit_.scale = best;
}

void GroupGenerator::Hide(float duration) {
    for (PolygonGroup* group : groups) group->Hide(duration);
}

void GroupGenerator::Restart() {
    for (PolygonGroup* group : groups) group->Restart();
}

// Calls Reset on the pieces, as Generate does with outgoing ones, but keeps them in groups, so the
// tray is not rebuilt.
void GroupGenerator::Replay() {
    for (PolygonGroup* group : groups) group->Reset();
}

bool GroupGenerator::HasHint() const {
    for (PolygonGroup* group : groups)
        if (!group->equipedRight()) return true;
    return false;
}

PolygonGroup* GroupGenerator::GetHint() {
    // Misplaced pieces go back first, so that a board filled wrongly still yields a piece to place.
    for (PolygonGroup* group : groups)
        if (group->equiped() && !group->equipedRight()) group->Restart();
    int candidates = 0;
    // Counted after the misplaced pieces were sent back, so that they are among the candidates.
    for (PolygonGroup* group : groups) candidates += group->equiped() ? 0 : 1;
    if (candidates == 0) return nullptr;
    int pick = engine::Random::Range(0, candidates);
    // pick drops only at pieces off the board, because && skips the decrement for the others. With
    // pick 2 and pieces off, on, off, off, the fourth is returned.
    for (PolygonGroup* group : groups)
        if (!group->equiped() && pick-- == 0) return group;
    return nullptr;
}

PolygonGroup* GroupGenerator::GetTutorialGroup() {
    for (PolygonGroup* group : groups)
        if (!group->equiped()) return group;
    return nullptr;
}

// Prefers an inactive pooled piece and copies the prefab only when none is free. The caller adds
// the piece to groups. The result is null when the template, its parent or the prefab is lacking,
// or when the copy fails.
PolygonGroup* GroupGenerator::GetGroup() {
    PolygonGroup* origin = originGroup.get();
    engine::Node* tray = origin ? origin->GetNode()->Parent() : nullptr;
    if (!origin || !groupPrefab || !tray) return nullptr;
    for (PolygonGroup* member : groupsPool)
        if (member && !member->GetNode()->ActiveSelf()) return member;
    PolygonGroup* fresh = groupPrefab.Instantiate<PolygonGroup>(tray);
    if (fresh) {
        // Growth is later multiplied onto this base scale, so a copy needs the template's value.
        fresh->groupScale = origin->groupScale;
        groupsPool.push_back(fresh);
    }
    return fresh;
}
