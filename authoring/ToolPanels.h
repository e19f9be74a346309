// The level tool's panels (Dear ImGui): the picture and the grid on the left, the level editor, the
// automatic pieces, the export and the live check on the right, the status line at the bottom.
// They only call the tool's operations; every change goes through its undo history.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/Rect.h"

class AuthoringTool;

class ToolPanels {
public:
    // Builds this frame's panels for an output of width × height pixels; `viewport` is the game
    // view's rectangle (output pixels, top-left origin) the panels stay beside where there is room.
    void Build(AuthoringTool& tool, int width, int height, engine::RectF viewport);

    // Whether an output pixel lies on a panel as drawn in the last frame (there, the pointer is the
    // panels'; elsewhere it is the canvas's).
    bool Covers(float x, float y) const;
    // The centre of the last frame's control with this label (output pixels), for tests and demos.
    std::optional<std::pair<float, float>> ItemCenter(const std::string& label) const;

    // The picture path field and the folder shown by the picture list.
    std::string picturePath;
    std::filesystem::path browseFolder;
    bool browsing = false;
    int autoPieceCount = 6;
    int autoSeed = 1;

private:
    bool button(const char* label);
    void remember(const std::string& label);
    void pictureSection(AuthoringTool& tool);
    void gridSection(AuthoringTool& tool);
    void levelSection(AuthoringTool& tool);
    void checkSection(AuthoringTool& tool);
    void endWindow();

    std::vector<engine::RectF> panels_;
    std::map<std::string, engine::RectF> items_;
    float pendingScale_ = -1;
};
