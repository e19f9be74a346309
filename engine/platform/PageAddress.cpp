/*
 * Builds the program's argument words and, in a browser, appends those read from the page's query.
 * The query is cut at '&', each piece at its first '=', and only then are name and value decoded.
 * Order and duplicates are kept as they come.
 */
#include "engine/platform/PageAddress.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a '%' without two hex digits stays as it is.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // For %2F this gives 2 * 16 + 15 = 47, the byte '/'; the step after it skips both
            // digits.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

#ifdef __EMSCRIPTEN__
EM_JS(char*, pageQuery, (), {
    return stringToNewUTF8(window.location.search || "");
});
#endif

}  // namespace

std::vector<std::string> PageAddress::ToArguments(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> words;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // Without another '&' the rest becomes empty, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        size_t eq = pair.find('=');
        // Decoding comes after the cuts, so an escaped %26 or %3D stays part of the name or value
        // instead of splitting it.
        std::string name = decode(pair.substr(0, eq));
        if (name.empty()) continue;
        if (eq == std::string_view::npos) {
            words.push_back("--" + name);
            continue;
        }
        std::string value = decode(pair.substr(eq + 1));
        if (name == "prefs") {
            words.push_back(name);
            words.push_back(value);
        } else {
            words.push_back("--" + name + "=" + value);
        }
    }
    return words;
}

std::vector<std::string> PageAddress::CommandLine(int argc, char** argv) {
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(argc > 0 ? argc : 0) + 1);
    // Word 0 is filled even when argv is empty, so options start at index 1 in every case.
    words.emplace_back(argc > 0 && argv[0] ? argv[0] : "mosivo");
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
#ifdef __EMSCRIPTEN__
    char* query = pageQuery();
    for (auto& word : ToArguments(query ? query : "")) words.push_back(std::move(word));
    // stringToNewUTF8 allocates the buffer for its caller; the words hold copies by now, so it can
    // be released.
    std::free(query);
#endif
    return words;
}

}  // namespace engine
