// A picture held in memory: a level picture, a collection icon, or what the authoring tool writes out.
// RGBA pixels, 8 bits per channel, straight alpha, owned by the texture. Decoding and encoding need no
// display, so tools and tests use this class headless.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/resources/Color32.h"

namespace engine {

// How a renderer samples the texture when it is drawn larger or smaller than its pixels.
enum class FilterMode { point, bilinear };

// COORDINATES RUN BOTTOM-UP: x counts from the left edge, y from the BOTTOM edge, so row 0 is the bottom
// row of the picture as a person sees it. Sprite rects and texture windows (uv rects given by a "bottom"
// fraction) use the same convention. Picture files run top-down; loading and encoding flip for you.
//
// Edits (SetPixel, SetPixels) change memory only; call Apply() once done so that a renderer holding an
// uploaded copy sees a new Version() and uploads again.
class Texture {
public:
    // A transparent black texture; a negative size counts as 0.
    Texture(int width, int height);

    // Decodes PNG (any colour type and depth, palette transparency) and JPEG (baseline, progressive,
    // grey, CMYK/YCCK), told by their signatures, into RGBA; nothing else is taken. A picture that
    // cannot be read or decoded, or that declares more than PictureLimits allow, yields nullptr and one
    // Log::Error line naming the file (or `sourceName`) and the reason.
    static std::shared_ptr<Texture> LoadFromFile(const std::filesystem::path& path);
    static std::shared_ptr<Texture> LoadFromMemory(const void* data, size_t size, std::string_view sourceName);

    // Textures alive now in the whole program, and the bytes of their pixels (any thread). Memory
    // checks read them: a level's picture must not outlive its time on screen.
    static size_t LiveCount() { return census.count.load(std::memory_order_relaxed); }
    static size_t LiveBytes() { return census.bytes.load(std::memory_order_relaxed); }

    int Width() const { return width; }
    int Height() const { return height; }

    // Outside the texture, reads return the nearest edge pixel (transparent black if the texture is
    // empty) and writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    // Width() * Height() pixels, BOTTOM row first, each row left to right: index = y * Width() + x.
    const std::vector<Color32>& GetPixels() const { return pixels; }
    // Same order as GetPixels. A vector of the wrong size changes nothing, is logged and returns false.
    bool SetPixels(const std::vector<Color32>& newPixels);

    FilterMode GetFilterMode() const { return filterMode; }
    void SetFilterMode(FilterMode mode) { filterMode = mode; }

    // Marks the pixels as changed. A new texture is at version 1, so a renderer may use 0 for "never
    // uploaded"; every Apply() adds one.
    void Apply() { ++version; }
    uint64_t Version() const { return version; }

    // New textures; this one is untouched. Resized averages whole source areas when shrinking (photos
    // scaled down to a level's size stay smooth, without aliasing) and interpolates bilinearly when
    // growing, per axis; transparent pixels do not bleed their colour into the result. Cropped takes
    // the lower-left corner (x, y) in the bottom-up convention, clipped to the texture. An empty size
    // or an empty crop yields nullptr and one error line. Both keep the filter mode.
    std::shared_ptr<Texture> Resized(int newWidth, int newHeight) const;
    std::shared_ptr<Texture> Cropped(int x, int y, int cropWidth, int cropHeight) const;

    // Encoded files in memory; empty (and logged) on failure or for an empty texture. JPEG has no
    // alpha: the colour channels are written as they are, whatever their alpha. Quality runs 1..100;
    // 75 is the encoder's usual default.
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    std::vector<uint8_t> EncodeToPNG() const;
    // Write the encoded file, creating missing parent folders; false (and one error line) on failure.
    bool SaveJPG(const std::filesystem::path& path, int quality = 75) const;
    bool SavePNG(const std::filesystem::path& path) const;

private:
    std::vector<uint8_t> encode(bool jpeg, int quality) const;

    struct Census {
        std::atomic<size_t> count{0}, bytes{0};
    };
    static Census census;
    // Adds its texture to the census while it lives; copies count as textures of their own.
    struct Counted {
        size_t bytes;
        explicit Counted(size_t b) : bytes(b) { add(); }
        Counted(const Counted& other) : bytes(other.bytes) { add(); }
        Counted& operator=(const Counted& other) {
            census.bytes.fetch_add(other.bytes, std::memory_order_relaxed);
            census.bytes.fetch_sub(bytes, std::memory_order_relaxed);
            bytes = other.bytes;
            return *this;
        }
        ~Counted() {
            census.count.fetch_sub(1, std::memory_order_relaxed);
            census.bytes.fetch_sub(bytes, std::memory_order_relaxed);
        }
        // After the pixels were sized again in place.
        void Recount(size_t b) {
            census.bytes.fetch_add(b, std::memory_order_relaxed);
            census.bytes.fetch_sub(bytes, std::memory_order_relaxed);
            bytes = b;
        }
        void add() {
            census.count.fetch_add(1, std::memory_order_relaxed);
            census.bytes.fetch_add(bytes, std::memory_order_relaxed);
        }
    };

    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // bottom row first, as the public API
    FilterMode filterMode = FilterMode::bilinear;
    uint64_t version = 1;
    Counted counted{pixels.size() * sizeof(Color32)};
};

}  // namespace engine
