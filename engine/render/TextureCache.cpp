/*
 * Keeps one SDL texture per game texture, keyed by address, and refreshes it on demand. Get checks
 * whether the stored copy still matches its owner, version and filter mode, and passes a stale one
 * to upload, which converts the pixels and records what went in. Entries hold weak references, so
 * a game texture can be freed while its copy waits for Sweep or Clear, or for Get to find the
 * address reused.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Painter.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// Destroying an SDL renderer frees its textures too, so the cache must be cleared while the
// renderer still exists.
TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [key, e] : entries_)
        if (e.sdl) Painter::NoteTextureChange(e.sdl), SDL_DestroyTexture(e.sdl);
    entries_.clear();
    opaque_.clear();
}

bool TextureCache::IsOpaque(const SDL_Texture* uploaded) const {
    auto it = opaque_.find(uploaded);
    return it != opaque_.end() && it->second;
}

bool TextureCache::AnyEdited() const {
    for (const auto& [texture, e] : entries_) {
        // An entry without a usable copy, or whose owner is gone, does not count as edited.
        if (!e.sdl || e.failed) continue;
        const auto owner = e.owner.lock();
        if (owner && (owner->Version() != e.version || owner->GetFilterMode() != e.filter)) return true;
    }
    return false;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
    Entry& e = entries_[texture.get()];
    // The same address may belong to a new texture once the old one is freed: compare owners.
    bool sameOwner = !e.owner.owner_before(texture) && !texture.owner_before(e.owner) && !e.owner.expired();
    // A new entry comes through here as well, since its empty owner matches no texture. Resetting
    // the whole entry keeps the old texture's version or failure from being taken for the new
    // one's.
    if (!sameOwner) {
        if (e.sdl) opaque_.erase(e.sdl), SDL_DestroyTexture(e.sdl);
        e = Entry{};
        e.owner = texture;
    }
    if (e.failed && e.version == texture->Version()) return nullptr;  // retried once it changes
    if (e.sdl && !e.failed && e.version == texture->Version() && e.filter == texture->GetFilterMode()) return e.sdl;
    e.failed = false;
    if (!upload(e, *texture)) {
        e.failed = true;
        // Remembering the version stops a failing upload from being tried and logged again on
        // every call.
        e.version = texture->Version();
        return nullptr;
    }
    return e.sdl;
}

bool TextureCache::upload(Entry& e, const Texture& texture) {
    int w = texture.Width(), h = texture.Height();
    // An edit that keeps the size refills the same SDL texture, so its pointer stays the same; a
    // new size needs a new one.
    if (!e.sdl || e.width != w || e.height != h) {
        if (e.sdl) opaque_.erase(e.sdl), SDL_DestroyTexture(e.sdl);
        // ARGB8888 is what the software renderer's surface holds, so its blits need no conversion;
        // every GPU renderer takes it too.
        e.sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!e.sdl) {
            Log::Error("Cannot upload a " + std::to_string(w) + "x" + std::to_string(h) + " texture: " + SDL_GetError());
            return false;
        }
        e.width = w;
        e.height = h;
        SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
    }
    // The texture keeps its bottom row first; SDL wants the top row first.
    const auto& pixels = texture.GetPixels();
    converted_.resize(pixels.size());
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        // Flips the rows: with h = 4, output row 0 reads source row 3.
        const Color32* from = &pixels[static_cast<size_t>(h - 1 - y) * w];
        uint32_t* to = &converted_[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            Color32 c = from[x];
            opaque = opaque && c.a == 255;
            // Packed by shifts, so the value fits ARGB8888 in either byte order: opaque red
            // becomes 0xFFFF0000.
            to[x] = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
    }
    if (SDL_UpdateTexture(e.sdl, nullptr, converted_.data(), w * 4) != 0) {
        Log::Error(std::string("Cannot fill an uploaded texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(e.sdl, texture.GetFilterMode() == FilterMode::point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Recorded only once the pixels are in; Get and AnyEdited compare the owner against these.
    e.version = texture.Version();
    e.filter = texture.GetFilterMode();
    opaque_[e.sdl] = opaque;
    ++uploads_;
    Painter::NoteTextureChange(e.sdl);
    return true;
}

size_t TextureCache::Bytes() const {
    size_t bytes = 0;
    for (const auto& [key, e] : entries_)
        if (e.sdl) bytes += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
    return bytes;
}

void TextureCache::Sweep() {
    // A picture-sized buffer kept for good would hold a copy of the last large upload; a texture
    // uploaded every frame (a video) keeps it.
    idleSweeps_ = uploads_ == uploadsAtSweep_ ? idleSweeps_ + 1 : 0;
    uploadsAtSweep_ = uploads_;
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity;
    // the next upload sizes the buffer again.
    if (idleSweeps_ >= kIdleSweeps && converted_.capacity() > 0) std::vector<uint32_t>().swap(converted_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.sdl) {
                Painter::NoteTextureChange(it->second.sdl);
                opaque_.erase(it->second.sdl);
                SDL_DestroyTexture(it->second.sdl);
            }
            // erase returns the next entry, so the loop advances only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
