// The level tool as the author uses it: it owns the level editor and the big-level editor, turns
// pointer and key input into canvas strokes, piece moves, zoom and pan, keeps the undo history,
// brings pictures in, fills the grid with pieces on request, checks the level while it is made,
// exports it and starts the game on it. The panels call its operations.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/AuthoringState.h"
#include "cutter/BigLevelDataEditor.h"
#include "authoring/GroupView.h"
#include "cutter/LevelDataEditor.h"
#include "authoring/PolygonGenerator.h"
#include "cutter/TrayPacker.h"
#include "engine/render/Camera.h"
#include "progress/Singleton.h"

enum class EPointerButton { primary, middle, secondary };

// Input positions are screen pixels of the game's viewport (origin lower-left, y up), as the camera
// converts them. The scene builder wires the references; the data folder is set before use.
class AuthoringTool : public Singleton<AuthoringTool> {
public:
    static constexpr size_t kHistorySteps = 100;
    static constexpr float kMinZoom = 0.25f, kMaxZoom = 8;

    // Joins the canvas, the editors and the piece views; the scene builder calls it once the
    // references are set.
    void Connect();
    void Update() override;

    // ---- pictures
    // Loads a JPEG or PNG and lays the grid over it (a new level). A picture larger than the board
    // shows is scaled down to fit first. False, with the reason in the status line, when unreadable.
    bool OpenPicture(const std::filesystem::path& path);
    void UsePicture(std::shared_ptr<engine::Texture> picture);

    // ---- undoable operations: each runs `change` and records the state before it when it changed
    // anything. Panels wrap canvas buttons in it.
    void Do(const std::function<void()>& change);
    bool Undo();
    bool Redo();
    size_t UndoSteps() const { return undo_.size(); }
    size_t RedoSteps() const { return redo_.size(); }
    AuthoringState State() const;

    // ---- the level editor's buttons
    bool ExtractLevel();      // Ctrl+S
    bool AddSmallLevel();
    bool ExtractBigLevel();
    bool GetCategory();
    // The level fields the author left blank, from the data folder: collection 0, its next free
    // level, its name and stars from its header ("New collection" and 0 without one).
    void FillBlankFields();
    // The author chose another collection (the Map field): its next free level, and its name and
    // stars when it has a header.
    void ChooseCollection();
    // The first level number of collection `map` with no level file in the data folder.
    int NextFreeLevel(int map) const;
    static constexpr const char* kNewCollection = "New collection";
    // Cuts the free cells inside the picture into `count` pieces with the cutter's partition,
    // confirms them and rests them in the tray as the cutter would. False (status) when they cannot.
    bool AutoPieces(int count, uint64_t seed);
    // Exports, prepares the play folder and starts the game on the level.
    bool PlayThisLevel();
    // What PlayThisLevel runs (after preparing the folder); empty when the game is not found.
    std::vector<std::string> PlayCommand() const;

    // ---- input
    void PointerDown(EPointerButton button, engine::Vector2 screen);
    void PointerMove(engine::Vector2 screen);
    void PointerUp(EPointerButton button, engine::Vector2 screen);
    void Wheel(engine::Vector2 screen, float notches);
    // Escape: a stroke or a piece move under way is undone as if it never started.
    void CancelGesture();
    bool GestureActive() const { return gesture_ != Gesture::none; }

    // ---- view
    float Zoom() const { return zoom_; }
    void SetZoom(float zoom, std::optional<engine::Vector2> aroundScreen = std::nullopt);
    void ResetView();
    engine::Vector2 WorldToScreen(engine::Vector2 world) const;
    engine::Vector2 ScreenToWorld(engine::Vector2 screen) const;

    // ---- live check and status
    std::vector<std::string> Check() const;
    const std::string& Status() const { return status_; }
    bool StatusIsError() const { return statusError_; }
    void SetStatus(std::string text, bool error);

    // The piece views shown for the level editor's pieces (same order).
    const std::vector<GroupView*>& PieceViews() const { return shownViews_; }
    void SyncPieces();

    // ---- set by the scene builder and the program
    engine::Ref<PolygonGenerator> canvas;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Node> boardContainer, trayContainer, trayArea;
    engine::Prefab originGroup;  // the piece view template (a GroupView with a PolygonDragEditor)
    TrayAreaFn trayAreaOf;
    int maxPictureHeight = 856;
    float baseOrthographicSize = 9.6f;
    std::filesystem::path dataFolder;
    std::filesystem::path packagedContent;  // settings and sounds for "Play this level"
    std::filesystem::path gameBinary;       // the game, for "Play this level"

    LevelDataEditor editor;
    BigLevelDataEditor bigEditor;

private:
    enum class Gesture { none, stroke, piece, pan };
    bool validFields(bool needMap, bool needStars);
    void pushUndo(AuthoringState before);
    engine::Vector2 trayPoint(engine::Vector2 screen) const;
    bool overCanvas(engine::Vector2 world) const;
    void updateTrayArea();

    std::deque<AuthoringState> undo_, redo_;
    std::optional<AuthoringState> gestureStart_;
    Gesture gesture_ = Gesture::none;
    engine::Ref<PolygonDragEditor> dragged_;
    engine::Vector2 panLast_;
    float zoom_ = 1;
    std::vector<GroupView*> viewPool_;
    std::vector<GroupView*> shownViews_;
    std::string status_;
    bool statusError_ = false;
    std::optional<int> gamePid_;
};
