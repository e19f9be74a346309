#include "engine/resources/CmykJpeg.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace engine {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return; we jump back to Decode.
struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is also a pointer to us
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (e.g. a file cut short, which libjpeg pads with grey) would go to stderr; SDL_image keeps
// them quiet too, so a damaged picture behaves the same whichever decoder reads it.
void onMessage(j_common_ptr) {}

uint8_t scaled(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Does the libjpeg work in a frame that owns nothing with a destructor, so the jump out of libjpeg
// skips no destructor and leaves no half-changed local behind: all results go through `result`.
void decodeInto(const unsigned char* bytes, size_t size, CmykJpeg::Result& result, std::vector<uint8_t>& row) {
    using Outcome = CmykJpeg::Outcome;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    volatile bool headerRead = false;

    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatalError;
    errors.base.output_message = onMessage;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        // A header libjpeg cannot read is left to the usual decoder, whose message callers expect.
        result.outcome = headerRead ? Outcome::failed : Outcome::notCmyk;
        result.reason = errors.message;
        return;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    headerRead = true;
    if (info.num_components != 4 || (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK)) {
        jpeg_destroy_decompress(&info);
        result.outcome = Outcome::notCmyk;
        return;
    }

    // libjpeg turns YCCK into CMYK for us; what it cannot know is the ink convention. Adobe's
    // applications (and everything that writes the APP14 "Adobe" marker) store inverted values,
    // 255 meaning no ink; without the marker, 255 means full ink.
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    const bool inverted = info.saw_Adobe_marker;
    const size_t width = info.output_width;
    const size_t height = info.output_height;
    result.rgba.resize(width * height * 4);
    row.resize(width * 4);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = result.rgba.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x) {
            unsigned c = row[x * 4 + 0], m = row[x * 4 + 1], yellow = row[x * 4 + 2], k = row[x * 4 + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            // Every value now says how much paper shows through; a channel is its ink's share times black's.
            out[x * 4 + 0] = scaled(c, k);
            out[x * 4 + 1] = scaled(m, k);
            out[x * 4 + 2] = scaled(yellow, k);
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.outcome = Outcome::decoded;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
}

}  // namespace

CmykJpeg::Result CmykJpeg::Decode(const void* data, size_t size) {
    Result result;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return result;
    std::vector<uint8_t> row;
    decodeInto(bytes, size, result, row);
    if (result.outcome != Outcome::decoded) {
        result.rgba.clear();
        result.width = result.height = 0;
    }
    return result;
}

}  // namespace engine
