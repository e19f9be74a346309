// The browser's form: the page's navigator.languages (or navigator.language), most wanted first.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/platform/SystemLanguages.h"

namespace engine {
namespace {

// The codes joined by commas ("de-DE,de,en"); language tags never hold a comma.
EM_JS(char*, browserLanguages, (), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : (navigator.language ? [navigator.language] : []);
    return stringToNewUTF8(Array.prototype.join.call(list, ","));
});

}  // namespace

std::vector<std::string> SystemLanguages::Preferred() {
    std::vector<std::string> out;
    char* joined = browserLanguages();
    if (!joined) return out;
    std::string all(joined);
    std::free(joined);
    for (std::size_t pos = 0; pos <= all.size();) {
        std::size_t comma = all.find(',', pos);
        if (comma == std::string::npos) comma = all.size();
        if (comma > pos && comma - pos <= 35) out.push_back(all.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

}  // namespace engine

#endif
