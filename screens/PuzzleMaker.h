// The creation panel of an own puzzle: the picture as the board will show it with the board's
// frame over it, the piece counts from easy to hard, one line when it will look soft or has too
// little detail, one clear message for a file the game cannot use, and "Make puzzle", which
// stores the puzzle and opens it at once. A share file opened here is imported and opened instead.
// Opened by the "+" of "My puzzles", by a file dropped onto the window from any screen, and by
// --picture at start.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/OwnPuzzles.h"
#include "progress/Singleton.h"

class PhotoFrameView;
class PictureShelf;

class PuzzleMaker : public Singleton<PuzzleMaker> {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::Node> panel;             // what shows and hides
    engine::Ref<PhotoFrameView> view;
    engine::Ref<PictureShelf> shelf;             // may be absent (the browser build)
    engine::Ref<engine::Text> emptyText;         // over the box while no picture is chosen
    engine::Ref<engine::Text> messageText;       // the error, or the warnings, in a line each
    engine::Ref<engine::Button> makeButton;
    // One per PhotoGrid::kPieceCounts, in that order, and the mark on the one chosen.
    std::vector<engine::Ref<engine::Node>> pieceButtons;
    engine::Ref<engine::Node> pieceMark;
    // What chooses a picture where there is no folder to show (the browser's file input); the
    // picture's bytes come back through OpenBytes.
    std::function<void()> choosePicture;
    // Where the puzzles are kept (the game's data folder unless a test says otherwise).
    std::filesystem::path storeFolder;
    // Opens an own puzzle in the level screen; the store's Play unless a test says otherwise.
    std::function<bool(const std::string& id)> play;

    // Heard with the id once a puzzle is stored (made or imported), before it opens.
    engine::Event<const std::string&> storedEvt;

    // A file to open in the panel as soon as the game's screens are up: a drop onto the window, or
    // --picture. Any number may wait; each opens in turn, the last one shown.
    static void OpenLater(const std::filesystem::path& file);

    // Connects the picture and the shelf to the panel: the builder calls it once they are set.
    void Wire();
    void Update() override;

    // The panel with no picture yet (the "+"): the pictures folder to pick from.
    void Open();
    void OpenFile(const std::filesystem::path& file);
    void OpenBytes(const std::vector<uint8_t>& bytes);
    void ChoosePieces(int pieces);
    void _make();
    void _close();

    bool shown() const;
    int pieces() const { return pieces_; }
    // The id of the puzzle this panel stored last (made or imported), empty before any.
    const std::string& lastStored() const { return lastStored_; }
    const OwnPuzzleDraft& draft() const { return draft_; }
    std::string message() const { return messageText ? messageText->GetText() : std::string(); }
    OwnPuzzles store() const;

private:
    void showDraft(OwnPuzzleDraft draft);
    void refresh();
    void showMessage(const std::string& text);
    void opened(const OwnPuzzleResult& result);

    OwnPuzzleDraft draft_;
    int pieces_ = 25;
    std::string lastStored_;
    static inline std::deque<std::filesystem::path> waiting_;
};
