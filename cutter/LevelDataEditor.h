// The level editor of the authoring tool, without its panels: it holds the piece views of the level
// being made and writes the level file, the collection header and the picture into the content
// folders, or records the pieces as one small level of a big level.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cutter/BigLevelDataEditor.h"
#include "cutter/CanvasGrid.h"
#include "cutter/Group.h"
#include "engine/resources/Texture.h"

// Call order: the canvas calls SetData on every grid build, AddGroup for every confirmed piece, then
// the operator moves the pieces (Group::SetPosition), fills the four fields and exports. The canvas
// and the big-level editor are not owned; both must outlive the editor (or be set to null).
class LevelDataEditor {
public:
    explicit LevelDataEditor(const CanvasGrid* canvas = nullptr, BigLevelDataEditor* bigLevelEditor = nullptr)
        : canvas(canvas), bigLevelEditor(bigLevelEditor) {}

    void SetCanvas(const CanvasGrid* grid) { canvas = grid; }
    void SetBigLevelEditor(BigLevelDataEditor* editor) { bigLevelEditor = editor; }
    // Called when the canvas labels its confirmed cells with a recorded small level's number.
    std::function<void(int level)> onLevelRecorded;

    // On every grid build: the picture, the scale and the picture's pixel size; currentLevel = 0 and,
    // with a big-level editor, a new big level with these values and the canvas's offset.
    void SetData(std::shared_ptr<const engine::Texture> picture, float scaleRatio, Vector2Int pictureSize);
    // A new piece view showing `groupData`, appended to groups; it keeps the data's position.
    Group& AddGroup(GroupData groupData);
    void Refresh();
    void Reset();
    void clear() { groups.clear(); }

    // The collection fields from the packaged header "Maps/Map M/Map Content" read through the
    // resource loader; empty text and 0 when there is none. False when mapIF is not an integer.
    bool GetCategory();
    // Writes level file, header (replacing it) and picture for map mapIF, level levelIF under
    // D/Resources/Maps. Nothing is written without pieces. A field that is not an integer stops the
    // export where it is read: the level file needs map and level, the header the star field. True
    // when all three files were written.
    bool ExtractLevel(const std::filesystem::path& dataFolder);
    // Records the pieces as the next small level of the big level, then clears them.
    bool AddLevel();
    // Writes the big level under D/Resources/WeeklyLevels/Level L (L from levelIF).
    bool ExtractBigLevel(const std::filesystem::path& dataFolder);

    // The level content text of the current pieces, as ExtractLevel writes it.
    std::string LevelText() const;

    // Text of the input fields: collection name, star requirement, collection number, level number.
    std::string categoryIF, starIF, mapIF, levelIF;
    std::deque<Group> groups;  // confirmation order; a deque so references from AddGroup stay valid
    int currentLevel = 0;      // small levels recorded for the current big level

    std::shared_ptr<const engine::Texture> pictureSprite;
    float scaleRatio = 0;
    Vector2Int pictureSize;

    // Integer text as an input field takes it: blanks around, an optional sign, decimal digits.
    static std::optional<int> ParseInt(std::string_view text);
    // {"category":…,"star_requirement":…}, compact.
    static std::string HeaderText(const std::string& category, int starRequirement);

private:
    Vector2Int canvasOffset() const { return canvas ? canvas->PosOffset() : Vector2Int{}; }

    const CanvasGrid* canvas;
    BigLevelDataEditor* bigLevelEditor;
};
