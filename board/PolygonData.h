// One hexagonal cell of a piece, as the level content file names it: just its grid place.
// Plain data, owned by the piece (GroupData) that lists it.
#pragma once

#include <nlohmann/json.hpp>

#include "board/PosID.h"
#include "engine/json/Json.h"

class PolygonData {
public:
    PolygonData() = default;
    explicit PolygonData(PosID posID) : posID(posID) {}
    // Reads "pos_x" and "pos_y" as integers; absent members read as 0.
    explicit PolygonData(const engine::Json& jData);

    // {"pos_x":x,"pos_y":y}, in that order.
    nlohmann::ordered_json GetJData() const;

    PosID posID;
};
