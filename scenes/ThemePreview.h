// A screen that shows the whole look at once — background, top bar counters, title, a board of
// hexagon cells showing a picture, stars, buttons and (optionally) the settings dialog — for judging
// the art direction in a screenshot and as an example of the Theme builders.
#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/resources/Texture.h"

namespace scenes {

// Builds the preview into `scene`: a canvas, a camera and the screen's nodes.
void BuildThemePreview(engine::Scene& scene, bool withSettingsDialog = false);

// A small landscape painted by code (sky, sun, hills, lake), `size` pixels square: a stand-in level
// picture for previews, tests and benchmarks.
std::shared_ptr<engine::Texture> MakePreviewPicture(int size = 512);

}  // namespace scenes
