/*
 * Runs an authoring session: it loads pictures, turns pointer gestures into strokes, piece drags
 * and camera moves, keeps undo history, and writes levels out and starts the game on them. Connect
 * wires the canvas and the editors together and comes before the rest. Edits reach the history in
 * two ways: Do wraps a change made in one call, while a gesture keeps its starting state from
 * PointerDown until PointerUp compares it. After pieces change, SyncPieces must match the tray
 * views to the editor's groups again. Failures are reported through SetStatus and a false or empty
 * result.
 */
#include "authoring/AuthoringTool.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cutter/CellPartition.h"
#include "cutter/ContentPaths.h"
#include "cutter/LevelPicture.h"
#include "cutter/LevelRandom.h"
#include "authoring/LiveCheck.h"
#include "authoring/PlayLauncher.h"
#include "cutter/ToolFiles.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"

namespace {

constexpr float kZoomStep = 1.15f;
// The level screen's frame the view shows whole at zoom 1: 1080 × 1836 canvas units, plus a margin.
constexpr float kFrameWidth = 11.2f, kFrameHeight = 18.96f;

}  // namespace

void AuthoringTool::Connect() {
    editor.SetCanvas(&canvas->Grid());
    editor.SetBigLevelEditor(&bigEditor);
    // The callback holds a Ref and tests it on each call, so it does nothing once the Ref no
    // longer yields a canvas.
    engine::Ref<PolygonGenerator> grid = canvas;
    editor.onLevelRecorded = [grid](int level) {
        if (PolygonGenerator* c = grid.get()) c->AddLevel(level);
    };
    canvas->levelEditor = &editor;
    canvas->bigLevelEditor = &bigEditor;
    ResetView();
    updateTrayArea();
}

// Polls the started game and forgets its pid once Reap returns true, so a finished process is not
// asked about again.
void AuthoringTool::Update() {
    if (gamePid_ && PlayLauncher::Reap(*gamePid_)) gamePid_.reset();
}

void AuthoringTool::SetStatus(std::string text, bool error) {
    status_ = std::move(text);
    statusError_ = error;
}

// ------------------------------------------------------------------------------------------ pictures

bool AuthoringTool::OpenPicture(const std::filesystem::path& path) {
    std::shared_ptr<engine::Texture> picture = engine::Texture::LoadFromFile(path);
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) {
        SetStatus("Cannot read the picture " + path.string() + " (a JPEG or PNG is needed); nothing changed", true);
        return false;
    }
    std::string note;
    const int w = picture->Width(), h = picture->Height();
    // One side over its limit is enough to scale. The smaller ratio is used for both sides, so
    // neither exceeds its limit: a picture twice the allowed width but within the height gives k =
    // 0.5, and both sides are halved. The floor of 1 keeps a very thin picture from rounding down
    // to zero pixels.
    if (w > LiveCheck::kMaxPictureWidth || h > maxPictureHeight) {
        // The board shows at most this much: larger pictures are scaled down whole, keeping their shape.
        double k = std::min(static_cast<double>(LiveCheck::kMaxPictureWidth) / w, static_cast<double>(maxPictureHeight) / h);
        Vector2Int size{std::max(1, static_cast<int>(w * k)), std::max(1, static_cast<int>(h * k))};
        picture = LevelPicture::Fit(*picture, size);
        if (!picture) {
            SetStatus("Cannot scale the picture " + path.string() + "; nothing changed", true);
            return false;
        }
        note = ", scaled from " + std::to_string(w) + " x " + std::to_string(h) + " to fit the board";
    } else {
        picture = LevelPicture::Flattened(*picture, LevelPicture::kBackground);
    }
    UsePicture(picture);
    SetStatus("Picture " + path.filename().string() + ": " + std::to_string(picture->Width()) + " x " +
                  std::to_string(picture->Height()) + note,
              false);
    return true;
}

