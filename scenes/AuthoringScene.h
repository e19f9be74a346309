// The level tool's scene: the camera, the level screen's frame as the tall phone shows it, the board
// with the picture and the authoring grid, the tray where the pieces rest, and the tool itself. The
// cell and piece-view templates and the group colours are this scene's content.
#pragma once

#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

class AuthoringTool;

namespace scenes {

inline constexpr const char* kAuthoringScene = "Authoring";

// Builds the scene into `scene` and returns its tool, wired and ready for a picture.
AuthoringTool* BuildAuthoringScene(engine::Scene& scene);

// A canvas cell: "Content" (the picture through a hexagon), "Mark" (the group colour), "Deactive"
// (the exclusion shade), "Frames" (six border lines) and "Label" (the small level's number).
engine::Prefab MakeAuthoringCellPrefab();
// A piece view: a GroupView whose cells are copies of the canvas cell, and its PolygonDragEditor.
engine::Prefab MakeGroupViewPrefab();

}  // namespace scenes
