// The desktop's video decoding, on FFmpeg's libavformat, libavcodec, libswscale and libswresample.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/video/VideoStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

constexpr size_t kFramesAhead = 6;
constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;
// A promotional clip is short; a longer sound track is cut here (about 17 MB of samples).
constexpr size_t kMaxSoundSamples = static_cast<size_t>(kSoundRate) * kSoundChannels * 100;
constexpr int kMaxSide = 4096;

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// An opened file with a decoder for one of its streams; frees everything it holds.
struct Demuxed {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Demuxed() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    // Empty on success, else why not. `optional`: a missing stream of that kind is no error.
    std::string open(const std::filesystem::path& file, AVMediaType kind, const std::atomic<bool>& stop) {
        // Only the container formats a promotional video comes in; nothing else is probed.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi", 0);
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        format = avformat_alloc_context();
        if (!format) return "out of memory";
        format->interrupt_callback.callback = [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; };
        format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&stop);
        int rc = avformat_open_input(&format, file.string().c_str(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0) return "not a video file (" + averror(rc) + ")";
        if ((rc = avformat_find_stream_info(format, nullptr)) < 0) return "unreadable (" + averror(rc) + ")";
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, kind, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return kind == AVMEDIA_TYPE_VIDEO ? "no picture track" : "";
        codec = avcodec_alloc_context3(decoder);
        if (!codec) return "out of memory";
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        // Decoded on this worker alone: the promotional clips are small, and the codec's own frame
        // threads would only add threads whose hand-offs the race checker cannot follow.
        codec->thread_count = 1;
        if ((rc = avcodec_open2(codec, decoder, nullptr)) < 0) return "cannot decode (" + averror(rc) + ")";
        return {};
    }
};

class FfmpegVideoStream final : public VideoStream {
public:
    FfmpegVideoStream(std::filesystem::path file, int maxWidth, int maxHeight)
        : maxWidth_(std::clamp(maxWidth, 16, kMaxSide)), maxHeight_(std::clamp(maxHeight, 16, kMaxSide)) {
        worker_ = std::thread([this, f = std::move(file)] { run(f); });
    }
    ~FfmpegVideoStream() override {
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
    bool Ready() const override {
        std::lock_guard lock(mutex_);
        return ready_ && error_.empty();
    }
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
            if (popped) wake_.notify_all();
            if (!frames_.empty() || endOfFile_ || stop_ || !error_.empty()) break;
            if (wake_.wait_until(lock, deadline) == std::cv_status::timeout) break;
        }
        return took;
    }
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
    void fail(const std::string& why) {
        {
            std::lock_guard lock(mutex_);
            if (error_.empty()) error_ = why;
        }
        wake_.notify_all();
    }

    void run(const std::filesystem::path& file) {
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
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &in.codec->ch_layout,
                                in.codec->sample_fmt, in.codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            return {};  // a sound track we cannot convert: the pictures play silent
        }
        std::vector<int16_t> samples;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(in.codec, frame) == 0) {
                const int room = swr_get_out_samples(swr, frame->nb_samples);
                if (room <= 0 || samples.size() + static_cast<size_t>(room) * kSoundChannels > kMaxSoundSamples) break;
                size_t at = samples.size();
                samples.resize(at + static_cast<size_t>(room) * kSoundChannels);
                uint8_t* outData = reinterpret_cast<uint8_t*>(samples.data() + at);
                int got = swr_convert(swr, &outData, room, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
                samples.resize(at + static_cast<size_t>(std::max(got, 0)) * kSoundChannels);
                av_frame_unref(frame);
            }
        };
        while (!stopFlag_ && av_read_frame(in.format, packet) >= 0) {
            if (packet->stream_index == in.stream && avcodec_send_packet(in.codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(in.codec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        if (!samples.empty()) clip = AudioClip::CreateFromSamples(file.filename().string(), std::move(samples), kSoundRate, kSoundChannels);
        return {};
    }

    std::string decodePictures(const std::filesystem::path& file) {
        Demuxed in;
        if (std::string why = in.open(file, AVMEDIA_TYPE_VIDEO, stopFlag_); !why.empty()) return why;
        const int w = in.codec->width, h = in.codec->height;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return "picture size out of range";
        const double scale = std::min({1.0, static_cast<double>(maxWidth_) / w, static_cast<double>(maxHeight_) / h});
        const int outW = std::max(1, static_cast<int>(w * scale)), outH = std::max(1, static_cast<int>(h * scale));
        const AVRational base = in.format->streams[in.stream]->time_base;
        SwsContext* sws = nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        double lastSeconds = -1;
        std::string why;
        auto drain = [&]() -> bool {
            while (avcodec_receive_frame(in.codec, frame) == 0) {
                sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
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
                int dstStride[4] = {-outW * 4};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
                int64_t pts = frame->best_effort_timestamp;
                double seconds = pts == AV_NOPTS_VALUE ? lastSeconds + 1.0 / 30 : pts * av_q2d(base);
                if (seconds < 0) seconds = 0;
                lastSeconds = seconds;
                out.seconds = seconds;
                av_frame_unref(frame);
                if (!push(std::move(out))) return false;
            }
            return true;
        };
        bool going = true;
        while (going && !stopFlag_) {
            int rc = av_read_frame(in.format, packet);
            if (rc < 0) break;
            if (packet->stream_index == in.stream && avcodec_send_packet(in.codec, packet) >= 0) going = drain();
            av_packet_unref(packet);
        }
        if (going && !stopFlag_) {
            avcodec_send_packet(in.codec, nullptr);
            drain();
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(sws);
        if (!why.empty()) return why;
        {
            std::lock_guard lock(mutex_);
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
        wake_.notify_all();
        return true;
    }

    const int maxWidth_, maxHeight_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<VideoFrame> frames_;
    std::shared_ptr<AudioClip> sound_;
    std::string error_;
    bool ready_ = false, endOfFile_ = false, stop_ = false;
    std::atomic<bool> stopFlag_{false};
    std::thread worker_;

};

}  // namespace

bool VideoStream::Available() { return true; }

std::unique_ptr<VideoStream> VideoStream::Open(const std::filesystem::path& file, int maxWidth, int maxHeight) {
    // The libraries' own messages stay out of the log: a failure is reported once, by the player.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    return std::make_unique<FfmpegVideoStream>(file, maxWidth, maxHeight);
}

}  // namespace engine
