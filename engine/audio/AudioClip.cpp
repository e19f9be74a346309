/*
 * Turns sound files, or samples already in memory, into clips that know their length, rate and
 * channel count. Both file loaders end in one shared path: read the bytes, pick the Ogg or WAV
 * parser by content, take the length from the headers without decoding, then let the current audio
 * backend prepare the clip. A failure at any of these steps logs an error and yields null. The two
 * Create functions bypass files, parsers and the backend's preparation.
 */
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// What a parser learns from the headers: seconds, samples per second per channel, and channel
// count.
struct Format {
    double length = 0;
    int frequency = 0;
    int channels = 0;
};

// Little-endian whatever the host's byte order. The top byte is widened to unsigned first, because
// shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

// The length of a RIFF WAVE file of PCM samples, from its "fmt " and "data" chunks.
std::optional<Format> readWav(const std::vector<unsigned char>& b, std::string& reason) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF WAVE file";
        return std::nullopt;
    }
    Format f;
    int blockAlign = 0;
    // Chunks start after the 12-byte RIFF header; each has a 4-byte id and a 4-byte size before
    // its body.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        size_t available = b.size() - at - 8;
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (size < 16 || available < 16) break;
            uint16_t tag = le16(body), bits = le16(body + 14);
            if (tag != 1 || (bits != 8 && bits != 16)) {
                reason = "only 8- and 16-bit PCM WAV files are played";
                return std::nullopt;
            }
            f.channels = le16(body + 2);
            f.frequency = static_cast<int>(le32(body + 4));
            blockAlign = le16(body + 12);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // Still zero if no fmt chunk came first, so a data chunk ahead of it is refused, and
            // the divisions below never divide by zero.
            if (blockAlign <= 0 || f.frequency <= 0 || f.channels <= 0) break;
            // A data chunk cut short by a broken copy still plays what is there.
            size_t bytes = std::min<size_t>(size, available);
            // The integer division drops an incomplete last frame. With 4-byte frames at 44100 Hz,
            // 176400 bytes make 44100 frames, or 1 second.
            f.length = static_cast<double>(bytes / blockAlign) / f.frequency;
            return f;
        }
        at += 8 + size + (size & 1);
    }
    reason = "no usable fmt and data chunks";
    return std::nullopt;
}

// The length of an Ogg Vorbis file: the last page's granule position (samples per channel) over
// the rate given in the first page's identification header.
std::optional<Format> readOgg(const std::vector<unsigned char>& b, std::string& reason) {
    const size_t n = b.size();
    if (n < 28 || std::memcmp(b.data(), "OggS", 4) != 0) {
        reason = "not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header; with
    // one entry the packet starts at 28.
    size_t packet = 27 + b[26];
    if (packet + 16 > n || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) {
        reason = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    Format f;
    f.channels = b[packet + 11];
    f.frequency = static_cast<int>(le32(&b[packet + 12]));
    if (f.channels <= 0 || f.frequency <= 0) {
        reason = "bad Vorbis header";
        return std::nullopt;
    }
    // Searches backwards from n - 27, the last offset where a whole page header fits, so the first
    // match is the page nearest the end.
    for (size_t at = n - 27 + 1; at-- > 0;)
        if (std::memcmp(&b[at], "OggS", 4) == 0 && b[at + 4] == 0) {
            uint64_t granule = le64(&b[at + 6]);
            if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
            // A granule of 132300 at 44100 Hz gives 3 seconds.
            f.length = static_cast<double>(granule) / f.frequency;
            return f;
        }
    reason = "no end page";
    return std::nullopt;
}

std::shared_ptr<AudioClip> load(const std::filesystem::path& file, std::string name) {
    // In one read of the file's size: a character at a time, the sounds made a good part of the
    // main scene's start-up.
    auto read = BoundedFile::ReadBytes(file, AudioClip::kMaxFileBytes);
    if (!read) {
        Log::Error("cannot read sound '" + file.string() + "'" + (read.fault.empty() ? "" : ": it " + read.fault));
        return nullptr;
    }
    std::optional<std::vector<unsigned char>> bytes = std::move(read.bytes);
    std::string reason;
    // The content decides, not the extension, so an Ogg file named .wav still loads. Anything
    // else, even an empty file, goes to the WAV parser, which supplies the reason.
    bool ogg = bytes->size() >= 4 && std::memcmp(bytes->data(), "OggS", 4) == 0;
    auto format = ogg ? readOgg(*bytes, reason) : readWav(*bytes, reason);
    if (!format) {
        Log::Error("cannot load sound '" + file.string() + "': " + reason);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), file, format->length, format->frequency, format->channels);
    // Decoding now keeps the first Play from stalling a frame; Prepare logs its own failure.
    if (!AudioSystem::Backend().Prepare(*clip)) return nullptr;
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    auto file = Resources::Find(path, {".ogg", ".wav"});
    if (!file) {
        Log::Error("sound '" + std::string(path) + "' not found (no .ogg or .wav under '" + Resources::Root().string() +
                   "'); it stays silent");
        return nullptr;
    }
    return load(*file, std::string(path));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code this does not throw; a failed lookup counts as not found, and so does a
    // directory.
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Error("sound file '" + file.string() + "' not found; it stays silent");
        return nullptr;
    }
    return load(file, file.filename().string());
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, double seconds) {
    // A negative duration becomes 0. Rate and channels stay 0, as there are no samples to
    // describe.
    return std::make_shared<AudioClip>(std::move(name), std::filesystem::path(), seconds < 0 ? 0 : seconds, 0, 0);
}

std::shared_ptr<AudioClip> AudioClip::CreateFromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                                        int channels) {
    // Returns null without logging, unlike the file loaders.
    if (frequency <= 0 || channels <= 0) return nullptr;
    // Samples are counted across all channels: 88200 stereo values at 44100 Hz last 1 second.
    const double length = static_cast<double>(samples.size() / static_cast<size_t>(channels)) / frequency;
    auto clip = std::make_shared<AudioClip>(std::move(name), std::filesystem::path(), length, frequency, channels);
    clip->samples_ = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    return clip;
}

}  // namespace engine