void AuthoringTool::UsePicture(std::shared_ptr<engine::Texture> picture) {
    Do([&] {
        canvas->SetPicture(std::move(picture));
        // Until the author sizes the grid, a new picture gets a grid over all of it.
        if (!canvas->gridChosen) canvas->FitGridToPicture();
        canvas->CreateCanvas();
    });
    // The text fields and the view are not part of AuthoringState, so they are updated outside Do
    // and an undo leaves them alone.
    FillBlankFields();
    ResetView();
}

// ------------------------------------------------------------------------------------------- history

AuthoringState AuthoringTool::State() const { return AuthoringState::Capture(*canvas, editor, bigEditor); }

// Runs a change as one undo step, however many edits it makes. The state is captured before and
// after, and a change that leaves both equal adds no step and keeps the redo list.
void AuthoringTool::Do(const std::function<void()>& change) {
    AuthoringState before = State();
    change();
    SyncPieces();
    updateTrayArea();
    if (!(State() == before)) pushUndo(std::move(before));
}

// Beyond kHistorySteps the oldest state is dropped from the front. Redo is cleared because its
// states followed from a course of edits that the new change has just left.
void AuthoringTool::pushUndo(AuthoringState before) {
    undo_.push_back(std::move(before));
    while (undo_.size() > kHistorySteps) undo_.pop_front();
    redo_.clear();
}

// Refused during a gesture, which holds its own starting state and may hold a dragged piece. The
// current state goes to redo_ before Restore overwrites it. This path avoids pushUndo, since that
// would clear the redo list being built.
bool AuthoringTool::Undo() {
    if (undo_.empty() || GestureActive()) return false;
    redo_.push_back(State());
    undo_.back().Restore(*canvas, editor, bigEditor);
    undo_.pop_back();
    SyncPieces();
    updateTrayArea();
    return true;
}

bool AuthoringTool::Redo() {
    if (redo_.empty() || GestureActive()) return false;
    undo_.push_back(State());
    redo_.back().Restore(*canvas, editor, bigEditor);
    redo_.pop_back();
    // Restore empties the editor and adds its pieces again, so the views must be pointed at the
    // new groups.
    SyncPieces();
    updateTrayArea();
    return true;
}

// Pairs pool view i with editor group i, creating views only when the pool runs short. With 5
// views and 3 groups, views 0 to 2 are shown again and views 3 and 4 lose their group and are
// hidden, ready for later reuse. Run it after any change to editor.groups, because the views refer
// to those groups.
void AuthoringTool::SyncPieces() {
    shownViews_.clear();
    size_t i = 0;
    for (Group& group : editor.groups) {
        if (i == viewPool_.size()) {
            GroupView* fresh = trayContainer ? originGroup.Instantiate<GroupView>(trayContainer.get()) : nullptr;
            // Without a tray or a new view the loop stops early, and the remaining groups have no
            // view.
            if (!fresh) break;
            viewPool_.push_back(fresh);
        }
        GroupView* view = viewPool_[i++];
        view->View(group, *canvas);
        if (auto* drag = view->GetNode()->GetComponent<PolygonDragEditor>()) drag->group = engine::Ref<GroupView>(view);
        shownViews_.push_back(view);
    }
    for (; i < viewPool_.size(); ++i) {
        viewPool_[i]->group = nullptr;
        viewPool_[i]->GetNode()->SetActive(false);
    }
}

// ----------------------------------------------------------------------------------- level editor

bool AuthoringTool::validFields(bool needMap, bool needStars) {
    auto whole = [&](const std::string& text, const char* what) {
        std::optional<int> value = LevelDataEditor::ParseInt(text);
        if (value && *value >= 0) return true;
        SetStatus(std::string(what) + " must be a whole number of 0 or more, not \"" + text + "\"; nothing written", true);
        return false;
    };
    if (needMap && !whole(editor.mapIF, "Map")) return false;
    if (!whole(editor.levelIF, "Level")) return false;
    if (needStars && !whole(editor.starIF, "Stars")) return false;
    return true;
}

