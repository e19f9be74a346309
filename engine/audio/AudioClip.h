// A sound the game can play: an effect or a music track read from the packaged content
// ("sounds/touch" finds sounds/touch.ogg or sounds/touch.wav). It knows its length, so the silent
// backend can keep time for it; the device backend keeps its decoded samples with the clip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The first of "<path>.ogg", "<path>.wav" under the content root. An absent file or one that
    // is not a sound we can play yields nullptr with one error line naming the path and the reason;
    // the caller keeps the empty clip and that sound is simply silent.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // A file by its own path (16-bit or 8-bit PCM WAV, or Ogg Vorbis); the same rules as Load.
    static std::shared_ptr<AudioClip> LoadFromFile(const std::filesystem::path& file);
    // The largest sound file read: the packaged music is under 1 MB, and several minutes of Ogg
    // Vorbis at a high rate stay under 16 MB. A larger file (or a pipe, a device) is refused unread.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // A clip with no samples that lasts `seconds`: the device backend plays it as silence.
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, double seconds);

    // A clip of decoded 16-bit samples (interleaved when stereo), such as a video's sound track.
    static std::shared_ptr<AudioClip> CreateFromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                                        int channels);
    // The resource path it was loaded by (or the file name / the given name).
    const std::string& Name() const { return name_; }
    // Seconds of sound at normal speed.
    double Length() const { return length_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    // Empty for a silent clip and for one made from samples.
    const std::filesystem::path& File() const { return file_; }
    // The samples of a clip made from samples, else null.
    const std::shared_ptr<const std::vector<int16_t>>& Samples() const { return samples_; }

    // The samples a backend decoded for this clip, tagged with the backend's generation so that a
    // clip outliving its backend is decoded again by the next one. Only backends call these.
    std::shared_ptr<void> BackendData(uint64_t generation) const {
        return generation == dataGeneration_ ? data_ : nullptr;
    }
    void SetBackendData(uint64_t generation, std::shared_ptr<void> data) {
        dataGeneration_ = generation;
        data_ = std::move(data);
    }

    AudioClip(std::string name, std::filesystem::path file, double length, int frequency, int channels)
        : name_(std::move(name)), file_(std::move(file)), length_(length), frequency_(frequency), channels_(channels) {}

private:
    std::string name_;
    std::filesystem::path file_;
    double length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::shared_ptr<const std::vector<int16_t>> samples_;
    uint64_t dataGeneration_ = 0;
    std::shared_ptr<void> data_;
};

}  // namespace engine
