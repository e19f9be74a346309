// The level tool's running check: what `mosivo-author check` would refuse in the level being made,
// said while the author works — pieces resting on each other or outside the tray, pieces still at
// the place a new piece starts from, cells off the picture, a picture too large for the board.
#pragma once

#include <string>
#include <vector>

#include "cutter/CanvasGrid.h"
#include "cutter/Group.h"
#include "cutter/TrayPacker.h"

class LiveCheck {
public:
    // The largest picture the level screen shows whole, in pixels.
    static constexpr int kMaxPictureWidth = 1000;

    // One line per fault, empty when the level can be exported as it stands. `groups` are the
    // level editor's pieces; `paintedCells` the cells painted but not yet confirmed.
    static std::vector<std::string> Run(const CanvasGrid& grid, const std::vector<const Group*>& groups,
                                        int paintedCells, const TrayAreaFn& trayArea, int maxPictureHeight);
};
