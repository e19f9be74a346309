#include "engine/render/TextMeasure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontRegistry.h"

namespace engine {

float TextMeasure::LineWidth(const std::string& font, float fontSize, std::string_view line) {
    if (line.empty() || !(fontSize > 0)) return 0;
    // Kept for the life of the program: measuring may come before any renderer and after the last.
    static FontRegistry* fonts = [] {
        auto* registry = new FontRegistry();
        registry->RegisterDefaults();
        return registry;
    }();
    // Measured at a size large enough that hinting rounds little, then scaled to the size asked for.
    const int pixels = std::clamp(static_cast<int>(std::lround(std::max(fontSize, 48.0f))), 1, 512);
    TTF_Font* face = fonts->Get(font, pixels);
    int w = 0, h = 0;
    const std::string text(line);
    if (!face || TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * fontSize / static_cast<float>(pixels);
}

}  // namespace engine
