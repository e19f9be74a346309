/*
 * Draws one hexagonal cell of a picture and keeps its paint, exclusion and label state. The stored
 * position, offset and scale feed a single layout step, place, which both SetData and Refresh run,
 * so the node, the picture window and the border lines move together. Paint and exclusion are
 * separate flags, but excluding a cell removes its paint. Child nodes are optional, and the state
 * flags change even when the node that shows them is absent.
 */
#include "authoring/Polygon.h"

#include "cutter/CanvasGrid.h"
#include "authoring/Frames.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Text.h"

// Paint, exclusion and label are not touched here, so a cell reused from the pool shows its
// earlier ones until the caller sets them.
void Polygon::SetData(PosID posID, Vector2Int offset, float scale, Vector2Int size,
                      std::shared_ptr<engine::Texture> picture, float view) {
    data = PolygonData(posID);
    posOffset = offset;
    scaleRatio = scale;
    pictureSize = size;
    texture = std::move(picture);
    viewScale = view;
    place();
    GetNode()->SetActive(true);
}

void Polygon::Refresh(Vector2Int offset) {
    posOffset = offset;
    place();
    if (auto* label = joinLevelText ? joinLevelText->GetComponent<engine::Text>() : nullptr) label->SetText("");
}

void Polygon::place() {
    // The same layout as the board's slots: the cell position in board units, scaled by the grid.
    engine::Vector2 p = CanvasGrid::CellPosition(data.posID, posOffset, scaleRatio, normalSize);
    engine::Node* node = GetNode();
    node->SetLocalPosition(p * viewScale);
    const engine::Vector2 size = normalSize * scaleRatio;
    node->SetRectSize(size);
    for (engine::Node* child : {contentImage.get(), markImage.get(), deactiveObj.get(), joinLevelText.get()})
        if (child) child->SetRectSize(size);
    if (auto* content = contentImage ? contentImage->GetComponent<engine::HexagonMask>() : nullptr) {
        content->SetTexture(texture);
        // The window of the picture under the cell, whatever the view's own scale.
        float pw = pictureSize.x > 0 ? static_cast<float>(pictureSize.x) : 1;
        // The picture's centre is the origin, so half its size is added before dividing. With a
        // width of 1000, a cell at x -500 starts at 0 and one at x 0 starts at 0.5. The fallback
        // size of 1 avoids a division by zero.
        float ph = pictureSize.y > 0 ? static_cast<float>(pictureSize.y) : 1;
        content->SetUvRect({(p.x + pw * 0.5f) / pw, (p.y + ph * 0.5f) / ph, size.x / pw, size.y / ph});
    }
    if (Frames* f = frames.get()) {
        // The cell's pivot is its lower-left corner, so half the size puts the border lines at its
        // centre.
        f->GetNode()->SetLocalPosition(size * 0.5f);
        f->SetSize(scaleRatio);
    }
}

void Polygon::Mark(engine::Color color, int id) {
    if (auto* image = markImage ? markImage->GetComponent<engine::HexagonMask>() : nullptr) {
        // The caller's alpha is replaced, so the picture stays visible through the paint.
        color.a = 0.55f;
        image->SetColor(color);
    }
    if (markImage) markImage->SetActive(true);
    marked = true;
    groupID = id;
}

void Polygon::Unmark() {
    if (auto* label = joinLevelText ? joinLevelText->GetComponent<engine::Text>() : nullptr) label->SetText("");
    if (markImage) markImage->SetActive(false);
    marked = false;
    groupID = -1;
}

void Polygon::JoinLevel(int level) {
    if (auto* label = joinLevelText ? joinLevelText->GetComponent<engine::Text>() : nullptr)
        label->SetText(std::to_string(level));
}

// Including the cell again does not bring its paint back.
bool Polygon::De_Active() {
    SetDeactive(!deactive);
    if (deactive) Unmark();
    return deactive;
}

void Polygon::SetDeactive(bool excluded) {
    deactive = excluded;
    if (deactiveObj) deactiveObj->SetActive(excluded);
}

void Polygon::Disable() { GetNode()->SetActive(false); }

engine::Vector2 Polygon::centerPos() const {
    const engine::Node* node = GetNode();
    return node->TransformPoint(node->RectSize() * 0.5f);
}

std::string Polygon::LevelLabel() const {
    auto* label = joinLevelText ? joinLevelText->GetComponent<engine::Text>() : nullptr;
    return label ? label->GetText() : "";
}
