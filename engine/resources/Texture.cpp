/*
 * Keeps a picture in memory as one array of pixels, bottom row first, and loads, edits, scales,
 * crops and encodes it. Decoders and encoders work from the top row down, so LoadFromMemory and
 * encode each flip the rows, and everything between them counts y from the bottom. Both also copy
 * whole rows as raw bytes, which needs Color32 to stay exactly four bytes in the order r, g, b, a.
 * Saving runs through encode into a byte vector and from there through writeFile, so a picture
 * that fails to encode never touches the disk. Failures are logged where they occur and come back
 * as nullptr, false or an empty vector.
 */
#include "engine/resources/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/resources/JpegDecoder.h"
#include "engine/resources/PngDecoder.h"

namespace engine {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The static's initialiser runs a single time even if several threads encode their first picture
// together.
void ensureImageLibrary() {
    // Saving JPEG needs it (pictures are decoded by our own readers); once per process is enough.
    // Needs no video subsystem.
    static const bool ready = [] {
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        return true;
    }();
    (void)ready;
}

std::string named(std::string_view name) { return "'" + std::string(name) + "'"; }

void logLoadFailure(std::string_view source, std::string_view reason) {
    Log::Error("cannot load picture " + named(source) + ": " + std::string(reason));
}

// Decoders hand back rows top-down; ours run bottom-up.
// An SDL_RWops that appends to a byte vector, so the encoders write straight into memory.
struct ByteSink {
    std::vector<uint8_t> bytes;
    // Where the next write lands. A seek may put it past the end of bytes; the next write then
    // fills the gap with zeros.
    size_t position = 0;
};

// data1 is set in encode to a sink on its own stack, so the stream must not be used after encode
// returns.
ByteSink& sinkOf(SDL_RWops* stream) { return *static_cast<ByteSink*>(stream->hidden.unknown.data1); }

Sint64 SDLCALL sinkSize(SDL_RWops* stream) { return static_cast<Sint64>(sinkOf(stream).bytes.size()); }

// RW_SEEK_SET leaves the base at 0. With 100 bytes held, an offset of -4 from RW_SEEK_END moves to
// 96. A target below 0 leaves the position alone and returns -1, the value of SDL_SetError.
Sint64 SDLCALL sinkSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    ByteSink& sink = sinkOf(stream);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(sink.position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(sink.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start of the buffer");
    sink.position = static_cast<size_t>(base + offset);
    return base + offset;
}

// The stream is for writing only; 0 tells a reader that nothing was read.
size_t SDLCALL sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites what lies at the position and grows the vector only for the part beyond its end: 10
// bytes written at position 5 of an 8-byte vector make it 15 long. The result counts items, not
// bytes, as SDL expects.
size_t SDLCALL sinkWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    ByteSink& sink = sinkOf(stream);
    const size_t length = size * count;
    try {
        // The callers are C libraries, which an exception must not pass through, so running out of
        // memory becomes an SDL error and a count of 0.
        if (sink.position + length > sink.bytes.size()) sink.bytes.resize(sink.position + length);
    } catch (const std::exception&) {
        SDL_SetError("out of memory while encoding");
        return 0;
    }
    if (length > 0) std::memcpy(sink.bytes.data() + sink.position, data, length);
    sink.position += length;
    return count;
}

// Frees the stream alone; the sink belongs to encode, which still needs its bytes.
int SDLCALL sinkClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

// Creates the parent folders if needed and replaces a file that already stands at the path.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    // Still clear when the path has no parent, since only create_directories sets it.
    if (error) {
        Log::Error("cannot save picture " + named(path.string()) + ": " + error.message());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        Log::Error("cannot save picture " + named(path.string()) + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed whether or not the write succeeded, so the handle is not leaked. The result counts
    // too: buffered bytes may reach the disk only here, and a full disk can show up as late as
    // this.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        Log::Error("cannot save picture " + named(path.string()) + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// One destination pixel along one axis: which source pixels make it, and how much each counts.
struct Tap {
    // The weights of the taps for one destination pixel add up to 1, apart from rounding, so an
    // even area keeps its value.
    int source;
    float weight;
};

// Each axis gets its own table, so Resized may shrink one and grow the other. Both lengths must be
// above 0, which Resized checks first. Shrinking 5 to 2 gives a scale of 2.5: target 0 takes
// sources 0 and 1 at 0.4 each and source 2 at 0.2, and target 1 takes the other half of source 2.
std::vector<std::vector<Tap>> tapsFor(int sourceLength, int targetLength) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(targetLength));
    const double scale = static_cast<double>(sourceLength) / targetLength;
    for (int i = 0; i < targetLength; ++i) {
        auto& list = taps[static_cast<size_t>(i)];
        if (targetLength < sourceLength) {
            // Shrinking: the target pixel covers [start, end) of the source, and every source pixel
            // counts by the part of it inside. Sampling a few points instead would alias fine detail.
            const double start = i * scale;
            const double end = (i + 1) * scale;
            // Rounding may carry the end slightly past the last source pixel; the limit keeps the
            // index inside the row.
            const int last = std::min(sourceLength, static_cast<int>(std::ceil(end)));
            for (int j = static_cast<int>(std::floor(start)); j < last; ++j) {
                const double overlap = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
                if (overlap > 0) list.push_back({j, static_cast<float>(overlap / scale)});
            }
        } else {
            // Growing (or the same size): between the two nearest pixel centres, held at the edges.
            const double centre = (i + 0.5) * scale - 0.5;
            const int below = static_cast<int>(std::floor(centre));
            const double t = centre - below;
            // Target 0 in that example has its centre at -0.25, so both taps clamp to source 0 and
            // together give it the full weight. At equal lengths t is 0 and a single tap of weight
            // 1 copies the pixel.
            list.push_back({std::clamp(below, 0, sourceLength - 1), static_cast<float>(1 - t)});
            if (t > 0) list.push_back({std::clamp(below + 1, 0, sourceLength - 1), static_cast<float>(t)});
        }
    }
    return taps;
}

// Colour times alpha, so that averaging does not pull in the colour of transparent pixels.
struct Premultiplied {
    // Alpha runs from 0 to 255 and is not scaled to 1, so a colour sum reaches 255 × 255; dividing
    // by the summed alpha brings it back to byte range.
    float r = 0, g = 0, b = 0, a = 0;
};

// Rounds to the nearest whole number, then clamps, so a small float error above 255 cannot wrap
// round to a dark value.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Texture::Census Texture::census;

// Negative sizes count as 0. The pixel count uses the clamped members and not the parameters, so
// width and height must stay declared before pixels.
Texture::Texture(int width_, int height_)
    : width(std::max(0, width_)),
      height(std::max(0, height_)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    auto read = BoundedFile::ReadBytes(path, PictureLimits::kMaxFileBytes);
    if (!read) {
        // A missing file gets the system's own wording; any other fault is a phrase that follows
        // "it".
        logLoadFailure(name, read.missing ? std::strerror(ENOENT) : "it " + read.fault);
        return nullptr;
    }
    return LoadFromMemory(read.bytes->data(), read.bytes->size(), name);
}

// Accepts bytes from any source; sourceName serves only the log lines. Every failure, exceptions
// from decoding or allocation included, ends in one log line and nullptr.
std::shared_ptr<Texture> Texture::LoadFromMemory(const void* data, size_t size, std::string_view sourceName) {
    if (data == nullptr || size == 0) {
        logLoadFailure(sourceName, "the file is empty");
        return nullptr;
    }
    if (size > static_cast<size_t>(INT_MAX)) {
        logLoadFailure(sourceName, "the file is too large");
        return nullptr;
    }
    try {
        // Only the two formats the game ships, told by their signatures; SDL_image would also take
        // whatever else it can guess from the bytes (GIMP files, TGA...), through decoders that were
        // never meant for files from outside.
        DecodedPicture picture;
        if (JpegDecoder::HasSignature(data, size)) picture = JpegDecoder::Decode(data, size);
        else if (PngDecoder::HasSignature(data, size)) picture = PngDecoder::Decode(data, size);
        else picture.reason = "not a JPEG or PNG picture";
        if (!picture.ok()) {
            logLoadFailure(sourceName, picture.reason.empty() ? "it holds no pixels" : picture.reason);
            return nullptr;
        }
        // Flipped straight into the texture's own pixels: a picture is copied once after decoding.
        auto texture = std::make_shared<Texture>(0, 0);
        // The texture starts as 0 by 0, so size, pixels and the counted bytes are all set here by
        // hand and must stay in step. A 100 by 50 picture counts 20000 bytes.
        texture->width = picture.width;
        texture->height = picture.height;
        const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
        texture->pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        texture->counted.Recount(texture->pixels.size() * sizeof(Color32));
        // Of three rows, decoded row 0 goes to texture row 2, row 1 stays and row 2 goes to row 0.
        for (int row = 0; row < picture.height; ++row)
            std::memcpy(texture->pixels.data() + static_cast<size_t>(picture.height - 1 - row) * static_cast<size_t>(picture.width),
                        picture.rgba.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
        return texture;
    } catch (const std::exception& error) {  // a picture too large for memory
        logLoadFailure(sourceName, error.what());
        return nullptr;
    }
}

// Coordinates outside are held to the nearest edge pixel; a texture without pixels yields a
// default Color32.
Color32 Texture::GetPixel(int x, int y) const {
    if (pixels.empty()) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<size_t>(y) * width + x];
}

// Unlike GetPixel, this ignores coordinates outside the texture, so drawing over the border does
// not smear onto the edge.
void Texture::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * width + x] = color;
}

