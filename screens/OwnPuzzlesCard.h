// The "My puzzles" card at the top of the home screen's list: always open, no stars asked. It shows
// the newest puzzle's thumbnail, how many of the player's puzzles are finished, and a "+" that makes
// a new one; tapping the card lists them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "progress/OwnPuzzles.h"

class OwnPuzzlesCard : public engine::Component {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::RawImage> icon;          // the newest puzzle's thumbnail
    engine::Ref<engine::Node> emptyIcon;         // shown while there is no puzzle
    engine::Ref<engine::Text> progressText;      // "finished/all"
    std::function<void(float)> progressSlider;   // 0..1
    engine::Ref<engine::Node> createButton;      // the "+"
    std::filesystem::path storeFolder;           // the game's data folder unless a test says otherwise
    std::function<void()> openList, create;

    void OnEnable() override { Refresh(); }
    // Back from a puzzle (won, or left with progress): the count and the thumbnail follow.
    void Update() override;
    void Refresh();
    void _click() { if (openList) openList(); }
    void _create() { if (create) create(); }

    int finished() const { return finished_; }
    int all() const { return all_; }

private:
    int finished_ = 0, all_ = 0;
    bool wasPlaying_ = false;
    std::filesystem::path shownThumb_;
};
