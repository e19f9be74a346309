// The renderer's uploaded copies of the game's textures. A texture is uploaded the first time it is
// drawn and again whenever its Version() or filter mode changes, so edits show after Apply();
// copies of textures that no longer exist are freed by Sweep.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/resources/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The uploaded copy (owned by the cache), or nullptr for a null or empty texture or when the
    // upload fails (logged once per texture). Rows are stored top-down as SDL expects, so SDL's
    // v = 1 − the texture's bottom-up v.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
    // Whether the texture uploaded for `texture` has no transparent pixel (may then be copied without
    // blending when drawn untinted and opaque). False for unknown textures.
    bool IsOpaque(const SDL_Texture* uploaded) const;
    // Whether a texture with a copy here was edited (applied again or filtered otherwise) since its
    // copy was made: what was drawn from it would change.
    bool AnyEdited() const;
    // Frees the copies of textures that are gone, and the upload buffer once kIdleSweeps sweeps in
    // a row saw no upload. Cheap; the renderer calls it once a frame, before drawing.
    void Sweep();
    static constexpr int kIdleSweeps = 60;
    void Clear();
    size_t Size() const { return entries_.size(); }
    // The pixel bytes of the uploaded copies held now (4 a pixel).
    size_t Bytes() const;
    // How many uploads happened since the cache was made (tests and benchmarks watch it).
    uint64_t Uploads() const { return uploads_; }
    // The bytes of the buffer uploads convert pixels in (as large as the largest recent upload).
    size_t ScratchBytes() const { return converted_.capacity() * sizeof(uint32_t); }

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        SDL_Texture* sdl = nullptr;
        uint64_t version = 0;
        FilterMode filter = FilterMode::bilinear;
        int width = 0, height = 0;
        bool failed = false;
    };
    bool upload(Entry& entry, const Texture& texture);

    SDL_Renderer* renderer_;
    std::unordered_map<const Texture*, Entry> entries_;
    std::vector<uint32_t> converted_;  // reused buffer: rows flipped, pixels in the target's ARGB order
    std::unordered_map<const SDL_Texture*, bool> opaque_;
    uint64_t uploads_ = 0;
    uint64_t uploadsAtSweep_ = 0;
    int idleSweeps_ = 0;
};

}  // namespace engine
