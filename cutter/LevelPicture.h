// Turns any source picture into a level's picture: cut to the level's proportions around a chosen
// point, laid on an opaque background where it is transparent, and scaled to the level's pixel size.
#pragma once

#include <memory>
#include <vector>

#include "board/PosID.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Color32.h"
#include "engine/resources/Texture.h"

class LevelPicture {
public:
    // The background under transparent pixels: a warm white that reads as paper behind a picture.
    static constexpr engine::Color32 kBackground{250, 248, 244, 255};

    // A new opaque picture of `size` pixels. The crop has the aspect of `size`, is the largest such
    // window of the source divided by `zoom` (≥ 1; smaller values count as 1), and is centred as near
    // as it can be to `focus` — fractions of the source from its left and TOP edges, as a person
    // points at a picture. nullptr (logged) for an empty size or source.
    static std::shared_ptr<engine::Texture> Fit(const engine::Texture& source, Vector2Int size,
                                                engine::Vector2 focus = {0.5f, 0.5f}, float zoom = 1,
                                                engine::Color32 background = kBackground);
    // The crop Fit takes from a `sourceSize` picture for a level of `size` pixels at `zoom`.
    static Vector2Int CropSize(Vector2Int sourceSize, Vector2Int size, float zoom = 1);
    // How far the level's cells differ in colour: the root mean square distance, in 0…255 RGB units,
    // of each cell's mean colour from the mean of all cells. A picture of one plain colour gives 0,
    // a detailed photograph 40 and more. The cells' rectangles are taken from `grid`.
    static float CellSpread(const engine::Texture& picture, const class CanvasGrid& grid,
                            const std::vector<PosID>& cells);
    // A copy with every pixel blended over `background` and alpha 255.
    static std::shared_ptr<engine::Texture> Flattened(const engine::Texture& source, engine::Color32 background);
};
