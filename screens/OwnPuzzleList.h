// "My puzzles": the player's own puzzles, newest first, as thumbnails with their progress in a
// scrolling grid, each with delete (asked first) and share; "+" makes a new one. Tapping a puzzle
// plays it. Shown from the home screen's "My puzzles" card; hidden while a puzzle is played and
// shown again after it, with the progress brought up to date.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "progress/OwnPuzzles.h"
#include "progress/Singleton.h"
#include "screens/OwnPuzzleTile.h"

class OwnPuzzleList : public Singleton<OwnPuzzleList> {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::Node> panel;
    engine::Prefab originTile;                // builds one tile under `content`
    engine::Ref<engine::Node> content;        // what the scroller moves
    engine::ScrollRect* scroll = nullptr;
    engine::Ref<engine::Text> progressText;   // "2 / 5" finished
    std::function<void(float)> progressSlider;
    engine::Ref<engine::Text> emptyText;      // while there is no puzzle yet
    engine::Ref<engine::Text> noteText;       // the last share's or delete's one line
    engine::Ref<engine::Node> confirm;        // the "Delete this puzzle?" dialog
    int columns = 3;
    float cellWidth = 340, cellHeight = 420;
    // Where the puzzles are kept (the game's data folder unless a test says otherwise).
    std::filesystem::path storeFolder;
    // Where a share file goes on a desktop (the pictures folder unless a test says otherwise); in the
    // browser, `download` takes the file's bytes and name instead.
    std::filesystem::path shareFolder;
    std::function<void(const std::vector<uint8_t>&, const std::string&)> download;
    // Opens an own puzzle in the level screen; the store's Play unless a test says otherwise.
    std::function<bool(const std::string& id)> play;
    // Opens the creation panel ("+").
    std::function<void()> create;

    void Show();
    void Refresh();
    void _close();
    void _create() { if (create) create(); }
    void Play(const std::string& id);
    // Asks before deleting; Confirm deletes the one asked about.
    void AskDelete(const std::string& id);
    void _confirmDelete();
    void _cancelDelete();
    void Share(const std::string& id);

    bool shown() const { return panel && panel->ActiveInHierarchy(); }
    const std::vector<OwnPuzzleTile*>& Tiles() const { return tiles_; }
    const std::string& deleteAsked() const { return askedId_; }
    std::string note() const { return noteText ? noteText->GetText() : std::string(); }
    OwnPuzzles store() const;

    void Update() override;

private:
    struct PendingThumb {
        engine::Ref<OwnPuzzleTile> tile;
        std::string id;
#ifndef __EMSCRIPTEN__
        std::future<std::shared_ptr<engine::Texture>> thumb;
#endif
    };
    std::vector<OwnPuzzleTile*> tiles_;  // shown, newest first
    std::vector<OwnPuzzleTile*> pool_;   // every tile made so far
    std::vector<PendingThumb> pending_;
    std::string askedId_;
    bool wasPlaying_ = false;
};
