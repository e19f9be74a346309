// The player's texts in the player's language. Every text a player sees is written in the code in
// English and passes through here on its way to the screen; a text with numbers or names in it is a
// pattern with numbered places ("Level {0}") filled after it is translated, so a translator can move
// the places where the language needs them.
//
// The translations come from catalogue files, one a language ("de.json", "pt-BR.json") in one folder,
// each keyed by the English texts; "en.json" lists every key. A text a catalogue lacks shows in
// English. Main thread for SetLanguage and the listeners; the lookups may come from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine::i18n {

class TranslationCatalogue;

// The text for English `english` in the current language (`english` itself where there is none).
std::string T(std::string_view english);

// Translates `englishPattern` and puts `args` in its places {0}, {1}, ...; a place with no argument
// is left as it stands.
std::string Format(std::string_view englishPattern, std::initializer_list<std::string_view> args);

// `value` written the way the current language writes numbers (thousands separators).
std::string Number(int64_t value);

// One value for a place of a pattern, kept as what it is so that the text can be written again in
// another language: a number (written the language's way), an English text that is translated too
// (a collection's name), or words put in as they stand (the game's name, a clock "01:02:03").
class Arg {
public:
    static Arg Num(int64_t value);
    static Arg Key(std::string english);
    static Arg Verbatim(std::string text);
    // The value as the current language writes it.
    std::string Text() const;
    bool operator==(const Arg& other) const = default;

private:
    enum class Kind : uint8_t { number, key, verbatim };
    Kind kind_ = Kind::verbatim;
    int64_t number_ = 0;
    std::string text_;
};

// Format with values that follow the language.
std::string Format(std::string_view englishPattern, const std::vector<Arg>& args);

// ---- the catalogues and the current language

// Reads every "<code>.json" in `folder` (each through the bounded reader); "en" is always offered,
// with or without its file. Replaces what was read before and keeps the current language if it is
// still offered (else English). Returns the number of catalogues read besides English.
// `drawable`, when given, tells whether the game's fonts can draw a text: a catalogue with a text
// they cannot (a script the fonts do not cover) is not offered, with one log line.
int LoadCatalogues(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& drawable = {});
// Adds (or replaces) the catalogue of `code`; for tests and tools that make one in memory.
void AddCatalogue(const std::string& code, TranslationCatalogue catalogue);
// Forgets every catalogue; the language is English again.
void ClearCatalogues();

// The codes of the languages offered: "en" first, then the others in a fixed order.
std::vector<std::string> Available();
// The language's name in that language ("Deutsch", "Tiếng Việt"); the code itself when unknown.
std::string NativeName(std::string_view code);
// The offered language nearest to `code` ("de-AT" → "de", "pt" → "pt-BR", "ru_RU.UTF-8" → "ru"),
// or "" when none is near.
std::string Nearest(std::string_view code);
// The first of `preferred` (most wanted first, as the system lists them) that has a near language
// offered; "en" when none has.
std::string FromPreferred(const std::vector<std::string>& preferred);

// Makes the language nearest to `code` (English when none is near) the current one; when that
// changes the language, every listener is called. Returns the code now current.
std::string SetLanguage(std::string_view code);
std::string Language();
// Counts language changes, so that a text can tell whether it was written in the current one.
uint64_t Generation();

// Called on the main thread after each change of language. Returns an id for RemoveListener.
uint64_t AddListener(std::function<void()> listener);
void RemoveListener(uint64_t id);

}  // namespace engine::i18n
