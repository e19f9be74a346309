/*
 * Play opens a decoding stream, and each Update moves it on: it reports a failure, holds until the
 * stream is ready, starts the sound, advances the clock, then shows the frame due. A non-null
 * stream_ marks a video as playing, so the end and a failure both go through Stop, which drops it.
 * The switch for waiting on the decoder is shared by all players.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
bool waitForFrames = false;
constexpr double kLongestWait = 2;  // seconds of real time a frame may hold up a headless run
}  // namespace

void VideoPlayer::SetWaitForFrames(bool wait) { waitForFrames = wait; }

void VideoPlayer::Play(const std::filesystem::path& file) {
    Stop();
    file_ = file;
    fileRefused_ = false;
    seconds_ = 0;
    started_ = false;
    framesShown_ = 0;
    wantSound_ = playSound;
    // Measured once and kept, because show() resizes the target: measuring again would fit the
    // next video into the last one's picture.
    if (target && box_.x <= 0) box_ = target->GetNode()->RectSize();
    stream_ = VideoStream::Open(file, maxWidth, maxHeight);
}

void VideoPlayer::Stop() {
    stream_.reset();
    started_ = false;
    if (audioSource && audioSource->IsPlaying()) audioSource->Stop();
}

void VideoPlayer::show(VideoFrame& frame) {
    if (!texture_ || texture_->Width() != frame.width || texture_->Height() != frame.height)
        texture_ = std::make_shared<Texture>(frame.width, frame.height);
    texture_->SetPixels(frame.pixels);
    texture_->Apply();
    if (target) {
        target->SetTexture(texture_);
        if (keepProportions && framesShown_ == 0 && box_.x > 0 && box_.y > 0) {
            const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
            Vector2 size = box_;
            // For a 400 × 400 box and a 200 × 100 frame, 1 is not above 2, so the width stays 400
            // and the height becomes 200.
            if (box_.x / box_.y > aspect) size.x = box_.y * aspect;
            else size.y = box_.x / aspect;
            target->GetNode()->SetRectSize(size);
        }
    }
    ++framesShown_;
}

void VideoPlayer::Update() {
    if (!stream_) return;
    // A playing video needs the frames its pictures fall due in, still screen or not.
    if (auto* app = Application::Current()) app->WakeAt(app->GetTime().unscaledTime());
    if (stream_->State() == VideoStream::EState::failed) {
        const std::string why = stream_->Error();
        fileRefused_ = stream_->FileRefused();
        Log::Error("video " + file_.string() + ": " + why);
        // Comes before the event, so a listener may call Play without its new stream being dropped
        // here.
        Stop();
        errorReceived.Invoke(why);
        return;
    }
    if (!started_) {
        if (waitForFrames) stream_->WaitReady(kLongestWait);
        if (!stream_->Ready()) return;
        started_ = true;
        if (wantSound_ && audioSource)
            if (auto sound = stream_->Sound()) {
                audioSource->SetClip(sound);
                audioSource->SetLoop(false);
                audioSource->Play();
            }
    } else if (auto* app = Application::Current()) {
        // Skipped in the Update that starts the video, so the first frame is asked for at 0
        // seconds.
        seconds_ += app->GetTime().deltaTime();
    }
    const bool took = waitForFrames ? stream_->TakeFrameWaiting(seconds_, frame_, kLongestWait)
                                    : stream_->TakeFrame(seconds_, frame_);
    if (took) show(frame_);
    if (stream_->Finished()) {
        Stop();
        loopPointReached.Invoke();
    }
}

}  // namespace engine
