/*
 * Lays out three fixed ImGui windows from scratch each frame and turns clicks into calls on the
 * tool. Build empties the recorded rectangles, runs the section methods in screen order and closes
 * each window through endWindow, so it must run inside an open ImGui frame. While drawing, button
 * and remember note where labelled controls landed and endWindow notes where windows landed.
 * Covers and ItemCenter answer from those notes until the next Build.
 */
#include "authoring/ToolPanels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <system_error>

#include "authoring/AuthoringTool.h"

namespace fs = std::filesystem;

namespace {

// Lower limit for both side panels. When the space beside the viewport is narrower, the panels
// overlap the game view instead of shrinking further.
constexpr float kMinPanelWidth = 300;
constexpr float kStatusHeight = 30;
const ImVec4 kFault{1.0f, 0.7f, 0.3f, 1};
const ImVec4 kGood{0.5f, 0.9f, 0.5f, 1};
const ImVec4 kError{1.0f, 0.45f, 0.4f, 1};

// Judges by the extension alone, ignoring case, so "photo.JPG" passes. The unsigned char parameter
// matters because std::tolower is undefined for negative values.
bool isPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// Build sets position and size every frame, so the user may not move or resize the windows, and
// ImGui stores no layout for them.
constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

// remember must come directly after the widget, since it reads the rectangle of the last item
// submitted.
bool ToolPanels::button(const char* label) {
    bool pressed = ImGui::Button(label);
    remember(label);
    return pressed;
}

// The key is the whole label, including any "##" part. A label drawn twice in a frame keeps only
// the later rectangle.
void ToolPanels::remember(const std::string& label) {
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    items_[label] = {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Position and size refer to the current window, so they are read before End closes it.
void ToolPanels::endWindow() {
    ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    panels_.push_back({p.x, p.y, s.x, s.y});
    ImGui::End();
}

bool ToolPanels::Covers(float x, float y) const {
    // The ranges are half-open: a panel at x 0 with width 300 covers 0 up to but not including
    // 300. With y growing downwards, Top() is the lower edge on screen.
    for (const engine::RectF& r : panels_)
        if (x >= r.x && x < r.Right() && y >= r.y && y < r.Top()) return true;
    return false;
}

// Gives nothing for a control the last Build did not draw. The browse button, for instance, is
// found under "Browse folder" or "Hide folder", depending on its state.
std::optional<std::pair<float, float>> ToolPanels::ItemCenter(const std::string& label) const {
    auto it = items_.find(label);
    if (it == items_.end()) return std::nullopt;
    return std::make_pair(it->second.x + it->second.width / 2, it->second.y + it->second.height / 2);
}

void ToolPanels::Build(AuthoringTool& tool, int width, int height, engine::RectF viewport) {
    panels_.clear();
    items_.clear();
    const float w = static_cast<float>(width), h = static_cast<float>(height) - kStatusHeight;
    // With a 1600 pixel output and a viewport from 500 to 1100, both panels are 500 wide. A
    // viewport starting at 100 still gets a left panel of 300, which hides its first 200 pixels.
    const float left = std::max(kMinPanelWidth, viewport.x);
    const float right = std::max(kMinPanelWidth, w - viewport.Right());

    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({left, h});
    ImGui::Begin("Picture and grid", nullptr, kPanelFlags);
    pictureSection(tool);
    gridSection(tool);
    endWindow();

    ImGui::SetNextWindowPos({w - right, 0});
    ImGui::SetNextWindowSize({right, h});
    ImGui::Begin("Level", nullptr, kPanelFlags);
    levelSection(tool);
    checkSection(tool);
    endWindow();

    ImGui::SetNextWindowPos({0, h});
    ImGui::SetNextWindowSize({w, kStatusHeight});
    ImGui::Begin("Status", nullptr, kPanelFlags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
    // Read after the other sections have run, so a message set by one of their buttons shows in
    // the same frame.
    const std::string& status = tool.Status();
    if (status.empty())
        ImGui::TextDisabled("Drop a JPEG or PNG on the window, or open one on the left.");
    else
        ImGui::TextColored(tool.StatusIsError() ? kError : kGood, "%s", status.c_str());
    endWindow();
}

void ToolPanels::pictureSection(AuthoringTool& tool) {
    ImGui::TextUnformatted("Picture (JPEG or PNG)");
    ImGui::SetNextItemWidth(-70);
    bool enter = ImGui::InputText("##path", &picturePath, ImGuiInputTextFlags_EnterReturnsTrue);
    remember("##path");
    ImGui::SameLine();
    // The button stands first in the condition so that it is still drawn and remembered on the
    // frame Enter is pressed.
    if (button("Open") || enter) tool.OpenPicture(picturePath);
    if (button(browsing ? "Hide folder" : "Browse folder")) {
        browsing = !browsing;
        // The starting folder is picked only while none is set: "pics/cat.jpg" starts in "pics", a
        // bare "cat.jpg" in the working directory. Later openings return to the folder last shown.
        if (browseFolder.empty()) {
            fs::path typed(picturePath);
            std::error_code ec;
            browseFolder = fs::is_directory(typed, ec) ? typed : (typed.has_parent_path() ? typed.parent_path() : fs::current_path(ec));
        }
    }
    if (!browsing) return;
    ImGui::TextDisabled("%s", browseFolder.string().c_str());
    ImGui::BeginChild("folder", {0, 160}, true);
    std::error_code ec;
    if (ImGui::Selectable("..")) browseFolder = browseFolder.parent_path();
    std::vector<fs::directory_entry> entries;
    // With the error code, a folder that cannot be opened leaves the list empty instead of
    // throwing here.
    for (const fs::directory_entry& entry : fs::directory_iterator(browseFolder, ec))
        if (entry.is_directory(ec) || isPicture(entry.path())) entries.push_back(entry);
    // Directory iteration has no defined order, so sorting keeps rows from depending on it.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        bool folder = entry.is_directory(ec);
        std::string name = entry.path().filename().string() + (folder ? "/" : "");
        if (!ImGui::Selectable(name.c_str())) continue;
        if (folder) {
            // The loop walks the collected entries, so changing the folder here is harmless. The
            // new folder is listed on the next frame.
            browseFolder = entry.path();
        } else {
            picturePath = entry.path().string();
            tool.OpenPicture(entry.path());
        }
    }
    ImGui::EndChild();
}

void ToolPanels::gridSection(AuthoringTool& tool) {
    PolygonGenerator& canvas = *tool.canvas;
    ImGui::Separator();
    ImGui::Text("Grid: %d columns x %d rows", canvas.canvasSize.x, canvas.canvasSize.y);
    if (button("- column")) tool.Do([&] { canvas._minusX(); });
    ImGui::SameLine();
    if (button("+ column")) tool.Do([&] { canvas._plusX(); });
    ImGui::SameLine();
    if (button("- row")) tool.Do([&] { canvas._minusY(); });
    ImGui::SameLine();
    if (button("+ row")) tool.Do([&] { canvas._plusY(); });

    // A negative pendingScale_ means no drag is under way. Dragging from 0.5 to 0.8 shows 0.8 here
    // while the canvas keeps 0.5.
    float scale = pendingScale_ >= 0 ? pendingScale_ : canvas.scaleRatio;
    ImGui::SetNextItemWidth(-60);
    if (ImGui::SliderFloat("Scale", &scale, 0.2f, 3.0f, "%.3f")) pendingScale_ = scale;
    remember("Scale");
    // The grid is rebuilt (and the painting reset) once, when the slider is let go.
    if (ImGui::IsItemDeactivatedAfterEdit() && pendingScale_ >= 0) {
        float value = pendingScale_;
        tool.Do([&] { canvas._changeScale(value); });
        // Hands the slider back to canvas.scaleRatio from the next frame on.
        pendingScale_ = -1;
    }
    if (button("Build grid")) tool.Do([&] { canvas.CreateCanvas(); });

    ImGui::Text("Offset: %d, %d", canvas.generalOffset.x, canvas.generalOffset.y);
    struct Step {
        const char* label;
        int amount;
        bool x;
    };
    // The order matters: the loop below takes four steps per axis, so indices 0 and 4 start a line
    // and 3 and 7 end it with that axis's reset button.
    const Step steps[] = {{"x -10", -10, true}, {"x -1", -1, true}, {"x +1", 1, true}, {"x +10", 10, true},
                          {"y -10", -10, false}, {"y -1", -1, false}, {"y +1", 1, false}, {"y +10", 10, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (i % 4 != 0) ImGui::SameLine();
        if (button(s.label))
            tool.Do([&] { s.x ? canvas._AddGeneralOffsetX(s.amount) : canvas._AddGeneralOffsetY(s.amount); });
        if (i % 4 == 3) {
            ImGui::SameLine();
            if (button(s.x ? "Reset x" : "Reset y"))
                tool.Do([&] { s.x ? canvas._ResetGeneralOffsetX() : canvas._ResetGeneralOffsetY(); });
        }
    }

    ImGui::Separator();
    ImGui::TextUnformatted("Painting");
    if (button("Confirm piece")) tool.Do([&] { canvas._SelectCurrentGroup(); });
    ImGui::SameLine();
    if (button("Reset painting")) tool.Do([&] { canvas._Reset(); });
    ImGui::Text("Pieces: %zu, painted now: %zu", tool.editor.groups.size(), canvas.drawPoly.size());
    if (button("Undo")) tool.Undo();
    ImGui::SameLine();
    if (button("Redo")) tool.Redo();
    ImGui::SameLine();
    ImGui::TextDisabled("%zu / %zu steps", tool.UndoSteps(), tool.RedoSteps());
    if (button("Zoom in")) tool.SetZoom(tool.Zoom() * 1.25f);
    ImGui::SameLine();
    if (button("Zoom out")) tool.SetZoom(tool.Zoom() / 1.25f);
    ImGui::SameLine();
    if (button("Fit view")) tool.ResetView();

    ImGui::Separator();
    ImGui::TextDisabled("Left drag: paint a piece / move a piece");
    ImGui::TextDisabled("Right drag: exclude cells (resets painting)");
    ImGui::TextDisabled("Wheel: zoom    Middle drag: pan");
    ImGui::TextDisabled("Ctrl+Z undo  Ctrl+Y redo  Ctrl+S export");
    ImGui::TextDisabled("Enter: confirm piece  Esc: cancel stroke");
}

void ToolPanels::levelSection(AuthoringTool& tool) {
    LevelDataEditor& editor = tool.editor;
    ImGui::SetNextItemWidth(-80);
    ImGui::InputText("Category", &editor.categoryIF);
    remember("Category");
    ImGui::SetNextItemWidth(-80);
    ImGui::InputText("Stars", &editor.starIF);
    remember("Stars");
    ImGui::SetNextItemWidth(-80);
    // InputText reports every edit, so the collection is chosen anew with each keystroke, not once
    // at the end.
    if (ImGui::InputText("Map", &editor.mapIF)) tool.ChooseCollection();
    remember("Map");
    ImGui::SetNextItemWidth(-80);
    ImGui::InputText("Level", &editor.levelIF);
    remember("Level");
    if (button("Read collection header")) tool.GetCategory();
    if (button("Export level (Ctrl+S)")) tool.ExtractLevel();
    ImGui::SameLine();
    if (button("Play this level")) tool.PlayThisLevel();

    ImGui::Separator();
    ImGui::TextUnformatted("Auto pieces");
    ImGui::SetNextItemWidth(100);
    ImGui::InputInt("pieces", &autoPieceCount);
    // Clamped before the button below uses it: a typed 0 becomes 1 and 1000 becomes 400.
    autoPieceCount = std::clamp(autoPieceCount, 1, 400);
    ImGui::SetNextItemWidth(100);
    ImGui::InputInt("seed", &autoSeed);
    // A negative seed counts as 0; cast directly, it would wrap to a huge unsigned number.
    if (button("Auto pieces")) tool.AutoPieces(autoPieceCount, static_cast<uint64_t>(std::max(0, autoSeed)));

    ImGui::Separator();
    ImGui::Text("Big level: %d small levels recorded", tool.editor.currentLevel);
    if (button("Record small level")) tool.AddSmallLevel();
    ImGui::SameLine();
    if (button("Export big level")) tool.ExtractBigLevel();
}

void ToolPanels::checkSection(AuthoringTool& tool) {
    ImGui::Separator();
    ImGui::TextUnformatted("Check");
    // Runs every frame, after levelSection, so the list reflects edits just made and the cost of
    // Check is paid per frame.
    std::vector<std::string> faults = tool.Check();
    if (faults.empty()) ImGui::TextColored(kGood, "Ready: mosivo-author check would accept this level");
    for (const std::string& fault : faults) {
        // TextWrapped takes no colour, so it is pushed for this one line and must be popped again
        // to keep ImGui's style stack balanced.
        ImGui::PushStyleColor(ImGuiCol_Text, kFault);
        ImGui::TextWrapped("%s", fault.c_str());
        ImGui::PopStyleColor();
    }
}
