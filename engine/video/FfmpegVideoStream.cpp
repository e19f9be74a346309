// The desktop's video decoding, on FFmpeg's libavformat, libavcodec, libswscale and libswresample.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

#include <dlfcn.h>

#include "engine/video/VideoStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>

namespace engine {
namespace {

// FFmpeg is opened when the first video plays rather than linked: its libraries bring over a
// hundred more with them, and loading and binding those at every launch cost more than the rest of
// the game's start-up. Opened once, on the worker of the first stream, so no frame waits for it.
struct Ffmpeg {
    // Each type comes from the FFmpeg header's own declaration, so calls through these pointers
    // are checked like direct ones. The pointers are null until ff() has bound them, so code that
    // may run after a failed load tests `loaded` first.
    decltype(&::av_dict_free) av_dict_free = nullptr;
    decltype(&::av_dict_set) av_dict_set = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::avformat_alloc_context) avformat_alloc_context = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::swr_free) swr_free = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    bool loaded = false;
    std::string error;  // why the libraries could not be opened
};

// Opens the library whose major version matches the headers this was compiled with ("avutil" and
// major N give libavutil.so.N), because the struct fields read directly further down have the
// layout of that version. Returns null on failure; only the first failure's text is kept in
// `error`.
void* openLibrary(const std::string& name, int major, std::string& error) {
    const std::string file = "lib" + name + ".so." + std::to_string(major);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error.empty()) {
        const char* why = dlerror();
        error = "the video libraries are missing (" + (why ? std::string(why) : file) + ")";
    }
    return handle;
}

// The static is initialised once, by the first caller, while other threads that arrive wait for
// it. A failure is kept as well, so the libraries are not tried again in this run. The handles are
// not closed, since the bound pointers must stay valid.
const Ffmpeg& ff() {
    static const Ffmpeg loaded = [] {
        Ffmpeg f;
        void* avutil = openLibrary("avutil", LIBAVUTIL_VERSION_MAJOR, f.error);
        void* avcodec = openLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR, f.error);
        void* avformat = openLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR, f.error);
        void* swresample = openLibrary("swresample", LIBSWRESAMPLE_VERSION_MAJOR, f.error);
        void* swscale = openLibrary("swscale", LIBSWSCALE_VERSION_MAJOR, f.error);
        // Without this return a null handle could reach dlsym, which glibc takes as a search
        // through the global scope and not as an error.
        if (!f.error.empty()) return f;
        auto bind = [&f](auto& fn, void* library, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn && f.error.empty()) f.error = std::string("the video libraries lack ") + name;
        };
        // A function added to the struct needs a line here as well: `loaded` reflects failed
        // binds, not a member that was never bound.
        bind(f.av_dict_free, avutil, "av_dict_free");
        bind(f.av_dict_set, avutil, "av_dict_set");
        bind(f.av_find_best_stream, avformat, "av_find_best_stream");
        bind(f.av_frame_alloc, avutil, "av_frame_alloc");
        bind(f.av_frame_free, avutil, "av_frame_free");
        bind(f.av_frame_unref, avutil, "av_frame_unref");
        bind(f.av_log_set_level, avutil, "av_log_set_level");
        bind(f.av_packet_alloc, avcodec, "av_packet_alloc");
        bind(f.av_packet_free, avcodec, "av_packet_free");
        bind(f.av_packet_unref, avcodec, "av_packet_unref");
        bind(f.av_read_frame, avformat, "av_read_frame");
        bind(f.av_strerror, avutil, "av_strerror");
        bind(f.avcodec_alloc_context3, avcodec, "avcodec_alloc_context3");
        bind(f.avcodec_free_context, avcodec, "avcodec_free_context");
        bind(f.avcodec_open2, avcodec, "avcodec_open2");
        bind(f.avcodec_parameters_to_context, avcodec, "avcodec_parameters_to_context");
        bind(f.avcodec_receive_frame, avcodec, "avcodec_receive_frame");
        bind(f.avcodec_send_packet, avcodec, "avcodec_send_packet");
        bind(f.avformat_alloc_context, avformat, "avformat_alloc_context");
        bind(f.avformat_close_input, avformat, "avformat_close_input");
        bind(f.avformat_find_stream_info, avformat, "avformat_find_stream_info");
        bind(f.avformat_open_input, avformat, "avformat_open_input");
        bind(f.swr_alloc_set_opts2, swresample, "swr_alloc_set_opts2");
        bind(f.swr_convert, swresample, "swr_convert");
        bind(f.swr_free, swresample, "swr_free");
        bind(f.swr_get_out_samples, swresample, "swr_get_out_samples");
        bind(f.swr_init, swresample, "swr_init");
        bind(f.sws_scale, swscale, "sws_scale");
        bind(f.sws_getCachedContext, swscale, "sws_getCachedContext");
        bind(f.sws_freeContext, swscale, "sws_freeContext");
        f.loaded = f.error.empty();
        // The libraries' own messages stay out of the log: a failure is reported once, by the player.
        if (f.loaded) f.av_log_set_level(AV_LOG_QUIET);
        return f;
    }();
    return loaded;
}