bool AuthoringTool::ExtractLevel() {
    if (editor.groups.empty()) {
        SetStatus("Nothing to export: paint a piece and confirm it first", true);
        return false;
    }
    FillBlankFields();
    // Every field is checked before anything is written, so a bad field never leaves half a level.
    if (!validFields(true, true)) return false;
    // ExtractLevel parses the fields that validFields has just accepted, so both optionals hold a
    // value.
    const int map = *LevelDataEditor::ParseInt(editor.mapIF), level = *LevelDataEditor::ParseInt(editor.levelIF);
    const std::filesystem::path folder = ContentPaths::LevelFolder(dataFolder, map, level);
    if (!ToolFiles::CreateFolder(folder)) {
        SetStatus("Cannot write into " + folder.string() + "; nothing written", true);
        return false;
    }
    if (!editor.ExtractLevel(dataFolder)) {
        SetStatus("Writing " + folder.string() + " failed (the log says why)", true);
        return false;
    }
    // The check runs after writing and does not undo it: a level with faults is still on disk and
    // the method returns true, but the status is marked as an error and gives the number of
    // faults.
    std::vector<std::string> faults = Check();
    std::string note = faults.empty() ? "" : "; the check still finds " + std::to_string(faults.size()) + " faults";
    SetStatus("Level written to " + folder.string() + note, !faults.empty());
    return true;
}

bool AuthoringTool::AddSmallLevel() {
    if (editor.groups.empty()) {
        SetStatus("No pieces to record as a small level", true);
        return false;
    }
    // Read before AddLevel, so the message names the level being recorded even if the call moves
    // currentLevel on.
    int recorded = editor.currentLevel;
    Do([&] { editor.AddLevel(); });
    SetStatus("Small level " + std::to_string(recorded) + " recorded", false);
    return true;
}

bool AuthoringTool::ExtractBigLevel() {
    if (!bigEditor.bigLevelData || bigEditor.bigLevelData->smallLevelDatas.empty()) {
        SetStatus("No small levels recorded yet", true);
        return false;
    }
    // The folder depends on the level number alone, so map and stars are not checked.
    if (!validFields(false, false)) return false;
    const int level = *LevelDataEditor::ParseInt(editor.levelIF);
    const std::filesystem::path folder = ContentPaths::BigLevelFolder(dataFolder, level);
    if (!ToolFiles::CreateFolder(folder)) {
        SetStatus("Cannot write into " + folder.string() + "; nothing written", true);
        return false;
    }
    if (!editor.ExtractBigLevel(dataFolder)) {
        SetStatus("Writing " + folder.string() + " failed (the log says why)", true);
        return false;
    }
    SetStatus("Big level written to " + folder.string(), false);
    return true;
}

bool AuthoringTool::GetCategory() {
    std::optional<int> map = LevelDataEditor::ParseInt(editor.mapIF);
    if (!map || *map < 0) {
        SetStatus("Map must be a whole number of 0 or more, not \"" + editor.mapIF + "\"", true);
        return false;
    }
    std::filesystem::path file = ContentPaths::HeaderFile(dataFolder, *map);
    std::error_code ec;
    // A missing header is no error here and passes on to the editor. A file that exists but cannot
    // be read or parsed stops the method before any field is touched.
    if (std::filesystem::exists(file, ec)) {
        std::optional<std::string> text = ToolFiles::ReadText(file);
        if (!text || !nlohmann::json::accept(*text)) {
            SetStatus(file.string() + " is not JSON; the fields are left as they were", true);
            return false;
        }
    }
    editor.GetCategory();
    SetStatus(ContentPaths::MapFolderName(*map) + ": \"" + editor.categoryIF + "\", " + editor.starIF + " stars", false);
    return true;
}

