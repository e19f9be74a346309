#include "engine/resources/JpegDecoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace engine {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return; we jump back to decodeInto.
struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is also a pointer to us
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void fail(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void onFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    fail(info);
}

// Warnings stay quiet, except the ones that matter: libjpeg pads a stream cut short (or a scan whose
// data stops at the next marker) with grey and goes on through the whole declared size, so a tiny
// file could make it decode a huge blank picture.
void onMessage(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level == -1 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "the file ends before the picture does");
        fail(info);
    }
}

// Called by libjpeg between passes; a progressive file may declare any number of scans.
void onProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > PictureLimits::kMaxJpegScans) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "more than %d scans", PictureLimits::kMaxJpegScans);
        fail(info);
    }
}

uint8_t scaled(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Every value now says how much paper shows through; a channel is its ink's share times black's.
void cmykToRgba(const uint8_t* in, uint8_t* out, size_t width, bool inverted) {
    for (size_t x = 0; x < width; ++x) {
        unsigned c = in[x * 4 + 0], m = in[x * 4 + 1], yellow = in[x * 4 + 2], k = in[x * 4 + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            yellow = 255 - yellow;
            k = 255 - k;
        }
        out[x * 4 + 0] = scaled(c, k);
        out[x * 4 + 1] = scaled(m, k);
        out[x * 4 + 2] = scaled(yellow, k);
        out[x * 4 + 3] = 255;
    }
}

bool reserve(std::vector<uint8_t>& bytes, size_t count) noexcept {
    try {
        bytes.reserve(count);
        return true;
    } catch (...) {
        return false;
    }
}

// Does the libjpeg work in a frame that owns nothing with a destructor, so the jump out of libjpeg
// skips no destructor: all results go through `result` and `row`, which belong to the caller.
void decodeInto(const unsigned char* bytes, size_t size, int fitWidth, int fitHeight, DecodedPicture& result,
                std::vector<uint8_t>& row) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};

    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatalError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        result.reason = errors.message[0] != '\0' ? errors.message : "it cannot be decoded";
        return;
    }

    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = PictureLimits::kMaxJpegWorkBytes;
    progress.progress_monitor = onProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    result.reason = PictureLimits::Refusal(info.image_width, info.image_height);
    if (!result.reason.empty()) {
        jpeg_destroy_decompress(&info);
        return;
    }

    // Four components are inks. libjpeg turns YCCK into CMYK for us; what it cannot know is the ink
    // convention: Adobe's applications (and everything that writes the APP14 "Adobe" marker) store
    // inverted values, 255 meaning no ink; without the marker, 255 means full ink.
    const bool inks = info.num_components == 4 &&
                      (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    if (fitWidth > 0 && fitHeight > 0) {
        for (unsigned denom : {8u, 4u, 2u}) {
            if ((info.image_width + denom - 1) / denom >= static_cast<unsigned>(fitWidth) &&
                (info.image_height + denom - 1) / denom >= static_cast<unsigned>(fitHeight)) {
                info.scale_num = 1;
                info.scale_denom = denom;
                break;
            }
        }
    }
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    const size_t rowBytes = width * 4;
    // Reserved, not filled: pages are touched only as rows arrive, so a file that declares a large
    // picture and then ends costs little.
    if (!reserve(result.rgba, rowBytes * info.output_height) || !reserve(row, rowBytes)) {
        std::snprintf(errors.message, sizeof errors.message, "not enough memory for it");
        fail(reinterpret_cast<j_common_ptr>(&info));
    }
    row.resize(rowBytes);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        result.rgba.resize((y + 1) * rowBytes);
        uint8_t* out = result.rgba.data() + y * rowBytes;
        JSAMPROW rows[1] = {inks ? row.data() : out};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "the decoder stopped at row %zu", y);
            fail(reinterpret_cast<j_common_ptr>(&info));
        }
        if (inks) cmykToRgba(row.data(), out, width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
}

}  // namespace

bool JpegDecoder::HasSignature(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    return b != nullptr && size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

DecodedPicture JpegDecoder::Decode(const void* data, size_t size) { return DecodeToFit(data, size, 0, 0); }

DecodedPicture JpegDecoder::DecodeToFit(const void* data, size_t size, int minWidth, int minHeight) {
    DecodedPicture result;
    if (!HasSignature(data, size)) {
        result.reason = "not a JPEG picture";
        return result;
    }
    std::vector<uint8_t> row;
    try {
        decodeInto(static_cast<const unsigned char*>(data), size, minWidth, minHeight, result, row);
    } catch (const std::exception& error) {  // a picture too large for this machine's memory
        result.reason = error.what();
    }
    if (!result.reason.empty()) {
        result.rgba = {};
        result.width = result.height = 0;
    }
    return result;
}

}  // namespace engine
