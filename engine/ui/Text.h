// A text label: UTF-8 text in one of the game's fonts, drawn inside the node's rectangle with an
// alignment, explicit line breaks ("\n") and optional word wrapping. The colour's alpha is its
// opacity. The renderer measures and draws it; this class only holds what to show.
#pragma once

#include "engine/core/DrawChanges.h"
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlign { upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, lowerLeft, lowerCenter, lowerRight };

class Text : public Graphic {
public:
    Text() { SetRaycastTarget(false); }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) {
        if (text != text_) text_ = std::move(text), NoteDrawChange();
    }
    // Size in canvas units (the height of a line of capitals is about 0.7 of it).
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) {
        if (size != fontSize_) fontSize_ = size, NoteDrawChange();
    }
    // A font name known to the renderer's font registry ("regular", "bold", "icons"); unknown
    // names fall back to "regular".
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) {
        if (font != font_) font_ = std::move(font), NoteDrawChange();
    }
    TextAlign Align() const { return align_; }
    void SetAlign(TextAlign align) {
        if (align != align_) align_ = align, NoteDrawChange();
    }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) {
        if (wrap != wrap_) wrap_ = wrap, NoteDrawChange();
    }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float factor) {
        if (factor != lineSpacing_) lineSpacing_ = factor, NoteDrawChange();
    }
    // One line that shrinks, as a whole, until it fits the rectangle's width (wrapping is then off);
    // a line that fits keeps its font size.
    bool ShrinkToFit() const { return shrinkToFit_; }
    void SetShrinkToFit(bool on) {
        if (on != shrinkToFit_) shrinkToFit_ = on, NoteDrawChange();
    }

private:
    std::string text_;
    float fontSize_ = 48;
    std::string font_ = "regular";
    TextAlign align_ = TextAlign::middleCenter;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    bool shrinkToFit_ = false;
};

}  // namespace engine