// Limit on the pictures waiting in the queue, which bounds the memory: six pictures of 1000 x 500
// at 4 bytes a pixel take 12 MB.
constexpr size_t kFramesAhead = 6;
constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;
// A promotional clip is short; a longer sound track is cut here (about 17 MB of samples).
constexpr size_t kMaxSoundSamples = static_cast<size_t>(kSoundRate) * kSoundChannels * 100;
constexpr int kMaxSide = 4096;
constexpr const char* kOutOfMemory = "out of memory";
// The pixels of the largest picture a video may have (the decoders' "max_pixels").
constexpr int64_t kMaxPixels = static_cast<int64_t>(VideoStream::kMaxSourceSide) * VideoStream::kMaxSourceSide;

// A picture track larger than a video may be, as the reason; empty when it fits (or is not known yet).
std::string tooLarge(const AVStream* stream) {
    const AVCodecParameters* p = stream->codecpar;
    // A cover image counts as a video stream in FFmpeg, so its flag is tested to keep large
    // artwork from refusing the whole file.
    if (p->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) return {};
    if (p->width <= VideoStream::kMaxSourceSide && p->height <= VideoStream::kMaxSourceSide) return {};
    return "the picture is " + std::to_string(p->width) + " x " + std::to_string(p->height) + ", larger than " +
           std::to_string(VideoStream::kMaxSourceSide) + " x " + std::to_string(VideoStream::kMaxSourceSide);
}

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return text;
}

// An opened file with a decoder for one of its streams; frees everything it holds.
struct Demuxed {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Demuxed() {
        // Without the libraries the pointers called below are null. With them, both calls accept
        // members that are still null, so open() may return at any step and leave these two to the
        // destructor.
        if (!ff().loaded) return;
        ff().avcodec_free_context(&codec);
        ff().avformat_close_input(&format);
    }
    // Empty on success, else why not. `optional`: a missing stream of that kind is no error.
    std::string open(const std::filesystem::path& file, AVMediaType kind, const std::atomic<bool>& stop) {
        // Only the container formats a promotional video comes in; nothing else is probed.
        AVDictionary* options = nullptr;
        ff().av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi", 0);
        ff().av_dict_set(&options, "protocol_whitelist", "file", 0);
        format = ff().avformat_alloc_context();
        if (!format) return kOutOfMemory;
        // FFmpeg polls this during long operations and gives up when it returns 1, which lets the
        // stream's destructor finish its join sooner. `stop` is kept by address and must outlive
        // `format`.
        format->interrupt_callback.callback = [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; };
        format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&stop);
        // On failure this call frees `format` and sets it to null, so the destructor does not free
        // it twice.
        int rc = ff().avformat_open_input(&format, file.string().c_str(), nullptr, &options);
        ff().av_dict_free(&options);
        if (rc < 0) return "not a video file (" + averror(rc) + ")";
        // The size the container declares is checked before the probe below decodes a first frame;
        // where the container does not say, the probe's decoders refuse a picture of more pixels
        // than the largest allowed before they allocate it, and what the probe found is checked.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (std::string why = tooLarge(format->streams[i]); !why.empty()) return why;
        std::vector<AVDictionary*> probeOptions(format->nb_streams, nullptr);
        const std::string maxPixels = std::to_string(kMaxPixels);
        for (auto& o : probeOptions) ff().av_dict_set(&o, "max_pixels", maxPixels.c_str(), 0);
        rc = ff().avformat_find_stream_info(format, probeOptions.data());
        for (auto& o : probeOptions) ff().av_dict_free(&o);
        // The sizes are looked at before rc, so that a picture too large gets its own reason even
        // when the probe failed because of it.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (std::string why = tooLarge(format->streams[i]); !why.empty()) return why;
        if (rc < 0) return "unreadable (" + averror(rc) + ")";
        const AVCodec* decoder = nullptr;
        stream = ff().av_find_best_stream(format, kind, -1, -1, &decoder, 0);
        // For sound, an empty reason is returned with `codec` still null: the caller must test
        // `codec` to tell a silent file from an opened one.
        if (stream < 0 || !decoder) return kind == AVMEDIA_TYPE_VIDEO ? "no picture track" : "";
        codec = ff().avcodec_alloc_context3(decoder);
        if (!codec) return kOutOfMemory;
        ff().avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        // Decoded on this worker alone: the promotional clips are small, and the codec's own frame
        // threads would only add threads whose hand-offs the race checker cannot follow.
        codec->thread_count = 1;
        // Set again for the real decoder, since the probe's options do not carry over to it and a
        // stream can change its picture size midway.
        codec->max_pixels = kMaxPixels;
        if ((rc = ff().avcodec_open2(codec, decoder, nullptr)) < 0) return "cannot decode (" + averror(rc) + ")";
        return {};
    }
};