// Takes all the pixels or none. Only the count is compared, so the caller must supply them row by
// row from the bottom in this texture's width.
bool Texture::SetPixels(const std::vector<Color32>& newPixels) {
    if (newPixels.size() != pixels.size()) {
        Log::Error("texture of " + std::to_string(width) + "x" + std::to_string(height) + " given " +
                   std::to_string(newPixels.size()) + " pixels; left unchanged");
        return false;
    }
    pixels = newPixels;
    return true;
}

// Leaves this texture unchanged and returns a new one. The two axes are handled one after the
// other, so a pixel costs the sum of its taps across and up, not their product.
std::shared_ptr<Texture> Texture::Resized(int newWidth, int newHeight) const {
    if (newWidth <= 0 || newHeight <= 0 || pixels.empty()) {
        Log::Error("cannot resize a " + std::to_string(width) + "x" + std::to_string(height) + " texture to " +
                   std::to_string(newWidth) + "x" + std::to_string(newHeight));
        return nullptr;
    }
    const auto across = tapsFor(width, newWidth);
    const auto up = tapsFor(height, newHeight);

    // Rows first, into a buffer newWidth wide and as tall as the source; then columns.
    std::vector<Premultiplied> rows(static_cast<size_t>(newWidth) * height);
    for (int y = 0; y < height; ++y) {
        const Color32* source = pixels.data() + static_cast<size_t>(y) * width;
        Premultiplied* target = rows.data() + static_cast<size_t>(y) * newWidth;
        for (int x = 0; x < newWidth; ++x) {
            Premultiplied sum;
            for (const Tap& tap : across[static_cast<size_t>(x)]) {
                const Color32 p = source[tap.source];
                // Weighting colour by alpha keeps hidden colours out. Opaque red and fully
                // transparent blue at half weight each sum to alpha 127.5 with no blue, so the
                // result is pure red at alpha 128, not purple.
                const float alpha = p.a * tap.weight;
                sum.r += p.r * alpha;
                sum.g += p.g * alpha;
                sum.b += p.b * alpha;
                sum.a += alpha;
            }
            target[x] = sum;
        }
    }

    auto result = std::make_shared<Texture>(newWidth, newHeight);
    // The constructor knows only the size, so the filter mode has to be carried over separately.
    result->filterMode = filterMode;
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            Premultiplied sum;
            for (const Tap& tap : up[static_cast<size_t>(y)]) {
                // tap.source is a row number here; the intermediate buffer is already newWidth
                // wide, so that is its stride.
                const Premultiplied& p = rows[static_cast<size_t>(tap.source) * newWidth + x];
                sum.r += p.r * tap.weight;
                sum.g += p.g * tap.weight;
                sum.b += p.b * tap.weight;
                sum.a += p.a * tap.weight;
            }
            Color32 out;  // fully transparent stays transparent black
            // Also keeps the division below from dividing by zero.
            if (sum.a > 0)
                out = {toByte(sum.r / sum.a), toByte(sum.g / sum.a), toByte(sum.b / sum.a), toByte(sum.a)};
            result->pixels[static_cast<size_t>(y) * newWidth + x] = out;
        }
    }
    return result;
}