namespace {

// Empty text counts as blank too, since the search then finds nothing.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

struct Header {
    std::string category;
    int stars = 0;
};

// The collection header the tool wrote into the data folder, if there is a readable one.
std::optional<Header> readHeader(const std::filesystem::path& dataFolder, int map) {
    std::optional<std::string> text = ToolFiles::ReadText(ContentPaths::HeaderFile(dataFolder, map));
    if (!text) return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // ends in nullopt. A key that is missing or has the wrong type leaves the default: a
    // star_requirement of "3" in quotes gives 0 stars, and so does -2.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Header header;
    if (json.contains("category") && json["category"].is_string()) header.category = json["category"].get<std::string>();
    if (json.contains("star_requirement") && json["star_requirement"].is_number_integer())
        header.stars = std::max(0, json["star_requirement"].get<int>());
    return header;
}

}  // namespace

// Returns the first gap, not the number after the highest level: with 0, 1 and 3 on disk it gives
// 2. The search stops at 999 without looking for that file. The error_code overload makes a failed
// lookup count as "not there" instead of throwing.
int AuthoringTool::NextFreeLevel(int map) const {
    std::error_code ec;
    int level = 0;
    while (level < 999 && std::filesystem::exists(ContentPaths::LevelFile(dataFolder, map, level), ec)) ++level;
    return level;
}

// Fills only what is blank and keeps what the author typed. The map comes first because both the
// free level number and the header are looked up by it; the header file is read only if category
// or stars still need a value.
void AuthoringTool::FillBlankFields() {
    if (blank(editor.mapIF)) editor.mapIF = "0";
    std::optional<int> map = LevelDataEditor::ParseInt(editor.mapIF);
    if (!map || *map < 0) return;  // the export says what is wrong with it
    if (blank(editor.levelIF)) editor.levelIF = std::to_string(NextFreeLevel(*map));
    if (!blank(editor.categoryIF) && !blank(editor.starIF)) return;
    std::optional<Header> header = readHeader(dataFolder, *map);
    if (blank(editor.categoryIF)) editor.categoryIF = header && !header->category.empty() ? header->category : kNewCollection;
    if (blank(editor.starIF)) editor.starIF = std::to_string(header ? header->stars : 0);
}

// Unlike FillBlankFields, this replaces the level, and the stars when a header is found. An empty
// category in the header does not wipe the one in the field, and without a header both stay as
// they are.
void AuthoringTool::ChooseCollection() {
    std::optional<int> map = LevelDataEditor::ParseInt(editor.mapIF);
    if (!map || *map < 0) return;
    editor.levelIF = std::to_string(NextFreeLevel(*map));
    if (std::optional<Header> header = readHeader(dataFolder, *map)) {
        if (!header->category.empty()) editor.categoryIF = header->category;
        editor.starIF = std::to_string(header->stars);
    }
}

