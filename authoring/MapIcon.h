// A collection's icon for the map screen: a small square mosaic of up to four of its level pictures,
// each tile with rounded corners on the paper background.
#pragma once

#include <memory>
#include <vector>

#include "engine/resources/Texture.h"

class MapIcon {
public:
    static constexpr int kSize = 256;

    // Four or more pictures give a 2 × 2 mosaic of the first four, fewer give one tile of the first.
    // Each tile is a centred square crop. nullptr (logged) without pictures.
    static std::shared_ptr<engine::Texture> Make(const std::vector<std::shared_ptr<const engine::Texture>>& pictures,
                                                 int size = kSize);
};