// One worker thread decodes, first the whole sound and then the pictures, into a bounded queue;
// the owner takes pictures out by time. What the two sides change while running is guarded by
// mutex_, except the atomic stopFlag_, and wake_ signals the changes a waiter needs. A stream is
// playing once its first picture is queued, and ended when the file is through and the queue
// empty; an error overrides both.
class FfmpegVideoStream final : public VideoStream {
public:
    // The thread starts in the body, when every member it uses has been built. Clamping raises
    // tiny limits and cuts large ones: 10 becomes 16, 5000 becomes 4096.
    FfmpegVideoStream(std::filesystem::path file, int maxWidth, int maxHeight)
        : maxWidth_(std::clamp(maxWidth, 16, kMaxSide)), maxHeight_(std::clamp(maxHeight, 16, kMaxSide)) {
        worker_ = std::thread([this, f = std::move(file)] { run(f); });
    }
    ~FfmpegVideoStream() override {
        // There are two flags because two kinds of code look at them: the atomic one is read
        // without a lock by the decode loops and FFmpeg's callback, stop_ by the waits on wake_.
        // Setting stop_ under the mutex keeps a worker that is just about to wait from missing the
        // notify.
        stopFlag_ = true;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    EState State() const override {
        std::lock_guard lock(mutex_);
        if (!error_.empty()) return EState::failed;
        if (!ready_) return EState::opening;
        return (endOfFile_ && frames_.empty()) ? EState::ended : EState::playing;
    }
    std::string Error() const override {
        std::lock_guard lock(mutex_);
        return error_;
    }
    bool FileRefused() const override {
        std::lock_guard lock(mutex_);
        return !error_.empty() && fileAtFault_;
    }
    bool Ready() const override {
        std::lock_guard lock(mutex_);
        return ready_ && error_.empty();
    }
    // Pops every picture that is due and hands out the last, so a slow caller skips pictures and
    // does not fall behind. With 0.00, 0.04 and 0.08 queued and `seconds` 0.05, it gives 0.04 and
    // leaves 0.08. When nothing is due, `out` is untouched and the result is false.
    bool TakeFrame(double seconds, VideoFrame& out) override {
        std::lock_guard lock(mutex_);
        bool took = false;
        while (!frames_.empty() && frames_.front().seconds <= seconds + 1e-6) {
            out = std::move(frames_.front());
            frames_.pop_front();
            took = true;
        }
        if (took) wake_.notify_all();
        return took;
    }
    // Like TakeFrame, but waits up to the deadline until it is certain that no later picture is
    // due: an empty queue says nothing about the next one, while a queued picture with a later
    // time settles it. After a timeout it can still return true, with what was taken before.
    bool TakeFrameWaiting(double seconds, VideoFrame& out, double maxWaitSeconds) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWaitSeconds);
        std::unique_lock lock(mutex_);
        bool took = false;
        for (;;) {
            bool popped = false;
            while (!frames_.empty() && frames_.front().seconds <= seconds + 1e-6) {
                out = std::move(frames_.front());
                frames_.pop_front();
                took = popped = true;
            }
            // The worker may be blocked on a full queue; without this wake-up before the wait,
            // both sides could sleep until the deadline.
            if (popped) wake_.notify_all();
            if (!frames_.empty() || endOfFile_ || stop_ || !error_.empty()) break;
            if (wake_.wait_until(lock, deadline) == std::cv_status::timeout) break;
        }
        return took;
    }
    // A stream that is already ready or has failed returns at once. A timeout looks the same to
    // the caller, who has to ask State() which it was.
    void WaitReady(double maxWaitSeconds) override {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds),
                       [this] { return ready_ || !error_.empty() || stop_; });
    }
    std::shared_ptr<AudioClip> Sound() const override {
        std::lock_guard lock(mutex_);
        return sound_;
    }
    bool Finished() const override {
        std::lock_guard lock(mutex_);
        return endOfFile_ && frames_.empty();
    }

