/*
 * Keeps the labels that show a translatable key on one linked list, so that a change of language
 * can rewrite them all. SetKey and SetPattern store the English source, put the label on the list
 * and translate it; SetText and the destructor take it off through forgetKey. Nothing here locks,
 * so labels and language changes belong on one thread.
 */
#include "engine/ui/Text.h"

namespace engine {
namespace {

Text*& head() {
    static Text* first = nullptr;
    return first;
}

}  // namespace

Text::~Text() {
    if (listed_) forgetKey();
}

void Text::list() {
    // The language listener is added with the first keyed label and lives as long as the program.
    static const uint64_t listener = i18n::AddListener([] { Text::RetranslateAll(); });
    (void)listener;
    if (listed_) return;
    listed_ = true;
    prev_ = nullptr;
    next_ = head();
    if (next_) next_->prev_ = this;
    head() = this;
}

void Text::forgetKey() {
    if (prev_) prev_->next_ = next_;
    else head() = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    listed_ = false;
    key_.clear();
    args_.clear();
    pattern_ = false;
}

void Text::SetKey(std::string_view english) {
    if (english.empty()) {
        SetText(std::string());
        return;
    }
    // The generation is compared too: after a language change the same key has to be translated
    // again.
    if (listed_ && !pattern_ && key_ == english && generation_ == i18n::Generation()) return;
    key_.assign(english);
    args_.clear();
    pattern_ = false;
    list();
    retranslate();
}

void Text::SetPattern(std::string_view english, std::vector<i18n::Arg> args) {
    if (listed_ && pattern_ && key_ == english && args_ == args && generation_ == i18n::Generation()) return;
    key_.assign(english);
    args_ = std::move(args);
    pattern_ = true;
    list();
    retranslate();
}

void Text::retranslate() {
    generation_ = i18n::Generation();
    std::string shown = pattern_ ? i18n::Format(key_, args_) : i18n::T(key_);
    if (shown != text_) text_ = std::move(shown), NoteDrawChange();
}

void Text::RetranslateAll() {
    for (Text* t = head(); t; t = t->next_) t->retranslate();
}

}  // namespace engine
