// Fitting a label's text to its place when the text is longer in another language: one line at the
// label's own size, shrunk a little if need be, else two lines at a smaller size, for places that
// have the height for two lines (a counter's pill, a title band).
#pragma once

#include "engine/ui/Text.h"

namespace engine {

class TextFit {
public:
    // A shrink to less than this share of `size` reads poorly: two lines are used instead.
    static constexpr float kMinShrink = 0.75f;
    // The size of each of two lines, as a share of `size`.
    static constexpr float kTwoLineSize = 0.72f;

    // Lays out `label`'s current text at `size`: one line that may shrink down to kMinShrink, else
    // wrapped at kTwoLineSize of `size`. Call after each change of text. Main thread.
    static void OneOrTwoLines(Text& label, float size);
};

}  // namespace engine
