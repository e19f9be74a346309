#include "engine/render/TextCache.h"

#include "engine/render/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontRegistry.h"

namespace engine {

namespace {

// Gives 0 when measuring fails, so the wrap then treats the candidate as fitting.
int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy word wrap of one paragraph (no "\n" in it). A word wider than the line stays whole.
void wrapParagraph(TTF_Font* font, std::string_view paragraph, int wrapWidth, std::vector<std::string>& lines) {
    if (wrapWidth <= 0) {
        lines.emplace_back(paragraph);
        return;
    }
    std::string line;
    size_t pos = 0;
    // The <= gives an empty paragraph one pass, so it still yields one blank line; a last word
    // sets pos to size + 1 and ends the loop.
    while (pos <= paragraph.size()) {
        size_t end = paragraph.find(' ', pos);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string_view word = paragraph.substr(pos, end - pos);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && textWidth(font, candidate) > wrapWidth) {
            lines.push_back(std::move(line));
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        pos = end + 1;
    }
    lines.push_back(std::move(line));
}

}  // namespace

// Capacity is at least 1 because Get evicts down to it and then returns the front entry, which
// must still exist.
TextCache::TextCache(SDL_Renderer* renderer, FontRegistry& fonts, size_t capacity)
    : renderer_(renderer), fonts_(fonts), capacity_(std::max<size_t>(capacity, 1)) {
    index_.reserve(capacity_ * 2);
}

// Must run while the SDL renderer is alive, since SDL destroys a renderer's textures along with
// it.
TextCache::~TextCache() { Clear(); }

// Frees the retired textures as well, so no block or texture from an earlier Get may be used
// afterwards.
void TextCache::Clear() {
    for (auto& e : lru_)
        if (e.block.texture) Painter::NoteTextureChange(e.block.texture), SDL_DestroyTexture(e.block.texture);
    lru_.clear();
    index_.clear();
    EndFrame();
}

// Textures waiting in retired_ are not counted.
size_t TextCache::Bytes() const {
    size_t bytes = 0;
    for (const Entry& e : lru_)
        if (e.block.texture) bytes += static_cast<size_t>(e.block.width) * static_cast<size_t>(e.block.height) * 4;
    return bytes;
}

void TextCache::EndFrame() {
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
}

const TextBlock& TextCache::Get(const std::string& font, int pixelSize, std::string_view text, int wrapWidth,
                                HAlign align, float lineSpacing) {
    // The key is built in a reused buffer, so a hit allocates nothing.
    keyScratch_.clear();
    keyScratch_ += font;
    keyScratch_ += '\x1f';
    keyScratch_ += std::to_string(pixelSize);
    keyScratch_ += '\x1f';
    // Zero and negative widths both mean no wrapping, so they share one key.
    keyScratch_ += std::to_string(std::max(wrapWidth, 0));
    keyScratch_ += '\x1f';
    keyScratch_ += static_cast<char>('0' + static_cast<int>(align));
    // Spacing is keyed in hundredths: centred text at 1.2 gives "1120", and 1.201 finds the same
    // block. The alignment is a single character, so it needs no separator.
    keyScratch_ += std::to_string(static_cast<int>(std::lround(lineSpacing * 100)));
    keyScratch_ += '\x1f';
    keyScratch_ += text;
    if (auto it = index_.find(keyScratch_); it != index_.end()) {
        // splice relinks the node without moving it, so the iterator stored in index_ stays valid.
        if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
        return lru_.front().block;
    }
    lru_.push_front(Entry{keyScratch_, render(font, pixelSize, text, wrapWidth, align, lineSpacing)});
    index_.emplace(lru_.front().key, lru_.begin());
    while (lru_.size() > capacity_) {
        Entry& old = lru_.back();
        // A block evicted now may have been drawn earlier in this frame, which is still being
        // recorded: its texture goes at the end of the frame.
        if (old.block.texture) retired_.push_back(old.block.texture), Painter::NoteTextureChange(old.block.texture);
        // The index entry goes first, because old.key dies with the list node.
        index_.erase(old.key);
        lru_.pop_back();
    }
    return lru_.front().block;
}

TextBlock TextCache::render(const std::string& fontName, int pixelSize, std::string_view text, int wrapWidth,
                            HAlign align, float lineSpacing) {
    ++renders_;
    TTF_Font* font = fonts_.Get(fontName, pixelSize);
    if (!font || text.empty()) return {};

    std::vector<std::string> lines;
    for (size_t pos = 0;;) {
        size_t end = text.find('\n', pos);
        wrapParagraph(font, text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos), wrapWidth,
                      lines);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }

    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered(lines.size(), nullptr);
    int width = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        rendered[i] = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (rendered[i]) width = std::max(width, rendered[i]->w);
    }
    int lineHeight = TTF_FontHeight(font);
    int skip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing)));
    // A line with marks stacked above the font's ascent (Vietnamese "ằ", "Ộ") comes out taller and
    // drawn lower by as much: it is lifted back onto the common baseline, and the block gains that room
    // above the first line for the marks, so nothing of it is cut at the bottom.
    int above = 0;
    for (SDL_Surface* s : rendered)
        if (s) above = std::max(above, s->h - lineHeight);
    int height = std::max(1, skip * static_cast<int>(lines.size() - 1) + lineHeight + above);

    TextBlock block;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (canvas) {
        // Transparent white, so filtering at the glyphs' edges never pulls in a dark colour.
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        for (size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x = align == HAlign::left ? 0 : (align == HAlign::center ? (width - s->w) / 2 : width - s->w);
            SDL_Rect dst{x, static_cast<int>(i) * skip + above - std::max(0, s->h - lineHeight), s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);  // white on white: overlaps keep full coverage
            SDL_BlitSurface(s, nullptr, canvas, &dst);
        }
        block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
        if (block.texture) {
            Painter::NoteTextureChange(block.texture);
            SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(block.texture, SDL_ScaleModeLinear);
            block.width = width;
            block.height = height;
        } else {
            Log::Error(std::string("Cannot upload a text block: ") + SDL_GetError());
        }
        SDL_FreeSurface(canvas);
    }
    for (SDL_Surface* s : rendered)
        if (s) SDL_FreeSurface(s);
    return block;
}

}  // namespace engine
