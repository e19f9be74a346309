// One video file being decoded for the screen: a worker thread reads the file, turns its pictures
// into RGBA frames of at most a given size and its sound into one clip for the game's mixer, and
// keeps a few frames ready ahead. The main thread takes the frame due at each moment of its own
// clock. Files are only read, never run; a file that is not a video fails with a reason.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Color32.h"

namespace engine {

struct VideoFrame {
    double seconds = 0;  // when it is due, from the start of the video
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // bottom row first, as a Texture keeps them
};

class VideoStream {
public:
    enum class EState { opening, playing, ended, failed };

    // The largest picture a video may have on either side; a larger one is refused before any
    // frame is decoded (an 8192 × 8192 clip would hold hundreds of megabytes of frames).
    static constexpr int kMaxSourceSide = 1920;

    virtual ~VideoStream() = default;

    // Whether this build can play video at all (false in the browser build).
    static bool Available();
    // Starts decoding `file` on a worker thread; frames are scaled down to fit maxWidth × maxHeight.
    // Never null; an unusable file shows as failed a little later. Destroying the stream stops the
    // worker and returns promptly.
    static std::unique_ptr<VideoStream> Open(const std::filesystem::path& file, int maxWidth, int maxHeight);

    // Main thread, all of them.
    virtual EState State() const = 0;
    // Why it failed (empty otherwise).
    virtual std::string Error() const = 0;
    // Failed because of the file itself (not a video, damaged, too large), rather than because this
    // machine cannot play video: the same file would fail again.
    virtual bool FileRefused() const = 0;
    // True once the first frame (and the sound, if any) is ready to show.
    virtual bool Ready() const = 0;
    // The latest frame due at `seconds` into the video, into `out`; false when no new frame is due.
    // Frames passed over are dropped.
    virtual bool TakeFrame(double seconds, VideoFrame& out) = 0;
    // The sound track as one clip (none for a video without sound); set once Ready.
    virtual std::shared_ptr<AudioClip> Sound() const = 0;
    // As TakeFrame, but first waits (at most `maxWaitSeconds` of real time) until the decoder has
    // reached the frame due at `seconds` or the end of the file: runs on a virtual clock, which
    // can be faster than the decoder, show the frame that is due all the same.
    virtual bool TakeFrameWaiting(double seconds, VideoFrame& out, double maxWaitSeconds) = 0;
    // Waits (at most `maxWaitSeconds`) until Ready or failed.
    virtual void WaitReady(double maxWaitSeconds) = 0;
    // True when the last frame has been taken and the file has no more.
    virtual bool Finished() const = 0;
};

}  // namespace engine
