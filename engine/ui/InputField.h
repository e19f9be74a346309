// A one-line text field: a tap gives it the focus (and the phone its keyboard), typed text is added
// at the end, Backspace removes the last character, Enter or a tap elsewhere ends the edit, Escape
// puts back the text it had when the edit began. The level tool types its numbers into these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    // integer: digits only, with one minus sign allowed in front.
    enum class ContentType { standard, integer };

    Event<const std::string&> onValueChanged;  // each accepted change while typing
    Event<const std::string&> onEndEdit;       // the edit ended (Enter, tap elsewhere, Escape, hidden)

    const std::string& GetText() const { return text_; }
    // Replaces the text, filtered by the content type and cut to the character limit. Does not end
    // an edit; tells onValueChanged only when asked and the text really changed.
    void SetText(std::string_view text, bool notify = false);
    // The text as a whole number, if it is one.
    std::optional<int64_t> IntValue() const;

    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type);
    // Characters (UTF-8 code points); 0 for no limit.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    // The label that shows the text, and the one shown while the field is empty and not being edited.
    void SetTextComponent(Text* label);
    void SetPlaceholder(Text* placeholder);

    bool IsFocused() const { return focused_; }
    // Starts an edit as a tap would (no-op when not interactable); EndEdit ends one.
    void Focus();
    void EndEdit();

    void OnPointerClick(const PointerEventData& e) override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void OnFocusLost() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The accepted part of `typed` when added after `current`.
    std::string filter(std::string_view current, std::string_view typed) const;
    void replace(std::string text, bool notify);
    void showText();

    std::string text_;
    std::string textAtFocus_;
    ContentType contentType_ = ContentType::standard;
    int characterLimit_ = 0;
    Ref<Text> label_, placeholder_;
    bool focused_ = false;
    bool caretShown_ = false;
};

}  // namespace engine
