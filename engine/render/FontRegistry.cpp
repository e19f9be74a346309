#include "engine/render/FontRegistry.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct DefaultFont {
    const char* name;
    std::vector<const char*> files;  // first found wins
};

const std::vector<DefaultFont>& defaults() {
    static const std::vector<DefaultFont> list = {
        {"regular", {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"}},
        {"bold", {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}},
        {"light", {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf"}},
        {"icons",
         {"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
          "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"}},
    };
    return list;
}

}  // namespace

FontRegistry::FontRegistry() {
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text is off: SDL_ttf did not start (") + TTF_GetError() + ")");
        return;
    }
    ttfReady_ = true;
}

FontRegistry::~FontRegistry() {
    // Fonts are closed before their bytes are freed and before TTF_Quit, since an open font
    // depends on both.
    for (auto& [name, face] : faces_)
        if (face.font) TTF_CloseFont(face.font);
    faces_.clear();
    if (ttfReady_) TTF_Quit();
}

bool FontRegistry::Register(const std::string& name, const std::filesystem::path& file) {
    // In one read of the file's size (a character at a time was a good part of opening the renderer).
    auto read = BoundedFile::ReadBytes(file, kMaxFileBytes);
    if (!read) {
        Log::Error("Font '" + name + "' " + (read.missing ? "not found at " + file.string() : "at " + file.string() + " " + read.fault) +
                   "; its labels use the fallback font");
        // Marks the name as reported, so resolve stays silent when a label first asks for it.
        reportedFallbacks_.insert(name);
        return false;
    }
    std::vector<uint8_t> data = std::move(*read.bytes);
    if (data.empty()) {
        Log::Error("Font '" + name + "' at " + file.string() + " is empty; its labels use the fallback font");
        return false;
    }
    // The old font is closed before its bytes go, which ends any pointer Get gave out for it. A
    // failed or empty read has returned by now, so an earlier face stays in use.
    if (auto it = faces_.find(name); it != faces_.end()) {
        if (it->second.font) TTF_CloseFont(it->second.font);
        faces_.erase(it);
    }
    faces_[name].data = std::move(data);
    return true;
}

void FontRegistry::RegisterDefaults() {
    for (const auto& d : defaults()) {
        auto found = std::find_if(d.files.begin(), d.files.end(), [](const char* f) { return std::filesystem::is_regular_file(f); });
        if (found != d.files.end()) Register(d.name, *found);
        else {
            Log::Error(std::string("Font '") + d.name + "' not found at " + d.files.front() + "; its labels use the fallback font");
            reportedFallbacks_.insert(d.name);  // one line per missing font, not one more on first use
        }
    }
}

FontRegistry::Face* FontRegistry::resolve(const std::string& name) {
    if (auto it = faces_.find(name); it != faces_.end()) return &it->second;
    Face* fallback = nullptr;
    // Without "regular" the first name in map order serves: with "bold" and "light" loaded, that
    // is "bold".
    if (auto it = faces_.find("regular"); it != faces_.end()) fallback = &it->second;
    else if (!faces_.empty()) fallback = &faces_.begin()->second;
    if (reportedFallbacks_.insert(name).second)
        Log::Error("Font '" + name + "' is not available; " + (fallback ? "using the fallback font" : "no text is drawn"));
    return fallback;
}

TTF_Font* FontRegistry::Get(const std::string& name, int pixelSize) {
    if (!ttfReady_) return nullptr;
    Face* face = resolve(name);
    if (!face) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (face->font) {
        // Changing the size keeps the face and its hinting analysis; only the glyph cache starts again.
        if (face->size != pixelSize) {
            if (TTF_SetFontSize(face->font, pixelSize) != 0) {
                // The suffix keeps this report apart from the missing-name one, so each is logged
                // once.
                if (reportedFallbacks_.insert(name + "#size").second)
                    Log::Error("Font '" + name + "' cannot be set to " + std::to_string(pixelSize) + " pixels: " + TTF_GetError());
                return nullptr;
            }
            face->size = pixelSize;
        }
        return face->font;
    }
    // The stream reads the face's own bytes without copying them; kMaxFileBytes keeps the size
    // within an int.
    SDL_RWops* rw = SDL_RWFromConstMem(face->data.data(), static_cast<int>(face->data.size()));
    // The 1 hands the stream to SDL_ttf, which closes it even when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        if (reportedFallbacks_.insert(name + "#open").second)
            Log::Error("Font '" + name + "' cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face->font = font;
    face->size = pixelSize;
    return font;
}

}  // namespace engine
