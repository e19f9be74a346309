#include "board/SlotGenerator.h"

#include "engine/core/Log.h"

PolygonSlot* SlotGenerator::GetSlot() {
    PolygonSlot* origin = originSlot.get();
    if (!origin || !slotPrefab || !origin->GetNode()->Parent()) return nullptr;
    return engine::TakeFromPool(slotsPool, [&]() -> PolygonSlot* {
        PolygonSlot* copy = slotPrefab.Instantiate<PolygonSlot>(origin->GetNode()->Parent());
        if (copy) copy->normalSize = origin->normalSize;  // a copy carries the template's values
        return copy;
    });
}

bool SlotGenerator::BuildBoard(const LevelData& level) {
    for (PolygonSlot* slot : slots) {
        slot->Reset();
        slot->GetNode()->SetActive(false);
    }
    slots.clear();
    data = &level;
    const engine::Vector2 offset{static_cast<float>(level.posOffset.x), static_cast<float>(level.posOffset.y)};
    for (const GroupData& group : level.groupDatas)
        for (const PolygonData& cell : group.polygonDatas) {
            PolygonSlot* slot = GetSlot();
            if (!slot) {
                engine::Log::Error("SlotGenerator: no slot template wired, board of map " +
                                   std::to_string(level.mapID) + " level " + std::to_string(level.levelID) +
                                   " left incomplete");
                return false;
            }
            slot->SetPos(cell.posID, offset, level.scaleRatio, 1);
            slots.push_back(slot);
        }
    calculateNeighbors();
    return true;
}

void SlotGenerator::calculateNeighbors() {
    if (!data || !originSlot) return;
    const float reach = originSlot->normalSize.x * data->scaleRatio;
    const engine::Vector2 up{0, 1};
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            engine::Vector2 d = slots[j]->GetLocalPos() - slots[i]->GetLocalPos();
            if (d.Length() >= reach) continue;
            float angle = engine::Vector2::SignedAngle(up, d);
            if (angle <= -180.0f) angle = 180.0f;  // straight down reads as +180, never -180
            slots[i]->SetNeighborAngle(angle, false);
            slots[j]->SetNeighborAngle(angle, true);
        }
}
