/*
 * Measures the text at full size against the node's width and sets the label to one shrinking line
 * or to wrapping at a smaller size.
 */
#include "engine/ui/TextFit.h"

#include "engine/core/Node.h"
#include "engine/render/TextMeasure.h"

namespace engine {

void TextFit::OneOrTwoLines(Text& label, float size) {
    const float width = label.GetNode() ? label.GetNode()->RectSize().x : 0;
    const float needed = TextMeasure::LineWidth(label.Font(), size, label.GetText());
    // At width 300, a text needing up to 400 stays on one line (400 * 0.75 = 300).
    const bool oneLine = width <= 0 || needed <= 0 || label.GetText().find('\n') != std::string::npos ||
                         label.GetText().find(' ') == std::string::npos || needed * kMinShrink <= width;
    label.SetShrinkToFit(oneLine);
    label.SetWrap(!oneLine);
    label.SetFontSize(oneLine ? size : size * kTwoLineSize);
}

}  // namespace engine
