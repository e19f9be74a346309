// The header band of a full screen (a level list, the player's puzzles, the creation panel): a back
// button at the left and a one-line title in the middle of the top row, and under them, where the
// screen counts something, a progress bar with its figure.
#pragma once

#include <string>

#include "engine/core/Node.h"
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
};
// A progress bar and its figure ("3/9") one row below the header's top row.
HeaderProgress BuildHeaderProgress(const ScreenHeader& header);

}  // namespace scenes
