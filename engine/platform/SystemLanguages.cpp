// The desktop's form; the browser's is SystemLanguagesWeb.cpp.
#ifndef __EMSCRIPTEN__

#include "engine/platform/SystemLanguages.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> SystemLanguages::Preferred() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // SDL ends the list with an entry whose language is null. A missing country leaves the bare
    // language, such as "de".
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        if (l->country && *l->country) code += std::string("-") + l->country;
        out.push_back(std::move(code));
    }
    // The list is ours to free, in one call; out already holds copies.
    SDL_free(locales);
    return out;
}

}  // namespace engine

#endif
