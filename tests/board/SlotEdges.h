// The names of a slot's hidden border edges, in the slot's own edge order, for the board tests.
#pragma once

#include <string>
#include <vector>

#include "board/PolygonSlot.h"

inline std::vector<std::string> hiddenEdges(const PolygonSlot& slot) {
    static const char* const kEdgeNames[] = {"topRight", "lowerRight", "lower", "lowerLeft", "topLeft", "top"};
    std::vector<std::string> out;
    for (const char* name : kEdgeNames)
        if (!slot.edge->Find(name)->ActiveSelf()) out.push_back(name);
    return out;
}
