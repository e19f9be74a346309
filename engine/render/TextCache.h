// Rendered text blocks: a label's text laid out (explicit "\n" breaks, word wrap at a width, each line
// aligned left, centre or right) and drawn white into one texture, so the drawer tints it with the
// label's colour. Blocks are kept by (font, pixel size, text, wrap width, alignment, line spacing)
// and the least recently used are dropped past a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontRegistry;

struct TextBlock {
    SDL_Texture* texture = nullptr;  // nullptr for empty text or no font; owned by the cache
    int width = 0, height = 0;       // texture pixels
};

class TextCache {
public:
    enum class HAlign { left, center, right };

    TextCache(SDL_Renderer* renderer, FontRegistry& fonts, size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The block for `text` in `font` at `pixelSize`; wrapWidth ≤ 0 breaks only at "\n". The result
    // stays valid until the next Get (which may evict it). No allocation when the block is cached.
    const TextBlock& Get(const std::string& font, int pixelSize, std::string_view text, int wrapWidth,
                         HAlign align, float lineSpacing);
    void Clear();
    // Frees the textures of blocks evicted during the frame; the renderer calls it after drawing.
    void EndFrame();
    size_t Size() const { return lru_.size(); }
    // The pixel bytes of the blocks held now (4 a pixel).
    size_t Bytes() const;
    uint64_t Renders() const { return renders_; }  // blocks drawn since start (cache misses)

private:
    struct Entry {
        std::string key;
        TextBlock block;
    };
    TextBlock render(const std::string& font, int pixelSize, std::string_view text, int wrapWidth, HAlign align,
                     float lineSpacing);

    SDL_Renderer* renderer_;
    FontRegistry& fonts_;
    size_t capacity_;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::string keyScratch_;
    std::vector<SDL_Texture*> retired_;
    uint64_t renders_ = 0;
};

}  // namespace engine
