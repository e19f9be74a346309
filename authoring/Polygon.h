// One cell view of the authoring canvas (and of a piece view of the level editor): its window of the
// picture through a hexagon, the colour of the group it was painted into, the exclusion marker, the
// number of the small level it went into, and its border lines.
#pragma once

#include <memory>
#include <string>

#include "board/BoardPrefabs.h"
#include "board/PolygonData.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/resources/Texture.h"

class Frames;

// Call order: SetData places and shows the cell; Refresh moves it after an offset change; Mark,
// Unmark, JoinLevel and De_Active change what it shows; Disable hides it back into its pool.
// Positions are the parent's local units (board units on the canvas; tray units × viewScale in a
// piece view); the cell's pivot is its lower-left corner.
class Polygon : public engine::Component {
public:
    void SetData(PosID posID, Vector2Int posOffset, float scaleRatio, Vector2Int pictureSize,
                 std::shared_ptr<engine::Texture> texture, float viewScale);
    // Places the cell again with its stored values and `posOffset`; clears the level label.
    void Refresh(Vector2Int posOffset);
    void Mark(engine::Color color, int groupID);
    // Clears the level label, hides the colour and forgets the group.
    void Unmark();
    void JoinLevel(int level);
    // Toggles the exclusion; an excluded cell loses its paint. Returns the new state.
    bool De_Active();
    // Sets the exclusion without toggling (used when a saved state is restored).
    void SetDeactive(bool excluded);
    void Disable();
    // The cell's centre in world units.
    engine::Vector2 centerPos() const;
    // The level label's text ("" when none).
    std::string LevelLabel() const;

    PolygonData data;
    engine::Vector2 normalSize = kSlotNormalSize;
    float scaleRatio = 1;
    float viewScale = 1;
    Vector2Int pictureSize;
    std::shared_ptr<engine::Texture> texture;
    bool marked = false;
    int groupID = -1;
    bool deactive = false;

    // Wired by the template.
    engine::Ref<engine::Node> contentImage, markImage, deactiveObj, joinLevelText;
    engine::Ref<Frames> frames;

private:
    void place();
    Vector2Int posOffset;
};
