// Everything an author has done on the canvas and in the level editor, as one value: what undo and
// redo store, and what a test compares. Capturing and restoring go through the live objects.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "cutter/BigLevelData.h"
#include "board/GroupData.h"
#include "engine/resources/Texture.h"

class BigLevelDataEditor;
class LevelDataEditor;
class PolygonGenerator;

struct AuthoringState {
    struct Cell {
        PosID posID;
        bool deactive = false;
        bool marked = false;
        int groupID = -1;
        std::string label;
        bool operator==(const Cell&) const = default;
    };

    std::shared_ptr<engine::Texture> picture;
    bool built = false;
    Vector2Int canvasSize;
    float scaleRatio = 1;
    Vector2Int generalOffset;
    int currentGroup = 0;
    std::vector<Cell> cells;                   // canvas order
    std::vector<PosID> drawPoly;               // the group being painted
    std::vector<std::vector<PosID>> groups;    // confirmed since the last small level
    // The level editor.
    float editorScale = 0;
    Vector2Int editorPictureSize;
    std::vector<GroupData> pieces;
    int currentLevel = 0;
    std::optional<BigLevelData> bigLevel;

    bool operator==(const AuthoringState& other) const;

    static AuthoringState Capture(const PolygonGenerator& canvas, const LevelDataEditor& editor,
                                  const BigLevelDataEditor& bigEditor);
    // Puts the objects back into this state (cell views rebuilt, pieces re-added with their places).
    void Restore(PolygonGenerator& canvas, LevelDataEditor& editor, BigLevelDataEditor& bigEditor) const;
};
