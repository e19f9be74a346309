/*
 * Answers layout questions about text without needing a renderer: each call takes a face from one
 * private font registry and asks SDL_ttf about it. Widths and line heights are measured at 48 to
 * 512 pixels and scaled back in proportion, so size 12 is measured at 48 and the result divided by
 * 4.
 */
#include "engine/render/TextMeasure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontRegistry.h"

namespace engine {

namespace {

// Kept for the life of the program: measuring may come before any renderer and after the last.
FontRegistry& registry() {
    static FontRegistry* fonts = [] {
        auto* r = new FontRegistry();
        r->RegisterDefaults();
        return r;
    }();
    return *fonts;
}

// Measured at a size large enough that hinting rounds little, then scaled to the size asked for.
int measuringPixels(float fontSize) { return std::clamp(static_cast<int>(std::lround(std::max(fontSize, 48.0f))), 1, 512); }

}  // namespace

float TextMeasure::LineHeight(const std::string& font, float fontSize) {
    // Written as a negation so that a NaN size also returns 0.
    if (!(fontSize > 0)) return 0;
    const int pixels = measuringPixels(fontSize);
    TTF_Font* face = registry().Get(font, pixels);
    if (!face) return 0;
    return static_cast<float>(TTF_FontLineSkip(face)) * fontSize / static_cast<float>(pixels);
}

bool TextMeasure::CanDraw(const std::string& font, std::string_view text) {
    TTF_Font* face = registry().Get(font, 48);
    if (!face) return true;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte gives 0
        // and is refused below.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<std::size_t>(n) > text.size()) return false;  // not UTF-8
        // The mask keeps the lead byte's payload and each further byte adds six bits: E1 BA B1
        // gives 0x1, 0x7A, then 0x1EB1.
        uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += static_cast<std::size_t>(n);
        if (cp != '\n' && !TTF_GlyphIsProvided32(face, cp)) return false;
    }
    return true;
}

float TextMeasure::LineWidth(const std::string& font, float fontSize, std::string_view line) {
    if (line.empty() || !(fontSize > 0)) return 0;
    const int pixels = measuringPixels(fontSize);
    TTF_Font* face = registry().Get(font, pixels);
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string text(line);
    if (!face || TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * fontSize / static_cast<float>(pixels);
}

}  // namespace engine