bool AuthoringTool::AutoPieces(int count, uint64_t seed) {
    if (!canvas->Built()) {
        SetStatus("Open a picture first", true);
        return false;
    }
    // Only unmarked cells are shared out, so pieces already painted keep their cells.
    std::vector<PosID> cells;
    for (PosID id : canvas->Grid().CellsInsidePicture())
        if (Polygon* cell = canvas->CellAt(id); cell && !cell->marked) cells.push_back(id);
    // The cutter's way: one seeded source for the pieces and then the tray.
    LevelRandom random(seed);
    std::string why;
    // Split draws from random before Pack does. The same cells, count and seed repeat a result
    // only while that order holds. A failed split returns before the canvas is touched.
    auto pieces = CellPartition::Split(cells, count, random, &why);
    if (!pieces) {
        SetStatus("Auto pieces: " + why, true);
        return false;
    }
    // Pieces and their tray places are made inside one Do, so a single undo takes them all back.
    Do([&] {
        canvas->BeginStroke(EStrokeButton::primary);  // drops a half-painted group
        canvas->EndStroke();
        for (const CellPartition::Piece& piece : *pieces) {
            // Goes the same way as painting by hand: mark the cells, collect them in drawPoly,
            // then confirm the group. currentGroup is read again for every piece, because
            // confirming can change it.
            for (PosID id : piece) {
                Polygon* cell = canvas->CellAt(id);
                cell->Mark(canvas->GroupColor(canvas->currentGroup), canvas->currentGroup);
                canvas->drawPoly.push_back(cell);
            }
            canvas->_SelectCurrentGroup();
        }
        // Each footprint is measured with groupPos at zero, on a copy, so the piece's present
        // place does not shift its shape. The list covers all of the editor's groups, including
        // those made earlier, and keeps their order so that places[i] belongs to groups[i].
        std::vector<TrayPacker::Footprint> footprints;
        for (const Group& group : editor.groups) {
            GroupData at = group.data;
            at.groupPos = {0, 0};
            footprints.push_back(Group::Footprint(at, canvas->PosOffset(), canvas->Grid().ScaleRatio(), group.groupScale));
        }
        float gap = 0;
        auto places = TrayPacker::Pack(footprints, trayAreaOf(static_cast<float>(canvas->pictureSize.y)), random, &why, &gap);
        if (places)
            for (size_t i = 0; i < editor.groups.size(); ++i) editor.groups[i].SetPosition((*places)[i]);
    });
    // An empty why is taken as success, which relies on Split leaving it empty when it works. If
    // packing fails, the pieces stay where they were created and the method still returns true,
    // with the status marked as an error.
    std::string tray = why.empty() ? "; every piece rests in the tray" : "; the tray is too small for them: " + why;
    SetStatus("Auto pieces: " + std::to_string(pieces->size()) + " pieces" + tray, !why.empty());
    return true;
}

// An empty command means the game binary is unset or not found; PlayThisLevel tests for that
// before starting anything.
std::vector<std::string> AuthoringTool::PlayCommand() const {
    std::error_code ec;
    if (gameBinary.empty() || !std::filesystem::exists(gameBinary, ec)) return {};
    return PlayLauncher::Command(gameBinary, dataFolder);
}

// Exports first, so the game reads what is on the canvas now. ExtractLevel also returns true for a
// level with faults, so such a level can still be played.
bool AuthoringTool::PlayThisLevel() {
    if (!ExtractLevel()) return false;
    const int map = *LevelDataEditor::ParseInt(editor.mapIF), level = *LevelDataEditor::ParseInt(editor.levelIF);
    std::string why;
    if (!PlayLauncher::Prepare(dataFolder, map, level, packagedContent, &why)) {
        SetStatus("Play this level: " + why, true);
        return false;
    }
    std::vector<std::string> command = PlayCommand();
    if (command.empty()) {
        SetStatus("Play this level: the game is not found at " + gameBinary.string(), true);
        return false;
    }
    gamePid_ = PlayLauncher::Start(command);
    if (!gamePid_) {
        SetStatus("Play this level: the game could not be started", true);
        return false;
    }
    SetStatus("The game starts on " + ContentPaths::MapFolderName(map) + " / " + ContentPaths::LevelFolderName(level), false);
    return true;
}

// The group pointers are borrowed from editor.groups for this one call. The size of drawPoly tells
// LiveCheck how many painted cells are not yet confirmed as a piece.
std::vector<std::string> AuthoringTool::Check() const {
    if (!canvas->Built()) return {"no picture yet: open a JPEG or PNG"};
    std::vector<const Group*> groups;
    for (const Group& group : editor.groups) groups.push_back(&group);
    return LiveCheck::Run(canvas->Grid(), groups, static_cast<int>(canvas->drawPoly.size()), trayAreaOf, maxPictureHeight);
}

// ------------------------------------------------------------------------------------------- input

