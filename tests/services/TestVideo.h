// Writes a small video for the tests with FFmpeg's own encoders: MPEG-4 pictures (each frame one
// flat colour, red then green then blue in thirds of the clip) and, when asked, an AAC tone.
#pragma once

#include <filesystem>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstring>

namespace testvideo {

// The defaults make a clip of 20 / 10 = 2 seconds. Width and height should be even, because the
// colour planes are written at half size.
struct VideoShape {
    int width = 64, height = 48, fps = 10, frames = 20;
    bool sound = false;
};

// The colour of frame `i` of `frames` as Y, U, V (BT.601, limited range).
inline void colourOf(int i, int frames, uint8_t& y, uint8_t& u, uint8_t& v) {
    // Integer division picks the third: of 20 frames, 0 to 6 give 0, 7 to 13 give 1 (21 / 20 up to
    // 39 / 20) and 14 to 19 give 2.
    const int third = (i * 3) / frames;
    if (third == 0) { y = 81; u = 90; v = 240; }         // red
    else if (third == 1) { y = 145; u = 54; v = 34; }    // green
    else { y = 41; u = 240; v = 110; }                   // blue
}

// Sends one frame and writes whatever packets are ready. A null frame tells the encoder that the
// input has ended, which makes it hand over what it still holds.
inline bool encode(AVCodecContext* codec, AVFrame* frame, AVStream* stream, AVFormatContext* out) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    // One frame may yield no packet or several, so this drains until the encoder has nothing more
    // to give.
    while (avcodec_receive_packet(codec, packet) == 0) {
        // The muxer may choose another time base when the header is written. With a stream at
        // 1/10240, frame 3 of a 10 fps clip becomes 3072.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The write stands before `&& ok`, so draining goes on after a failure and the failure is
        // still remembered. The call takes over the packet's data and leaves it blank for the next
        // round.
        ok = av_interleaved_write_frame(out, packet) >= 0 && ok;
    }
    av_packet_free(&packet);
    return ok;
}

// False if anything failed (the test then fails on it).
inline bool Write(const std::filesystem::path& file, const VideoShape& shape = {}) {
    // This level applies to the whole process, not just to this call.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.string().c_str()) < 0) return false;
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* vstream = avformat_new_stream(out, nullptr);
    AVCodecContext* vc = avcodec_alloc_context3(vcodec);
    vc->width = shape.width;
    vc->height = shape.height;
    vc->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the frame index can serve directly as its timestamp.
    vc->time_base = {1, shape.fps};
    vc->framerate = {shape.fps, 1};
    // Keyframes are at most five frames apart, which gives a seek several places to land within a
    // short clip.
    vc->gop_size = 5;
    vc->bit_rate = 200000;
    // MP4 keeps the codec's setup data in the file header instead of in the packets; the flag has
    // to be set before the codec is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // From here on a failure turns `ok` false, and the later steps are skipped on the way down to
    // the shared clean-up.
    bool ok = avcodec_open2(vc, vcodec, nullptr) >= 0;
    // Copied only after opening, because opening is what fills in the setup data the stream needs.
    ok = ok && avcodec_parameters_from_context(vstream->codecpar, vc) >= 0;
    vstream->time_base = vc->time_base;

    AVCodecContext* ac = nullptr;
    AVStream* astream = nullptr;
    // The sound stream has to exist before the header is written, though its samples come after
    // the pictures.
    if (shape.sound) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        astream = avformat_new_stream(out, nullptr);
        ac = avcodec_alloc_context3(acodec);
        ac->sample_fmt = AV_SAMPLE_FMT_FLTP;
        ac->sample_rate = 22050;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&ac->ch_layout, &mono);
        ac->bit_rate = 32000;
        // One tick is one sample, so the sample position is the timestamp.
        ac->time_base = {1, ac->sample_rate};
        if (out->oformat->flags & AVFMT_GLOBALHEADER) ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = ok && avcodec_open2(ac, acodec, nullptr) >= 0;
        ok = ok && avcodec_parameters_from_context(astream->codecpar, ac) >= 0;
        astream->time_base = ac->time_base;
    }
    ok = ok && avio_open(&out->pb, file.string().c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(out, nullptr) >= 0;

    AVFrame* frame = av_frame_alloc();
    frame->format = vc->pix_fmt;
    frame->width = vc->width;
    frame->height = vc->height;
    // The buffer is sized from the format, width and height set above.
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < shape.frames; ++i) {
        // The encoder may still hold a reference to the last picture; this gives the frame a
        // buffer of its own before it is repainted.
        ok = av_frame_make_writable(frame) >= 0;
        uint8_t y, u, v;
        colourOf(i, shape.frames, y, u, v);
        // Filled row by row because linesize can be wider than the picture.
        for (int row = 0; row < vc->height; ++row) std::memset(frame->data[0] + row * frame->linesize[0], y, vc->width);
        // In 4:2:0 the U and V planes have half the width and height: 32 by 24 for a 64 by 48
        // picture.
        for (int row = 0; row < vc->height / 2; ++row) {
            std::memset(frame->data[1] + row * frame->linesize[1], u, vc->width / 2);
            std::memset(frame->data[2] + row * frame->linesize[2], v, vc->width / 2);
        }
        frame->pts = i;
        ok = ok && encode(vc, frame, vstream, out);
    }
    // Flushes the encoder, without which delayed pictures would be lost.
    ok = ok && encode(vc, nullptr, vstream, out);
    av_frame_free(&frame);

    if (ac && ok) {
        AVFrame* af = av_frame_alloc();
        af->format = ac->sample_fmt;
        // The encoder sets its frame size when it is opened, and each frame sent has to carry that
        // many samples.
        af->nb_samples = ac->frame_size;
        av_channel_layout_copy(&af->ch_layout, &ac->ch_layout);
        af->sample_rate = ac->sample_rate;
        ok = av_frame_get_buffer(af, 0) >= 0;
        // 22050 * 20 / 10 = 44100 samples. With 1024 per frame the loop runs 44 times, so the tone
        // ends slightly after the pictures, at sample 45056.
        const int total = ac->sample_rate * shape.frames / shape.fps;
        for (int at = 0; ok && at < total; at += ac->frame_size) {
            ok = av_frame_make_writable(af) >= 0;
            auto* samples = reinterpret_cast<float*>(af->data[0]);
            // The phase comes from the position in the whole clip, so the sine runs on across
            // frame borders without a click.
            for (int k = 0; k < ac->frame_size; ++k)
                samples[k] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (at + k) / ac->sample_rate));
            af->pts = at;
            ok = ok && encode(ac, af, astream, out);
        }
        ok = ok && encode(ac, nullptr, astream, out);
        av_frame_free(&af);
    }
    // The trailer completes the file's index, so it has to follow the last packet.
    ok = ok && av_write_trailer(out) >= 0;
    // Success and later failures both end here; the free and close calls accept null, as `ac` is
    // without sound.
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    // Closed before the context is freed, because the handle is stored in it.
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace testvideo
