// One own puzzle in the "My puzzles" list: its thumbnail, its pieces and progress, a delete button
// and a share button. Tapping the thumbnail plays it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "progress/OwnPuzzles.h"

class OwnPuzzleTile : public engine::Component {
public:
    // ---- scene content, set by the builder
    engine::Ref<engine::RawImage> thumbnail;
    engine::Ref<engine::Text> stateText;        // "25 pieces · New" and the like
    std::function<void(float)> progressSlider;  // 0..1
    engine::Ref<engine::Node> playButton, deleteButton, shareButton, finishedMark;

    // What the buttons do, with this tile's puzzle id; set by the list.
    std::function<void(const std::string&)> onPlay, onDelete, onShare;

    void SetData(const OwnPuzzleInfo& info);
    const OwnPuzzleInfo& info() const { return info_; }
    void _play() { if (onPlay) onPlay(info_.id); }
    void _delete() { if (onDelete) onDelete(info_.id); }
    void _share() { if (onShare) onShare(info_.id); }

private:
    OwnPuzzleInfo info_;
};