// Cuts the requested window down to the part that overlaps the texture. On a texture 100 wide, x =
// -10 with cropWidth 30 gives left 0 and right 20, so the result is 20 wide; callers must not rely
// on getting the size they asked for.
std::shared_ptr<Texture> Texture::Cropped(int x, int y, int cropWidth, int cropHeight) const {
    // Clip in 64 bits so that huge sizes from content files cannot overflow.
    const long long left = std::max<long long>(x, 0);
    const long long bottom = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + cropWidth, width);
    const long long top = std::min<long long>(static_cast<long long>(y) + cropHeight, height);
    // Also catches zero or negative crop sizes and an empty texture, since each leaves no overlap.
    if (right <= left || top <= bottom) {
        Log::Error("crop " + std::to_string(cropWidth) + "x" + std::to_string(cropHeight) + " at (" +
                   std::to_string(x) + ", " + std::to_string(y) + ") lies outside a " + std::to_string(width) +
                   "x" + std::to_string(height) + " texture");
        return nullptr;
    }
    // The window now lies within the texture, so both differences fit an int again.
    const int outWidth = static_cast<int>(right - left);
    const int outHeight = static_cast<int>(top - bottom);
    auto result = std::make_shared<Texture>(outWidth, outHeight);
    result->filterMode = filterMode;
    for (int row = 0; row < outHeight; ++row) {
        const Color32* source = pixels.data() + static_cast<size_t>(bottom + row) * width + left;
        std::copy(source, source + outWidth, result->pixels.begin() + static_cast<ptrdiff_t>(row) * outWidth);
    }
    return result;
}

