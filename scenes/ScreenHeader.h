// The header band of a full screen (a level list, the player's puzzles, the creation panel): a back
// button at the left and a one-line title in the middle of the top row, and under them, where the
// screen counts something, a progress bar with its figure.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace scenes {

struct ScreenHeader {
    engine::Node* head = nullptr;
    engine::Node* back = nullptr;   // "BackButton"
    engine::Text* title = nullptr;  // shrinks to one line where the language's words are longer
    float rowY = 0;                 // the top row's height in the band
};
// `title` is English text (shown in the player's language); `height` the band's, pinned to the top.
ScreenHeader BuildScreenHeader(engine::Node* panel, const std::string& title, float height, float titleWidth);

struct HeaderProgress {
    engine::Node* bar = nullptr;
    engine::Text* figure = nullptr;
    std::function<void(float)> setShare;  // fills the bar to a share (0..1); safe after the bar is gone
};
// A progress bar and its figure ("3/9") one row below the header's top row.
HeaderProgress BuildHeaderProgress(const ScreenHeader& header);

struct ScrollArea {
    engine::ScrollRect* scroll = nullptr;
    engine::Node* content = nullptr;  // pivot at its top: rows are laid downwards from it
};
// A masked, vertically scrolling area named `name` filling `panel` but `bottom` and `top` units.
ScrollArea BuildScrollArea(engine::Node* panel, const std::string& name, float bottom, float top);

}  // namespace scenes
