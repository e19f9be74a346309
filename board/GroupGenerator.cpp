#include "board/GroupGenerator.h"

#include "board/PolygonDrag.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "progress/ComfortSettings.h"
#include "progress/Extension.h"

namespace {

// Where the level file of a collection's level lies, for the log.
std::string levelFile(const LevelData& level) {
    return "Maps/Map " + Extension::ConvertToStt(level.mapID, 3) + "/Level " +
           Extension::ConvertToStt(level.folder(), 3) + "/level content";
}

}  // namespace

void GroupGenerator::Generate(const LevelData& levelData, std::shared_ptr<engine::Texture> texture) {
    for (PolygonGroup* group : groups) {
        group->Reset();
        group->GetNode()->SetActive(false);
        for (PolygonDrag* drag : group->drags) drag->ReleasePicture();  // the pieces of the last level
    }
    groups.clear();
    for (size_t index = 0; index < levelData.groupDatas.size(); ++index) {
        const GroupData& groupData = levelData.groupDatas[index];
        if (groupData.polygonDatas.empty()) {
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
    for (PolygonGroup* group : groups) {
        const engine::Vector2 at = group->GetNode()->LocalPosition();
        const float s = group->GetNode()->LocalScale().x;
        for (PolygonSlot* slot : group->slots) {
            const engine::Node* n = slot->GetNode();
            const engine::Vector2 corner = at + n->LocalPosition() * s;
            cells.push_back({corner.x, corner.y, n->RectSize().x * s, n->RectSize().y * s});
        }
    }
    fit_ = TrayFit::Fit(cells, trayArea(static_cast<float>(levelData.pictureSize.y)));
    if (fit_.scale == 1) return;
    for (PolygonGroup* group : groups) {
        engine::Node* node = group->GetNode();
        group->trayGrowth = fit_.scale;
        node->SetLocalScale(group->groupScale * group->trayGrowth);
        node->SetLocalPosition(fit_.Apply(node->LocalPosition()));
    }
}

void GroupGenerator::Hide(float duration) {
    for (PolygonGroup* group : groups) group->Hide(duration);
}

void GroupGenerator::Restart() {
    for (PolygonGroup* group : groups) group->Restart();
}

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
    for (PolygonGroup* group : groups) candidates += group->equiped() ? 0 : 1;
    if (candidates == 0) return nullptr;
    int pick = engine::Random::Range(0, candidates);
    for (PolygonGroup* group : groups)
        if (!group->equiped() && pick-- == 0) return group;
    return nullptr;
}

PolygonGroup* GroupGenerator::GetTutorialGroup() {
    for (PolygonGroup* group : groups)
        if (!group->equiped()) return group;
    return nullptr;
}

PolygonGroup* GroupGenerator::GetGroup() {
    PolygonGroup* origin = originGroup.get();
    engine::Node* tray = origin ? origin->GetNode()->Parent() : nullptr;
    if (!origin || !groupPrefab || !tray) return nullptr;
    for (PolygonGroup* member : groupsPool)
        if (member && !member->GetNode()->ActiveSelf()) return member;
    PolygonGroup* fresh = groupPrefab.Instantiate<PolygonGroup>(tray);
    if (fresh) {
        fresh->groupScale = origin->groupScale;
        groupsPool.push_back(fresh);
    }
    return fresh;
}