private:
    // Keeps the first reason. Missing libraries or a lack of memory say nothing against the file,
    // so FileRefused() stays false for them.
    void fail(const std::string& why, bool fileAtFault = true) {
        {
            std::lock_guard lock(mutex_);
            if (error_.empty()) {
                error_ = why;
                fileAtFault_ = fileAtFault && why != kOutOfMemory;
            }
        }
        wake_.notify_all();
    }

    // The sound is published before any picture is queued, so once Ready() is true, Sound() is
    // final: the clip, or null when there is none. The file is opened twice, once for each track,
    // so that each pass reads from the start.
    void run(const std::filesystem::path& file) {
        if (!ff().loaded) return fail(ff().error, false);
        std::shared_ptr<AudioClip> sound;
        if (std::string why = decodeSound(file, sound); !why.empty()) return fail(why);
        {
            std::lock_guard lock(mutex_);
            sound_ = std::move(sound);
        }
        if (std::string why = decodePictures(file); !why.empty()) fail(why);
    }

    // The whole sound track at once (a short clip), resampled for the mixer.
    std::string decodeSound(const std::filesystem::path& file, std::shared_ptr<AudioClip>& clip) {
        Demuxed in;
        if (std::string why = in.open(file, AVMEDIA_TYPE_AUDIO, stopFlag_); !why.empty() || !in.codec) return why;
        SwrContext* swr = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (ff().swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &in.codec->ch_layout,
                                in.codec->sample_fmt, in.codec->sample_rate, 0, nullptr) < 0 ||
            ff().swr_init(swr) < 0) {
            ff().swr_free(&swr);
            return {};  // a sound track we cannot convert: the pictures play silent
        }
        std::vector<int16_t> samples;
        AVPacket* packet = ff().av_packet_alloc();
        AVFrame* frame = ff().av_frame_alloc();
        auto drain = [&] {
            while (ff().avcodec_receive_frame(in.codec, frame) == 0) {
                // This is an upper bound per channel, so the vector is grown to it, filled, and
                // cut back to what came out. 1024 samples at 48000 Hz give about 941 at 44100 Hz,
                // stored as some 1882 values for the two channels.
                const int room = ff().swr_get_out_samples(swr, frame->nb_samples);
                if (room <= 0 || samples.size() + static_cast<size_t>(room) * kSoundChannels > kMaxSoundSamples) break;
                size_t at = samples.size();
                samples.resize(at + static_cast<size_t>(room) * kSoundChannels);
                uint8_t* outData = reinterpret_cast<uint8_t*>(samples.data() + at);
                int got = ff().swr_convert(swr, &outData, room, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
                samples.resize(at + static_cast<size_t>(std::max(got, 0)) * kSoundChannels);
                ff().av_frame_unref(frame);
            }
        };
        while (!stopFlag_ && ff().av_read_frame(in.format, packet) >= 0) {
            if (packet->stream_index == in.stream && ff().avcodec_send_packet(in.codec, packet) >= 0) drain();
            ff().av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input is over; it then gives out the frames it
        // was holding back.
        ff().avcodec_send_packet(in.codec, nullptr);
        drain();
        ff().av_frame_free(&frame);
        ff().av_packet_free(&packet);
        ff().swr_free(&swr);
        if (!samples.empty()) clip = AudioClip::CreateFromSamples(file.filename().string(), std::move(samples), kSoundRate, kSoundChannels);
        return {};
    }

    std::string decodePictures(const std::filesystem::path& file) {
        Demuxed in;
        if (std::string why = in.open(file, AVMEDIA_TYPE_VIDEO, stopFlag_); !why.empty()) return why;
        const int w = in.codec->width, h = in.codec->height;
        if (w <= 0 || h <= 0)
            return "the picture size cannot be read, or is larger than " + std::to_string(kMaxSourceSide) + " x " +
                   std::to_string(kMaxSourceSide);
        if (w > kMaxSourceSide || h > kMaxSourceSide)
            return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                   std::to_string(kMaxSourceSide) + " x " + std::to_string(kMaxSourceSide);
        // Fits the picture into the limits with its proportions kept and never enlarges it: 2000 x
        // 1000 with limits of 1000 x 1000 gives scale 0.5 and 1000 x 500. A very flat picture such
        // as 2000 x 1 would come to height 0, so each side is at least 1.
        const double scale = std::min({1.0, static_cast<double>(maxWidth_) / w, static_cast<double>(maxHeight_) / h});
        const int outW = std::max(1, static_cast<int>(w * scale)), outH = std::max(1, static_cast<int>(h * scale));
        const AVRational base = in.format->streams[in.stream]->time_base;
        SwsContext* sws = nullptr;
        AVPacket* packet = ff().av_packet_alloc();
        AVFrame* frame = ff().av_frame_alloc();
        // Stays -1 until a picture is decoded; each one sets it to 0 or more, which the check for
        // an empty file at the end relies on.
        double lastSeconds = -1;
        std::string why;
        auto drain = [&]() -> bool {
            while (ff().avcodec_receive_frame(in.codec, frame) == 0) {
                // Gives back the same converter while size and format stay the same, and builds a
                // new one if the video changes them midway; the output size stays fixed.
                sws = ff().sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                           outW, outH, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!sws) {
                    why = "cannot convert the pictures";
                    return false;
                }
                VideoFrame out;
                out.width = outW;
                out.height = outH;
                out.pixels.resize(static_cast<size_t>(outW) * outH);
                // Written bottom row first: start at the last row and step back.
                uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.pixels.data() + static_cast<size_t>(outH - 1) * outW)};
                // The negative stride walks back through memory: a 4 x 3 picture starts at pixel 8
                // and steps back 16 bytes for each row.
                int dstStride[4] = {-outW * 4};
                ff().sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
                int64_t pts = frame->best_effort_timestamp;
                // Ticks times the time base: 45000 at 1/90000 is 0.5 s. A picture without a
                // timestamp follows the previous one by 1/30 s; as the first one it would get
                // about -0.97, which the next line lifts to 0.
                double seconds = pts == AV_NOPTS_VALUE ? lastSeconds + 1.0 / 30 : pts * av_q2d(base);
                if (seconds < 0) seconds = 0;
                lastSeconds = seconds;
                out.seconds = seconds;
                ff().av_frame_unref(frame);
                if (!push(std::move(out))) return false;
            }
            return true;
        };
        bool going = true;
        while (going && !stopFlag_) {
            int rc = ff().av_read_frame(in.format, packet);
            if (rc < 0) break;
            // A packet the decoder rejects is skipped and reading goes on, so a damaged spot costs
            // some pictures and not the rest of the clip.
            if (packet->stream_index == in.stream && ff().avcodec_send_packet(in.codec, packet) >= 0) going = drain();
            ff().av_packet_unref(packet);
        }
        if (going && !stopFlag_) {
            ff().avcodec_send_packet(in.codec, nullptr);
            drain();
        }
        ff().av_frame_free(&frame);
        ff().av_packet_free(&packet);
        ff().sws_freeContext(sws);
        if (!why.empty()) return why;
        {
            std::lock_guard lock(mutex_);
            // A file that yielded nothing counts as a failure, not as an empty clip. The reason is
            // returned and not passed to fail() here, because fail() locks the same mutex.
            if (lastSeconds < 0 && error_.empty()) return "no pictures in the file";
            endOfFile_ = true;
            ready_ = true;
        }
        wake_.notify_all();
        return {};
    }

    // Waits while enough frames are ready; false once asked to stop.
    bool push(VideoFrame frame) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || frames_.size() < kFramesAhead; });
        if (stop_) return false;
        frames_.push_back(std::move(frame));
        ready_ = true;
        // One condition serves both directions, so all waiters are woken: a single wake-up could
        // go to the wrong one.
        wake_.notify_all();
        return true;
    }

    const int maxWidth_, maxHeight_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<VideoFrame> frames_;
    std::shared_ptr<AudioClip> sound_;
    std::string error_;
    bool ready_ = false, endOfFile_ = false, stop_ = false, fileAtFault_ = false;
    std::atomic<bool> stopFlag_{false};
    std::thread worker_;

};

}  // namespace

// Does not try the libraries: if they cannot be opened, a stream is still created and then reports
// failed, with FileRefused() false.
bool VideoStream::Available() { return true; }

std::unique_ptr<VideoStream> VideoStream::Open(const std::filesystem::path& file, int maxWidth, int maxHeight) {
    return std::make_unique<FfmpegVideoStream>(file, maxWidth, maxHeight);
}

}  // namespace engine
