// Plays a video file into a raw image, frame by frame on the game clock, with its sound through the
// game's mixer when asked: the cross-promotion's video panels use it. Decoding runs on a worker
// thread (VideoStream); the player only takes the frame that is due and uploads it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/resources/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoStream.h"

namespace engine {

class VideoPlayer : public Component {
public:
    Ref<RawImage> target;        // where the frames show
    Ref<AudioSource> audioSource;  // plays the sound track; none: silent
    bool playSound = true;       // read at Play
    int maxWidth = 1080, maxHeight = 1080;  // frames are scaled down to fit
    // The target's rectangle is the box the picture fits in, keeping its proportions.
    bool keepProportions = true;

    Event<> loopPointReached;    // the video has played to its end
    Event<std::string> errorReceived;  // it cannot be played (the reason); already logged

    // Starts `file` from its beginning (stopping what was playing).
    void Play(const std::filesystem::path& file);
    void Stop();
    // From Play until the end, a failure or Stop.
    bool IsPlaying() const { return stream_ != nullptr; }
    // The file of the last Play.
    const std::filesystem::path& File() const { return file_; }
    // The last failure was the file's own (see VideoStream::FileRefused); read it in errorReceived.
    bool FileRefused() const { return fileRefused_; }
    // Game seconds shown so far (0 until the first frame is ready).
    double PlayedSeconds() const { return seconds_; }
    // Frames put on screen since Play.
    int FramesShown() const { return framesShown_; }
    const std::shared_ptr<Texture>& Surface() const { return texture_; }

    // On a virtual clock (headless runs) the game waits for the decoder, so the frame on screen at
    // a moment of game time is the one due then, run after run. Off by default (a window's frame
    // never waits: a late decoder shows a late frame).
    static void SetWaitForFrames(bool wait);

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    void show(VideoFrame& frame);

    std::unique_ptr<VideoStream> stream_;
    std::filesystem::path file_;
    std::shared_ptr<Texture> texture_;
    VideoFrame frame_;
    Vector2 box_{};
    double seconds_ = 0;
    bool started_ = false, wantSound_ = false, fileRefused_ = false;
    int framesShown_ = 0;
};

}  // namespace engine