// Copies the pixels into an SDL surface, top row first, and lets SDL_image write it through a
// ByteSink stream. quality matters for JPEG only. An empty vector means failure, already logged.
std::vector<uint8_t> Texture::encode(bool jpeg, int quality) const {
    const char* kind = jpeg ? "JPEG" : "PNG";
    if (pixels.empty()) {
        Log::Error(std::string("cannot encode an empty texture as ") + kind);
        return {};
    }
    ensureImageLibrary();
    // JPEG gets RGB24, which is what SDL_image's encoder converts to anyway; alpha is simply left out.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, jpeg ? 24 : 32,
                                                      jpeg ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32),
                       SDL_FreeSurface);
    if (!surface) {
        Log::Error(std::string("cannot encode texture as ") + kind + ": " + SDL_GetError());
        return {};
    }
    for (int row = 0; row < height; ++row) {
        // Steps by pitch and not by width × 3, because SDL may pad the rows: 5 RGB pixels take 15
        // bytes but can occupy 16.
        auto* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch;
        const Color32* source = pixels.data() + static_cast<size_t>(height - 1 - row) * width;
        if (!jpeg) {
            // SDL_PIXELFORMAT_RGBA32 means the bytes r, g, b, a in memory on any byte order, so a
            // row can be copied whole.
            std::memcpy(target, source, static_cast<size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            target[x * 3 + 0] = source[x].r;
            target[x * 3 + 1] = source[x].g;
            target[x * 3 + 2] = source[x].b;
        }
    }

    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        Log::Error(std::string("cannot encode texture as ") + kind + ": " + SDL_GetError());
        return {};
    }
    // Declared in this scope so that it outlives the stream that points to it.
    ByteSink sink;
    stream->type = SDL_RWOPS_UNKNOWN;
    // SDL_AllocRW supplies no callbacks, so all five are filled in before the encoder sees the
    // stream.
    stream->size = sinkSize;
    stream->seek = sinkSeek;
    stream->read = sinkRead;
    stream->write = sinkWrite;
    stream->close = sinkClose;
    stream->hidden.unknown.data1 = &sink;
    // The 0 tells SDL_image not to close the stream, which leaves freeing it to the line below on
    // success and failure alike.
    const int status = jpeg ? IMG_SaveJPG_RW(surface.get(), stream, 0, std::clamp(quality, 1, 100))
                            : IMG_SavePNG_RW(surface.get(), stream, 0);
    SDL_FreeRW(stream);
    // An encoder that reports success without writing a byte counts as failed, since callers read
    // an empty vector as failure.
    if (status != 0 || sink.bytes.empty()) {
        Log::Error(std::string("cannot encode texture as ") + kind + ": " + IMG_GetError());
        return {};
    }
    // A member of a local object is not moved out by itself on return; without the move the whole
    // encoded picture would be copied.
    return std::move(sink.bytes);
}

std::vector<uint8_t> Texture::EncodeToJPG(int quality) const { return encode(true, quality); }

// The 0 fills the quality parameter, which the PNG path does not read.
std::vector<uint8_t> Texture::EncodeToPNG() const { return encode(false, 0); }

// Encodes in full before the file is opened, so a failed encode leaves an existing file at the
// path as it was. encode has logged the reason by then.
bool Texture::SaveJPG(const std::filesystem::path& path, int quality) const {
    const auto bytes = EncodeToJPG(quality);
    return !bytes.empty() && writeFile(path, bytes);
}

bool Texture::SavePNG(const std::filesystem::path& path) const {
    const auto bytes = EncodeToPNG();
    return !bytes.empty() && writeFile(path, bytes);
}

}  // namespace engine
