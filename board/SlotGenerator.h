// The level-play controller. This part builds the board: one slot per cell of the level, placed on
// the hex grid, with the borders between neighbouring slots hidden so that only the outline of the
// whole picture shows. Slots are pooled for the life of the scene and reused level after level.
#pragma once

#include <vector>

#include "board/LevelData.h"
#include "board/PolygonSlot.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "progress/Singleton.h"

class SlotGenerator : public Singleton<SlotGenerator> {
public:
    // ---- scene content
    // The template slot, a hidden child of the board's container; its normalSize is W × H for the
    // whole board. It is never handed out as a board slot: copies are made from `slotPrefab` next to
    // it and take its normalSize.
    engine::Ref<PolygonSlot> originSlot;
    engine::Prefab slotPrefab;  // the template that built originSlot

    // ---- board state
    std::vector<PolygonSlot*> slots;      // board order: pieces in file order, cells in file order
    std::vector<PolygonSlot*> slotsPool;  // every slot copy ever made; none is destroyed
    const LevelData* data = nullptr;      // the level on the board, owned by the catalogue

    // Rebuilds the board for `level` (kept by pointer; it must outlive the board): resets and hides
    // the previous slots, places one slot per cell in board order, then hides the inner borders.
    // The board's container must be shown, else every pooled slot would look free. False (logged)
    // when the slot template is not wired.
    bool BuildBoard(const LevelData& level);

    // The first pooled slot that is hidden, else a new copy of the template beside originSlot.
    // nullptr only when the template is not wired.
    PolygonSlot* GetSlot();
    // Hides, on both slots of every pair of neighbours, the edges facing each other. Neighbours are
    // closer than W × scaleRatio in board units. Runs over all pairs once.
    void calculateNeighbors();
};
