// Measures a line of text as labels draw it, for layout that must follow the text itself: an icon
// set at the end of a line's words, say. Widths are in the units of the font size asked for (canvas
// units for a label's size), measured at that size with the fonts labels use.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class TextMeasure {
public:
    // The width of `line` (no line breaks) in `font` at `fontSize`; 0 when no font can be opened.
    // Main thread.
    static float LineWidth(const std::string& font, float fontSize, std::string_view line);
    // The distance from one line to the next in `font` at `fontSize` (line spacing 1), the height a
    // label gives each of its lines; 0 when no font can be opened. Main thread.
    static float LineHeight(const std::string& font, float fontSize);
    // Whether `font` has a glyph for every character of UTF-8 `text` (line breaks aside); true when
    // no font can be opened, since nothing is drawn then anyway. Main thread.
    static bool CanDraw(const std::string& font, std::string_view text);
};

}  // namespace engine
