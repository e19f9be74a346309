/*
 * Writes 16-bit samples as a WAV file and turns such a file into Ogg by running an external
 * encoder. The WAV must be complete on disk before EncodeOgg is called, because the encoder reads
 * it by path. Both report failure through a false result and a message in `error`, which is left
 * untouched on success.
 */
#include "tools/sfxgen/SoundFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

// POSIX leaves this declaration to the program. It passes our own environment on to the child.
extern char** environ;

namespace sfx {
namespace {

// WAV numbers are little-endian. Shifting out the bytes gives that order on any host.
void put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(b, 4);
}
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

// Runs the program with its output sent to /dev/null; its exit status, or -1 if it did not start.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which outlives the call. The cast is needed
    // because posix_spawnp takes non-const char pointers.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks the program up in PATH and starts it without a shell, so spaces and quotes in file
    // names need no escaping. Errors come back as the return value, not through errno.
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and also counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& pcm, int rate, int channels,
              std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + file.string();
        return false;
    }
    // The size fields are 32 bits wide, so the samples and header together must stay below 4 GiB.
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 36 more header bytes, then the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (int16_t s : pcm) put16(out, static_cast<uint16_t>(s));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool HaveOggenc(const std::string& oggenc) { return run({oggenc, "--version"}) == 0; }

bool EncodeOgg(const std::string& oggenc, const std::filesystem::path& wav, const std::filesystem::path& ogg,
               int quality, int serial, std::string& error) {
    // Passing the serial number explicitly leaves the choice of stream number to the caller
    // instead of the encoder.
    int status = run({oggenc, "-Q", "-q", std::to_string(quality), "--serial", std::to_string(serial), "-o",
                      ogg.string(), wav.string()});
    if (status != 0) {
        error = oggenc + " failed on " + wav.string() + " (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace sfx
