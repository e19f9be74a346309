// Writing the generated sounds: 16-bit PCM WAV files, and Ogg Vorbis through the oggenc tool
// (vorbis-tools) when it is installed. oggenc is started directly, without a shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

bool WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& pcm, int rate, int channels,
              std::string& error);

// Whether `oggenc` can be run.
bool HaveOggenc(const std::string& oggenc);
// Encodes `wav` into `ogg` at Vorbis quality `quality`; the stream serial is fixed so the same input
// gives the same file.
bool EncodeOgg(const std::string& oggenc, const std::filesystem::path& wav, const std::filesystem::path& ogg,
               int quality, int serial, std::string& error);

}  // namespace sfx
