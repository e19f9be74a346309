#include "engine/platform/PageAddress.h"

#include <cstdlib>
#include <optional>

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
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

#ifdef __EMSCRIPTEN__
// The test tools serve the page from this machine; a page from anywhere else is a player's, and no
// fragment of its address sets a test option (autoplay and a win count would end the game).
EM_JS(char*, pageFragment, (), {
    var host = window.location.hostname;
    var local = host === "127.0.0.1" || host === "localhost" || host === "[::1]" || host === "::1";
    return stringToNewUTF8(local ? (window.location.hash || "") : "");
});
#endif

}  // namespace

std::vector<std::string> PageAddress::ToArguments(std::string_view fragment) {
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    auto truthy = [](const std::optional<std::string>& value) { return !value || *value == "1" || *value == "true"; };
    std::vector<std::string> words;
    bool testRun = false, dump = false;
    while (!fragment.empty()) {
        size_t amp = fragment.find('&');
        std::string_view pair = fragment.substr(0, amp);
        fragment = amp == std::string_view::npos ? std::string_view{} : fragment.substr(amp + 1);
        size_t eq = pair.find('=');
        std::string name = decode(pair.substr(0, eq));
        std::optional<std::string> value;
        if (eq != std::string_view::npos) value = decode(pair.substr(eq + 1));
        if (name == "autoplay" || name == "watch-ads") {
            if (!truthy(value)) continue;
            words.push_back("--" + name);
            testRun = testRun || name == "autoplay";
        } else if (name == "levels" || name == "seed" || name == "seconds" || name == "mode" || name == "now" ||
                   name == "lang") {
            if (value) words.push_back("--" + name + "=" + *value);
        } else if (name == "prefs" && value == "dump") {
            dump = true;
        }
    }
    // The store's printout takes no other option: it only reads.
    if (dump) return {"prefs", "dump"};
    if (!testRun) words.clear();
    return words;
}

std::vector<std::string> PageAddress::CommandLine(int argc, char** argv) {
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(argc > 0 ? argc : 0) + 1);
    words.emplace_back(argc > 0 && argv[0] ? argv[0] : "mosivo");
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
#ifdef __EMSCRIPTEN__
    char* fragment = pageFragment();
    for (auto& word : ToArguments(fragment ? fragment : "")) words.push_back(std::move(word));
    std::free(fragment);
#endif
    return words;
}

}  // namespace engine
