// The browser build plays no video: the placements that show one stay hidden there.
#ifdef __EMSCRIPTEN__
#include "engine/video/VideoStream.h"

namespace engine {
namespace {

// Reports failure from the start, so the player's first Update after Play logs the reason, stops
// and raises errorReceived without asking for a frame.
class NoVideo final : public VideoStream {
public:
    EState State() const override { return EState::failed; }
    std::string Error() const override { return "no video playback in this build"; }
    // The build is the cause, not the file, which may play elsewhere.
    bool FileRefused() const override { return false; }
    bool Ready() const override { return false; }
    bool TakeFrame(double, VideoFrame&) override { return false; }
    bool TakeFrameWaiting(double, VideoFrame&, double) override { return false; }
    void WaitReady(double) override {}
    std::shared_ptr<AudioClip> Sound() const override { return nullptr; }
    bool Finished() const override { return false; }
};

}  // namespace

bool VideoStream::Available() { return false; }

// Returns a stream even here, so callers need no null check and learn of the failure through
// State().
std::unique_ptr<VideoStream> VideoStream::Open(const std::filesystem::path&, int, int) {
    return std::make_unique<NoVideo>();
}

}  // namespace engine
#endif
