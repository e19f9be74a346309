// The translations of one language: a table from the English text (the key, as the game writes it)
// to the text in that language, read from one catalogue file such as "lang/de.json" — a JSON object
// of strings keyed by the English texts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::i18n {

class TranslationCatalogue {
public:
    // A catalogue holds a few hundred short texts; a file far past that is not one.
    static constexpr std::size_t kMaxFileBytes = 512 * 1024;

    // Reads `file` (at most kMaxFileBytes, through the bounded reader). A file that cannot be read or
    // is not a JSON object gives none, with one log line naming it; a member whose value is not a
    // non-empty text is left out (the game then shows that text in English), with one line per file.
    static std::optional<TranslationCatalogue> Load(const std::filesystem::path& file);
    // The same from the text of a catalogue; `source` names it in the log.
    static std::optional<TranslationCatalogue> Parse(std::string_view text, std::string_view source);

    // The translation of `english`, or nullptr when the catalogue has none.
    const std::string* Find(std::string_view english) const;
    std::size_t Size() const { return texts_.size(); }
    // The first text `drawable` refuses, or nullptr when it takes them all.
    template <class Drawable>
    const std::string* FirstNotDrawable(const Drawable& drawable) const {
        for (const auto& [english, text] : texts_)
            if (!drawable(text)) return &text;
        return nullptr;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

}  // namespace engine::i18n
