// Turns any source picture into a level's picture: cut to the level's proportions around a chosen
// point, laid on an opaque background where it is transparent, and scaled to the level's pixel size.
#pragma once

#include <memory>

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
    // A copy with every pixel blended over `background` and alpha 255.
    static std::shared_ptr<engine::Texture> Flattened(const engine::Texture& source, engine::Color32 background);
};