engine::Vector2 AuthoringTool::ScreenToWorld(engine::Vector2 screen) const {
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

engine::Vector2 AuthoringTool::WorldToScreen(engine::Vector2 world) const {
    return camera ? camera->WorldToScreenPoint(world) : world;
}

engine::Vector2 AuthoringTool::trayPoint(engine::Vector2 screen) const {
    return trayContainer ? trayContainer->InverseTransformPoint(ScreenToWorld(screen)) : screen;
}

// Tests against the box around the picture and all cells, as cells may reach past the picture's
// edge. A picture 6 wide centred on the board spans -3 to 3; a cell ending at 3.5 moves the right
// limit to 3.5.
bool AuthoringTool::overCanvas(engine::Vector2 world) const {
    if (!canvas->Built() || !boardContainer) return false;
    engine::Vector2 p = boardContainer->InverseTransformPoint(world);
    const CanvasGrid& grid = canvas->Grid();
    float left = -grid.PictureSize().x * 0.5f, bottom = -grid.PictureSize().y * 0.5f;
    float right = -left, top = -bottom;
    for (PosID id : grid.Cells()) {
        engine::RectF r = grid.CellRect(id);
        left = std::min(left, r.x);
        bottom = std::min(bottom, r.y);
        right = std::max(right, r.Right());
        top = std::max(top, r.Top());
    }
    return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

void AuthoringTool::PointerDown(EPointerButton button, engine::Vector2 screen) {
    // A second button pressed during a gesture is ignored, so the first gesture's starting state
    // is not overwritten.
    if (GestureActive()) return;
    const engine::Vector2 world = ScreenToWorld(screen);
    // Panning moves only the camera, so no starting state is captured and nothing reaches the
    // history.
    if (button == EPointerButton::middle) {
        gesture_ = Gesture::pan;
        panLast_ = screen;
        return;
    }
    if (button == EPointerButton::primary) {
        // The piece drawn on top is the one under the pointer: the tray's children, last first.
        const engine::Vector2 p = trayPoint(screen);
        engine::Node* tray = trayContainer.get();
        for (size_t i = tray ? tray->ChildCount() : 0; i-- > 0;) {
            engine::Node* node = tray->Child(i);
            auto* view = node->ActiveSelf() ? node->GetComponent<GroupView>() : nullptr;
            auto* drag = view ? node->GetComponent<PolygonDragEditor>() : nullptr;
            // Skips tray children that are not usable pieces, among them pool views that
            // SyncPieces left without a group.
            if (!drag || !view->group || !view->Contains(p)) continue;
            // Captured before BeginDrag, so the comparison on release sees the whole move.
            gestureStart_ = State();
            dragged_ = engine::Ref<PolygonDragEditor>(drag);
            drag->BeginDrag(p);
            node->SetAsLastSibling();  // the piece in hand is drawn over the others
            gesture_ = Gesture::piece;
            return;
        }
    }
    // Reached when no piece was hit, or with another button than primary. A press outside the
    // canvas starts no gesture.
    if (!overCanvas(world)) return;
    gestureStart_ = State();
    canvas->BeginStroke(button == EPointerButton::primary ? EStrokeButton::primary : EStrokeButton::secondary);
    canvas->StrokeStep(world);
    gesture_ = Gesture::stroke;
}

void AuthoringTool::PointerMove(engine::Vector2 screen) {
    switch (gesture_) {
        case Gesture::stroke: canvas->StrokeStep(ScreenToWorld(screen)); break;
        case Gesture::piece:
            if (PolygonDragEditor* drag = dragged_.get()) drag->Drag(trayPoint(screen));
            break;
        // The camera moves against the pointer, so the scene follows the hand: 100 pixels to the
        // right at 0.01 units per pixel moves the camera 1 unit left. panLast_ then advances, so
        // each step counts only the new movement.
        case Gesture::pan:
            if (camera) {
                engine::Vector2 d = (screen - panLast_) * camera->UnitsPerPixel();
                camera->GetNode()->SetPosition(camera->GetNode()->Position() - d);
            }
            panLast_ = screen;
            break;
        case Gesture::none: break;
    }
}

// Whichever button is released ends the gesture. The last move is applied first, so the release
// point counts. EndStroke and SyncPieces run before the comparison, and a press that changed
// nothing adds no undo step.
void AuthoringTool::PointerUp(EPointerButton, engine::Vector2 screen) {
    if (gesture_ == Gesture::none) return;
    PointerMove(screen);
    if (gesture_ == Gesture::stroke) canvas->EndStroke();
    if (gesture_ == Gesture::stroke || gesture_ == Gesture::piece) {
        SyncPieces();
        if (gestureStart_ && !(State() == *gestureStart_)) pushUndo(std::move(*gestureStart_));
    }
    gestureStart_.reset();
    dragged_ = {};
    gesture_ = Gesture::none;
}

// The stroke is closed before the starting state is put back, so its effects are undone as well.
// Neither history list is touched. A cancelled pan has no starting state, so the camera stays
// where it was moved to.
void AuthoringTool::CancelGesture() {
    if (gesture_ == Gesture::none) return;
    canvas->EndStroke();
    if (gestureStart_) gestureStart_->Restore(*canvas, editor, bigEditor);
    gestureStart_.reset();
    dragged_ = {};
    gesture_ = Gesture::none;
    SyncPieces();
    SetStatus("Cancelled", false);
}

// Zoom is multiplied once per notch: 2 notches give 1.15 × 1.15 = 1.3225 times, and -2 notches
// bring it back unless a zoom limit was hit on the way.
void AuthoringTool::Wheel(engine::Vector2 screen, float notches) {
    SetZoom(zoom_ * std::pow(kZoomStep, notches), screen);
}

void AuthoringTool::SetZoom(float zoom, std::optional<engine::Vector2> around) {
    if (!camera) return;
    engine::Vector2 at = around.value_or(engine::Vector2{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
    // The point under the pointer is measured before and after the size change and the camera
    // takes up the difference. With the camera at the origin and the pointer on world (4, 0),
    // going from zoom 1 to 2 makes that pixel read (2, 0); moving the camera by (2, 0) makes it
    // read (4, 0) again.
    engine::Vector2 before = ScreenToWorld(at);
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    camera->SetOrthographicSize(baseOrthographicSize / zoom_);
    engine::Vector2 after = ScreenToWorld(at);
    camera->GetNode()->SetPosition(camera->GetNode()->Position() + (before - after));  // the point stays put
}

void AuthoringTool::ResetView() {
    if (!camera) return;
    float aspect = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // The size is half the visible height, and the larger of two needs wins. On a 1080 × 1920
    // screen the width decides: 5.6 × 1.78 is about 9.96, more than 9.48. On 1920 × 1080 the width
    // needs only 3.15, so the height decides with 9.48.
    baseOrthographicSize = std::max(kFrameHeight * 0.5f, kFrameWidth * 0.5f * aspect);
    zoom_ = 1;
    camera->SetOrthographicSize(baseOrthographicSize);
    camera->GetNode()->SetPosition({0, 0});
}

// The area follows from the picture's height, so it is worked out again after each Do, undo and
// redo. When no room is left the height is zero or less: the node is hidden and its size held at
// zero.
void AuthoringTool::updateTrayArea() {
    if (!trayArea || !trayAreaOf) return;
    engine::RectF area = trayAreaOf(static_cast<float>(canvas->pictureSize.y));
    trayArea->SetActive(canvas->Built() && area.height > 0);
    // With the pivot at (0, 0), the position set next is the area's lower left corner.
    trayArea->SetPivot({0, 0});
    trayArea->SetLocalPosition({area.x, area.y});
    trayArea->SetRectSize({area.width, std::max(0.0f, area.height)});
}
