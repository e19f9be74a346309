/*
 * Turns one language's JSON into the table its texts are looked up in. Load passes the bytes it
 * read on to Parse, which fills a fresh object and returns it only at the end, so a refused text
 * never leaves a half-filled catalogue. Find then only reads that table.
 */
#include "engine/text/TranslationCatalogue.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine::i18n {

std::optional<TranslationCatalogue> TranslationCatalogue::Load(const std::filesystem::path& file) {
    auto read = BoundedFile::ReadText(file, kMaxFileBytes);
    if (!read) {
        Log::Error("Language catalogue " + file.string() + " " +
                   (read.missing ? std::string("is missing") : read.fault) + "; its language is not offered");
        return std::nullopt;
    }
    return Parse(*read.bytes, file.string());
}

std::optional<TranslationCatalogue> TranslationCatalogue::Parse(std::string_view text, std::string_view source) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The last argument turns parse exceptions off: a syntax error comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Language catalogue " + std::string(source) + " is not a JSON object of texts; its language is not offered");
        return std::nullopt;
    }
    TranslationCatalogue out;
    std::size_t skipped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty()) {
            ++skipped;
            continue;
        }
        out.texts_.emplace(it.key(), it.value().get<std::string>());
    }
    if (skipped > 0)
        Log::Error("Language catalogue " + std::string(source) + ": " + std::to_string(skipped) +
                   " texts are not text or are empty; they show in English");
    return out;
}

// The pointer leads into the table itself, so it must not outlive this catalogue. The transparent
// hash lets the view be looked up without building a string.
const std::string* TranslationCatalogue::Find(std::string_view english) const {
    auto it = texts_.find(english);
    return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace engine::i18n
