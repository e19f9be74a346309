/*
 * Holds the text of a one-line field as UTF-8 and turns focus, typed text and edit keys into
 * changes of it. New text goes through filter, then replace, which stores it, redraws the label
 * and tells listeners. An edit lives between Focus and EndEdit: submit, cancel, loss of focus and
 * disabling all finish in EndEdit, and text or keys arriving outside an edit are ignored. Update
 * blinks the caret meanwhile.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the top bits 10, so 0xA9, the second byte of "é", counts as one.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int codePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += continuationByte(c) ? 0 : 1;
    return n;
}

// Splits UTF-8 into code points (each as its bytes), keeping malformed bytes as they come.
template <class Fn>
void forEachCodePoint(std::string_view s, Fn fn) {
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i + 1;
        while (j < s.size() && continuationByte(s[j])) ++j;
        fn(s.substr(i, j - i));
        i = j;
    }
}

// The on-screen keyboard of a phone comes and goes with the edit; a desktop keeps text input on.
void showKeyboard(bool show) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (show) SDL_StartTextInput();
    else if (SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

}  // namespace

std::string InputField::filter(std::string_view current, std::string_view typed) const {
    std::string accepted;
    // May be zero or less when the text already fills the limit; then nothing typed is accepted.
    int room = characterLimit_ > 0 ? characterLimit_ - codePoints(current) : std::numeric_limits<int>::max();
    forEachCodePoint(typed, [&](std::string_view cp) {
        if (room <= 0) return;
        unsigned char first = static_cast<unsigned char>(cp[0]);
        if (cp.size() == 1 && (first < 0x20 || first == 0x7F)) return;  // a one-line field takes no controls
        if (contentType_ == ContentType::integer) {
            bool digit = cp.size() == 1 && first >= '0' && first <= '9';
            // Tests accepted as well as current, so a minus counts as leading only while nothing
            // precedes it: "1-2" put into an integer field becomes "12".
            bool leadingMinus = cp == "-" && current.empty() && accepted.empty();
            if (!digit && !leadingMinus) return;
        }
        accepted += cp;
        // Refused characters returned earlier and use no room: an integer field with limit 3 given
        // "1a2b34" keeps "123".
        --room;
    });
    return accepted;
}

void InputField::SetText(std::string_view text, bool notify) { replace(filter({}, text), notify); }

// Text and label are already updated when listeners run, so they can read the field back.
void InputField::replace(std::string text, bool notify) {
    bool changed = text != text_;
    text_ = std::move(text);
    showText();
    if (changed && notify) onValueChanged.Invoke(text_);
}

std::optional<int64_t> InputField::IntValue() const {
    if (text_.empty() || text_ == "-") return std::nullopt;
    size_t start = text_[0] == '-' ? 1 : 0;
    int64_t value = 0;
    for (size_t i = start; i < text_.size(); ++i) {
        char c = text_[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Tests before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // next digit 7 still fits, an 8 gives no value.
        if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return start ? -value : value;
}

void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    // Text already held must obey the new rule too: "12ab" turned integer becomes "12", without
    // notifying.
    replace(filter({}, text_), false);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    replace(filter({}, text_), false);
}

void InputField::SetTextComponent(Text* label) {
    label_ = Ref<Text>(label);
    showText();
}

void InputField::SetPlaceholder(Text* placeholder) {
    placeholder_ = Ref<Text>(placeholder);
    showText();
}

void InputField::showText() {
    // The caret exists only in the label, never in text_, so listeners and IntValue don't see it.
    if (Text* label = label_.get()) label->SetText(text_ + (focused_ && caretShown_ ? "|" : ""));
    if (Text* placeholder = placeholder_.get()) placeholder->SetEnabled(text_.empty() && !focused_);
}

void InputField::Focus() {
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    caretShown_ = true;
    textAtFocus_ = text_;
    // Comes before showing the keyboard: a field losing the focus here ends its own edit and may
    // hide the keyboard.
    if (auto* es = EventSystem::Current()) es->SetFocus(this);
    showKeyboard(true);
    showText();
}

void InputField::EndEdit() {
    if (!focused_) return;
    focused_ = false;  // first, so the focus-lost call below finds the edit already over
    if (auto* es = EventSystem::Current(); es && es->Focused() == this) es->SetFocus(nullptr);
    showKeyboard(false);
    showText();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_) return;
    std::string accepted = filter(text_, utf8);
    if (!accepted.empty()) replace(text_ + accepted, true);
}

void InputField::OnEditKey(EditKey key) {
    if (!focused_) return;
    switch (key) {
        case EditKey::backspace: {
            if (text_.empty()) return;
            // Steps back over continuation bytes to remove a whole code point; for "aé" (three
            // bytes) end stops at 1, leaving "a".
            size_t end = text_.size() - 1;
            while (end > 0 && continuationByte(text_[end])) --end;
            replace(text_.substr(0, end), true);
            return;
        }
        case EditKey::submit: EndEdit(); return;
        case EditKey::cancel:
            // Restores first, so onEndEdit reports the old text.
            replace(textAtFocus_, true);
            EndEdit();
            return;
    }
}

void InputField::OnFocusLost() { EndEdit(); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    showText();
}

void InputField::OnDisable() {
    EndEdit();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    auto* app = Application::Current();
    double t = app ? app->GetTime().unscaledTime() : 0;
    bool shown = std::fmod(t, 1.0) < 0.5;  // the caret shows for the first half of each second
    // Asks to wake at the next half second, when the caret flips: at t = 3.2 that is (6 + 1) / 2 =
    // 3.5.
    if (app) app->WakeAt((std::floor(t * 2) + 1) / 2);
    if (shown == caretShown_) return;
    caretShown_ = shown;
    showText();
}

}  // namespace engine
