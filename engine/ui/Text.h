// A text label: UTF-8 text in one of the game's fonts, drawn inside the node's rectangle with an
// alignment, explicit line breaks ("\n") and optional word wrapping. The colour's alpha is its
// opacity. The renderer measures and draws it; this class only holds what to show.
// A label the player reads keeps its English text as a key (SetKey, SetPattern) and shows it in the
// current language, written again at once whenever the language changes; SetText shows a text as it
// stands (a number, a player's own name).
#pragma once

#include "engine/core/DrawChanges.h"
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Translate.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlign { upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, lowerLeft, lowerCenter, lowerRight };

class Text : public Graphic {
public:
    Text() { SetRaycastTarget(false); }
    ~Text() override;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // What the label shows now, in the current language.
    const std::string& GetText() const { return text_; }
    // Shows `text` as it stands, in every language; the label has no key from then on.
    void SetText(std::string text) {
        if (listed_) forgetKey();
        if (text != text_) text_ = std::move(text), NoteDrawChange();
    }
    // Shows English `english` in the current language, and again in each language chosen later. An
    // empty text stays empty. Setting the key it has already costs nothing.
    void SetKey(std::string_view english);
    // Shows the pattern `english` ("Level {0}") in the current language with `args` in its places.
    void SetPattern(std::string_view english, std::vector<i18n::Arg> args);
    // The English text or pattern behind what the label shows; "" for a text set as it stands.
    const std::string& Key() const { return key_; }
    const std::vector<i18n::Arg>& Args() const { return args_; }
    // Writes every keyed label again in the current language (the language listener calls it).
    static void RetranslateAll();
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
    void retranslate();
    void list();
    void forgetKey();

    std::string text_;
    std::string key_;
    std::vector<i18n::Arg> args_;
    bool pattern_ = false;
    uint64_t generation_ = 0;
    // The keyed labels, linked through themselves so that keeping the list allocates nothing.
    bool listed_ = false;
    Text* prev_ = nullptr;
    Text* next_ = nullptr;
    float fontSize_ = 48;
    std::string font_ = "regular";
    TextAlign align_ = TextAlign::middleCenter;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    bool shrinkToFit_ = false;
};

}  // namespace engine
