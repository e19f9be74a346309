// The fonts the game's labels name: "regular", "bold", "light" (Comfortaa) and "icons" (Font Awesome)
// by default, each opened at the pixel sizes the screen needs. A name that is unknown, or whose file
// is missing, falls back to "regular" (and "regular" to any font there is) with one log line; with no
// font at all labels draw nothing and the game carries on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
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
    // The game's standard fonts from the system font folders (Debian's fonts-comfortaa and
    // fonts-font-awesome); each missing one is one log line.
    void RegisterDefaults();
    bool Has(const std::string& name) const { return faces_.count(name) != 0; }

    // The font for `name` at `pixelSize` (clamped to 1..512), opened on first use and kept while
    // used; nullptr only when no font at all is registered. Valid until the next call that opens a
    // font of the same name (sizes are evicted least recently used), so use it at once.
    TTF_Font* Get(const std::string& name, int pixelSize);

private:
    struct Face {
        std::vector<uint8_t> data;  // the file's bytes; SDL_ttf reads from them while a size is open
        std::list<std::pair<int, TTF_Font*>> sizes;  // most recently used first
    };
    Face* resolve(const std::string& name);

    std::map<std::string, Face> faces_;
    std::unordered_set<std::string> reportedFallbacks_;
    bool ttfReady_ = false;
};

}  // namespace engine
