#include "engine/resources/PngDecoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <png.h>

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Text and profile chunks may be compressed; none of ours needs more than this once inflated.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxChunks = 1000;

struct Reader {
    const unsigned char* bytes;
    size_t size;
    size_t at;
    char message[160];
    // A reduced decode's one full row and its output row's sums; owned here so a jump skips nothing.
    std::vector<uint8_t> scratch = {};
    std::vector<uint32_t> sums = {};
};

Reader& readerOf(png_structp png) { return *static_cast<Reader*>(png_get_io_ptr(png)); }

// png_error must not return: it ends in png_longjmp back to decodeInto.
void onError(png_structp png, png_const_charp message) {
    Reader& reader = readerOf(png);
    std::snprintf(reader.message, sizeof reader.message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Every call consumes bytes or fails, so no stream can keep the decoder reading for ever.
void readBytes(png_structp png, png_bytep out, png_size_t count) {
    Reader& reader = readerOf(png);
    if (count > reader.size - reader.at) png_error(png, "the file ends before the picture does");
    std::memcpy(out, reader.bytes + reader.at, count);
    reader.at += count;
}

bool reserve(std::vector<png_bytep>& rows, size_t count) noexcept {
    try {
        rows.resize(count);
        return true;
    } catch (...) {
        return false;
    }
}

bool refused(Reader& reader, png_uint_32 width, png_uint_32 height) {
    const std::string refusal = PictureLimits::Refusal(width, height);
    std::snprintf(reader.message, sizeof reader.message, "%s", refusal.c_str());
    return !refusal.empty();
}

bool reserve(std::vector<uint8_t>& bytes, size_t count, bool fill) noexcept {
    try {
        if (fill) bytes.resize(count);
        else bytes.reserve(count);
        return true;
    } catch (...) {
        return false;
    }
}

// Adds one decoded row into the sums of its output row: `shrink` × `shrink` pixels to one, the colour
// weighted by its alpha so that transparent pixels lend the result no colour.
void addRow(const uint8_t* row, png_uint_32 width, png_uint_32 shrink, std::vector<uint32_t>& sums) {
    for (png_uint_32 x = 0; x < width; ++x) {
        const uint8_t* px = row + static_cast<size_t>(x) * 4;
        uint32_t* sum = sums.data() + static_cast<size_t>(x / shrink) * 5;
        const uint32_t a = px[3];
        sum[0] += px[0] * a, sum[1] += px[1] * a, sum[2] += px[2] * a, sum[3] += a, sum[4] += 1;
    }
}

void emitRow(std::vector<uint32_t>& sums, uint8_t* out, png_uint_32 outWidth) {
    for (png_uint_32 x = 0; x < outWidth; ++x) {
        uint32_t* sum = sums.data() + static_cast<size_t>(x) * 5;
        uint8_t* px = out + static_cast<size_t>(x) * 4;
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
        px[3] = static_cast<uint8_t>(sum[4] ? (sum[3] + sum[4] / 2) / sum[4] : 0);
        for (int c = 0; c < 5; ++c) sum[c] = 0;
    }
}

// Owns nothing with a destructor, so the jump out of libpng skips none; results go through `result`
// and `rows`, which belong to the caller. `fitWidth` × `fitHeight` above 0 asks for the picture
// reduced by the largest whole factor that still covers it (rows are summed as they come, so the
// whole picture is never held); an interlaced picture is always decoded whole.
void decodeInto(Reader& reader, DecodedPicture& result, std::vector<png_bytep>& rows, int fitWidth = 0,
                int fitHeight = 0) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.reason = "the PNG decoder could not start";
        return;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.reason = reader.message[0] != '\0' ? reader.message : "it cannot be decoded";
        return;
    }
    png_set_read_fn(png, &reader, readBytes);
    png_set_user_limits(png, PictureLimits::kMaxSide, PictureLimits::kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxChunks);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (refused(reader, width, height)) png_longjmp(png, 1);

    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "an unexpected pixel layout");

    // An interlaced picture is filled in over seven passes, so it needs all its rows at once; the
    // others grow row by row, and a file that declares a large picture and then ends costs little.
    const bool interlaced = passes > 1;
    png_uint_32 shrink = 1;
    if (!interlaced && fitWidth > 0 && fitHeight > 0)
        while ((width + shrink) / (shrink + 1) >= static_cast<png_uint_32>(fitWidth) &&
               (height + shrink) / (shrink + 1) >= static_cast<png_uint_32>(fitHeight))
            ++shrink;
    if (shrink > 1) {
        const png_uint_32 outWidth = (width + shrink - 1) / shrink, outHeight = (height + shrink - 1) / shrink;
        std::vector<uint8_t>& row = reader.scratch;
        std::vector<uint32_t>& sums = reader.sums;
        row.resize(rowBytes);
        sums.assign(static_cast<size_t>(outWidth) * 5, 0);
        const size_t outRowBytes = static_cast<size_t>(outWidth) * 4;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            addRow(row.data(), width, shrink, sums);
            if ((y + 1) % shrink == 0 || y + 1 == height) {
                result.rgba.resize(result.rgba.size() + outRowBytes);
                emitRow(sums, result.rgba.data() + result.rgba.size() - outRowBytes, outWidth);
            }
        }
        result.width = static_cast<int>(outWidth);
        result.height = static_cast<int>(outHeight);
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    if (!reserve(result.rgba, rowBytes * height, interlaced)) png_error(png, "not enough memory for it");
    if (interlaced) {
        if (!reserve(rows, height)) png_error(png, "not enough memory for it");
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = result.rgba.data() + y * rowBytes;
        png_read_image(png, rows.data());
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            result.rgba.resize((static_cast<size_t>(y) + 1) * rowBytes);
            png_read_row(png, result.rgba.data() + y * rowBytes, nullptr);
        }
    }
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

bool PngDecoder::HasSignature(const void* data, size_t size) {
    return data != nullptr && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

DecodedPicture PngDecoder::Decode(const void* data, size_t size) { return DecodeToFit(data, size, 0, 0); }

DecodedPicture PngDecoder::DecodeToFit(const void* data, size_t size, int minWidth, int minHeight) {
    DecodedPicture result;
    if (!HasSignature(data, size)) {
        result.reason = "not a PNG picture";
        return result;
    }
    // The size is read from the header before libpng sees it, whose own limit check gives no reason.
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) {
            return static_cast<int64_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        };
        result.reason = PictureLimits::Refusal(be32(16), be32(20));
        if (!result.reason.empty()) return result;
    }
    Reader reader{bytes, size, 0, {}};
    std::vector<png_bytep> rows;
    try {
        decodeInto(reader, result, rows, minWidth, minHeight);
    } catch (const std::exception& error) {
        result.reason = error.what();
    }
    if (!result.reason.empty()) {
        result.rgba = {};
        result.width = result.height = 0;
    }
    return result;
}

}  // namespace engine
