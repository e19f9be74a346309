// The tray: builds a level's pieces from its piece list, pools them, hides them at the end of a
// level, sends them back on restart, and chooses the piece a hint places and the piece the tutorial
// teaches next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/LevelData.h"
#include "board/PolygonGroup.h"
#include "board/TrayFit.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/resources/Texture.h"

class GroupGenerator : public engine::Component {
public:
    // ---- scene content: the template piece (hidden); copies are made under its parent, the tray
    // container, whose origin is the canvas centre and whose scale is the board container's.
    engine::Ref<PolygonGroup> originGroup;
    engine::Prefab groupPrefab;
    // The tray area of the screen the level is shown on, in tray units, for a board picture of the
    // given height (board units). The larger tray pieces setting grows the pieces into it; without
    // it (none wired) pieces rest as the level file has them.
    std::function<engine::RectF(float pictureHeight)> trayArea;
    // Packs pieces afresh into `area` (tray units): one resting position per footprint (a piece's
    // cells' boxes relative to its position), or none when they do not fit. Seeded, so one level
    // always gets the same tray; it never draws on the game's random source. May be none: the
    // larger pieces then keep the level file's arrangement, only grown.
    using Footprint = std::vector<engine::RectF>;
    std::function<std::optional<std::vector<engine::Vector2>>(const std::vector<Footprint>& footprints,
                                                              engine::RectF area, uint64_t seed)>
        pack;

    std::vector<PolygonGroup*> groups;      // the level's pieces in file order
    std::vector<PolygonGroup*> groupsPool;  // every piece ever made

    // Rebuilds the tray for `levelData`. With the larger tray pieces setting on, the pieces grow
    // here, once: the file's arrangement grown whole (TrayFit) or, larger still, packed afresh;
    // they then keep their size and places for the whole level. A piece without cells cannot be
    // shown or placed: it is left out, and the level file and the piece are logged once.
    void Generate(const LevelData& levelData, std::shared_ptr<engine::Texture> texture);
    void Hide(float duration);
    // Every piece back to the tray.
    void Restart();
    void Replay();
    // Sends every piece on the board but not on its own place back to the tray, then chooses one of
    // the pieces off the board at random (those just sent back included); none when every piece lies
    // on its own place.
    PolygonGroup* GetHint();
    // Whether GetHint would find a piece: some piece is not on its own place. Changes nothing.
    bool HasHint() const;
    // The first piece not on the board, or none.
    PolygonGroup* GetTutorialGroup();
    PolygonGroup* GetGroup();
    // The growth the last Generate gave the resting pieces (scale 1 when they rest as the file has
    // them); its shift only holds when the file's arrangement was kept, grown.
    const TrayFit& LastFit() const { return fit_; }

private:
    void growTray(const LevelData& levelData);
    // Searches the largest growth at which `pack` fits the pieces into `area`, from the grown file
    // arrangement's (fit_) up; sets fit_.scale and, when packing did better, `places`.
    void packAfresh(uint64_t seed, engine::RectF area, std::vector<engine::Vector2>& places);

    TrayFit fit_;
    // The last packed tray, for a replay of the same level on the same screen: packing is the
    // slow part of a level's start.
    struct Packed {
        uint64_t seed = UINT64_MAX;
        engine::RectF area;
        std::vector<engine::RectF> cells;  // the level file's arrangement it was packed from
        float growth = 1;
        std::vector<engine::Vector2> places;
    };
    Packed lastPacked_;
    std::set<std::string> reported_;  // "map/level/piece" already logged as empty
};
