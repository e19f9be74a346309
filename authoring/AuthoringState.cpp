/*
 * Copies the state of the canvas, the level editor and the big level into one value, compares two
 * such values, and writes one back into the live objects. Capture stores cells by PosID instead of
 * by pointer, so a snapshot does not depend on the cell views that Restore rebuilds. Restore works
 * in a fixed order: plain settings and picture first, then the cell views, then the saved ids
 * turned back into pointers through CellAt, and last the editor's pieces.
 */
#include "authoring/AuthoringState.h"

#include "cutter/BigLevelDataEditor.h"
#include "cutter/LevelDataEditor.h"
#include "authoring/PolygonGenerator.h"

namespace {

// Order counts: the same pieces in another sequence compare as different. Of each piece only
// groupPos and the cells' posIDs take part. The size checks must stay ahead of the index loops,
// which would otherwise read past the end of b.
bool sameGroups(const std::vector<GroupData>& a, const std::vector<GroupData>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].groupPos == b[i].groupPos) || a[i].polygonDatas.size() != b[i].polygonDatas.size()) return false;
        for (size_t j = 0; j < a[i].polygonDatas.size(); ++j)
            if (!(a[i].polygonDatas[j].posID == b[i].polygonDatas[j].posID)) return false;
    }
    return true;
}

bool sameBigLevel(const std::optional<BigLevelData>& a, const std::optional<BigLevelData>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both sides agree on has_value here, so an empty a means both are empty, and the dereferences
    // below run only with two values.
    if (!a) return true;
    if (a->scaleRatio != b->scaleRatio || !(a->pictureSize == b->pictureSize) || !(a->posOffset == b->posOffset) ||
        a->smallLevelDatas.size() != b->smallLevelDatas.size())
        return false;
    for (size_t i = 0; i < a->smallLevelDatas.size(); ++i)
        if (!sameGroups(a->smallLevelDatas[i], b->smallLevelDatas[i])) return false;
    return true;
}

std::vector<PosID> ids(const std::vector<Polygon*>& cells) {
    std::vector<PosID> out;
    for (const Polygon* cell : cells) out.push_back(cell->data.posID);
    return out;
}

}  // namespace

// The picture is compared by pointer, so loading the same file twice gives two different states.
bool AuthoringState::operator==(const AuthoringState& o) const {
    return picture == o.picture && built == o.built && canvasSize == o.canvasSize && scaleRatio == o.scaleRatio &&
           generalOffset == o.generalOffset && currentGroup == o.currentGroup && cells == o.cells &&
           drawPoly == o.drawPoly && groups == o.groups && editorScale == o.editorScale &&
           editorPictureSize == o.editorPictureSize && sameGroups(pieces, o.pieces) &&
           currentLevel == o.currentLevel && sameBigLevel(bigLevel, o.bigLevel);
}

AuthoringState AuthoringState::Capture(const PolygonGenerator& canvas, const LevelDataEditor& editor,
                                       const BigLevelDataEditor& bigEditor) {
    AuthoringState s;
    s.picture = canvas.texture;
    s.built = canvas.Built();
    s.canvasSize = canvas.canvasSize;
    s.scaleRatio = canvas.scaleRatio;
    s.generalOffset = canvas.generalOffset;
    s.currentGroup = canvas.currentGroup;
    for (const Polygon* cell : canvas.polygons)
        s.cells.push_back({cell->data.posID, cell->deactive, cell->marked, cell->groupID, cell->LevelLabel()});
    s.drawPoly = ids(canvas.drawPoly);
    for (const auto& group : canvas.groups) s.groups.push_back(ids(group));
    s.editorScale = editor.scaleRatio;
    s.editorPictureSize = editor.pictureSize;
    for (const Group& group : editor.groups) s.pieces.push_back(group.data);
    s.currentLevel = editor.currentLevel;
    s.bigLevel = bigEditor.bigLevelData;
    return s;
}

void AuthoringState::Restore(PolygonGenerator& canvas, LevelDataEditor& editor, BigLevelDataEditor& bigEditor) const {
    canvas.canvasSize = canvasSize;
    canvas.scaleRatio = scaleRatio;
    canvas.generalOffset = generalOffset;
    canvas.currentGroup = currentGroup;
    canvas.texture = picture;
    canvas.pictureSize = picture ? Vector2Int{picture->Width(), picture->Height()} : Vector2Int{};
    canvas.groups.clear();
    if (picture) canvas.SetPicture(picture);
    if (!built) canvas.ClearViews();
    if (built) {
        canvas.RebuildViews();
        for (const Cell& saved : cells)
            if (Polygon* cell = canvas.CellAt(saved.posID)) {
                // Unmark comes first so that a cell saved as unmarked ends up that way; a marked
                // one gets its colour from GroupColor, since the snapshot keeps only the group id.
                cell->Unmark();
                cell->SetDeactive(saved.deactive);
                if (saved.marked) cell->Mark(canvas.GroupColor(saved.groupID), saved.groupID);
                // std::stoi throws on an empty string, hence the check on the label.
                if (!saved.label.empty()) cell->JoinLevel(std::stoi(saved.label));
            }
        canvas.SyncExclusions();
        // Ids without a cell on the rebuilt canvas are dropped; the others keep their saved order.
        for (PosID id : drawPoly)
            if (Polygon* cell = canvas.CellAt(id)) canvas.drawPoly.push_back(cell);
        for (const auto& group : groups) {
            std::vector<Polygon*> views;
            for (PosID id : group)
                if (Polygon* cell = canvas.CellAt(id)) views.push_back(cell);
            canvas.groups.push_back(std::move(views));
        }
    }
    editor.scaleRatio = editorScale;
    editor.pictureSize = editorPictureSize;
    editor.pictureSprite = picture;
    editor.clear();
    for (const GroupData& piece : pieces) editor.AddGroup(piece);
    // Assigned after clear and AddGroup, so the saved number stands whatever those calls do to it.
    editor.currentLevel = currentLevel;
    bigEditor.bigLevelData = bigLevel;
}
