// Photos made on the fly for the own-puzzle tests and benchmarks: a JPEG of any size written row by
// row (a 50-megapixel photo without ever holding its pixels), the picture behind it as a function of
// the pixel, and the EXIF orientation segment a phone writes.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/resources/Color32.h"

namespace photofiles {

using PixelFn = std::function<engine::Color32(int x, int y)>;  // y from the TOP row

// A picture with detail everywhere: a diagonal colour ramp crossed by a coarse checker.
inline engine::Color32 Varied(int x, int y, int width, int height) {
    const int cx = x * 12 / std::max(1, width), cy = y * 9 / std::max(1, height);
    const bool dark = ((cx + cy) & 1) != 0;
    const auto ramp = [](int v, int n) { return static_cast<uint8_t>(40 + 200 * static_cast<int64_t>(v) / std::max(1, n)); };
    return {ramp(x, width), ramp(y, height), static_cast<uint8_t>(dark ? 40 : 220), 255};
}

inline std::vector<uint8_t> Jpeg(int width, int height, const PixelFn& pixel, int quality = 85) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const engine::Color32 p = pixel(x, y);
            row[static_cast<size_t>(x) * 3] = p.r, row[static_cast<size_t>(x) * 3 + 1] = p.g, row[static_cast<size_t>(x) * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

inline std::vector<uint8_t> VariedJpeg(int width, int height, int quality = 85) {
    return Jpeg(width, height, [=](int x, int y) { return Varied(x, y, width, height); }, quality);
}

// An APP1 EXIF segment (big-endian TIFF) holding only the orientation tag, right after the SOI.
inline std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& jpeg, int orientation) {
    const uint8_t tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                            0, static_cast<uint8_t>(orientation), 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), tiff, tiff + sizeof tiff);
    const size_t length = body.size() + 2;
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 255)});
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace photofiles
