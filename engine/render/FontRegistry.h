// The fonts the game's labels name: "regular", "bold", "light" (Comfortaa) and "icons" (Font Awesome)
// by default, each opened once and set to the pixel size a label asks for (a face opened anew for
// every size analysed the whole font again for its hinting: most of the cost of the first text of
// each size at start-up). A name that is unknown, or whose file
// is missing, falls back to "regular" (and "regular" to any font there is) with one log line; with no
// font at all labels draw nothing and the game carries on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontRegistry {
public:
    FontRegistry();   // starts SDL_ttf
    ~FontRegistry();  // closes the fonts and SDL_ttf
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // Reads the font file now and serves `name` from it (replacing an earlier one). A missing or
    // unreadable file is logged once and returns false; the name then falls back.
    bool Register(const std::string& name, const std::filesystem::path& file);
    // The largest font file read: the game's fonts are a few hundred kB, and a font with every CJK
    // glyph stays under 32 MB. A larger file (or a pipe, a device) is refused unread.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    // The game's standard fonts from the system font folders (Debian's fonts-comfortaa and
    // fonts-font-awesome); each missing one is one log line.
    void RegisterDefaults();
    bool Has(const std::string& name) const { return faces_.count(name) != 0; }

    // The font for `name` at `pixelSize` (clamped to 1..512), opened on first use; nullptr only
    // when no font at all is registered. It stays at that size until the next call for the same
    // name, so use it at once.
    TTF_Font* Get(const std::string& name, int pixelSize);

private:
    struct Face {
        std::vector<uint8_t> data;  // the file's bytes; SDL_ttf reads from them while the font is open
        TTF_Font* font = nullptr;
        int size = 0;  // the pixel size the font is set to
    };
    Face* resolve(const std::string& name);

    std::map<std::string, Face> faces_;
    std::unordered_set<std::string> reportedFallbacks_;
    bool ttfReady_ = false;
};

}  // namespace engine
