// sfxgen: synthesises the game's whole sound set (effects and background music) from the recipes
// in this folder, checks every waveform by its numbers and writes the files the game loads from
// content/sounds. Effects are 16-bit mono WAV at 22050 Hz; music is Ogg Vorbis (44.1 kHz stereo)
// when oggenc is installed, else 16-bit mono WAV at 22050 Hz.
//   sfxgen [--out DIR] [--wav-music] [--oggenc PROGRAM] [--quality Q]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/Meter.h"
#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/SoundFiles.h"

namespace {

struct Options {
    std::filesystem::path out = "content/sounds";
    bool wavMusic = false;
    std::string oggenc = "oggenc";
    int quality = 4;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) o.out = argv[++i];
        else if (a == "--oggenc" && hasValue) o.oggenc = argv[++i];
        else if (a == "--quality" && hasValue) o.quality = std::atoi(argv[++i]);
        else if (a == "--wav-music") o.wavMusic = true;
        else {
            std::fprintf(stderr, "usage: sfxgen [--out DIR] [--wav-music] [--oggenc PROGRAM] [--quality Q]\n");
            return false;
        }
    }
    return true;
}

void removeFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// Writes one sound, prints its line of the summary and returns whether it passed its checks.
bool emit(const Options& o, const sfx::Sound& sound, bool music, bool ogg, int serial) {
    const int channels = sound.bus.channels, rate = sound.bus.rate;
    auto pcm = sfx::ToPcm16(sound.bus);
    sfx::Measure m = sfx::MeasurePcm(pcm, rate, channels);
    std::string error;
    auto wav = o.out / (sound.name + ".wav");
    auto target = ogg ? o.out / (sound.name + ".ogg") : wav;
    if (ogg) wav = o.out / (sound.name + ".tmp.wav");
    bool written = sfx::WriteWav(wav, pcm, rate, channels, error);
    if (written && ogg) {
        written = sfx::EncodeOgg(o.oggenc, wav, target, o.quality, serial, error);
        removeFile(wav);
        removeFile(o.out / (sound.name + ".wav"));  // the WAV fallback of an earlier run
    } else if (written && music) {
        removeFile(o.out / (sound.name + ".ogg"));  // the loader prefers .ogg: an old one would win
    }
    std::string faults = sfx::Check(m, music);
    if (!written) faults = error;
    std::error_code ignored;
    auto size = written ? std::filesystem::file_size(target, ignored) : 0;
    // Loudness needs at least one 400 ms block.
    char lufs[16] = "   n/a";
    if (m.lufs > -100) std::snprintf(lufs, sizeof lufs, "%6.1f", m.lufs);
    std::printf("%-17s %6.2f s  %s %5d Hz  peak %6.1f dBFS  rms %6.1f dBFS  %s LUFS  dc %+.5f  edge %.4f  %7zu B  %s\n",
                target.filename().string().c_str(), m.seconds, channels == 2 ? "stereo" : "mono  ", rate, m.peakDb,
                m.rmsDb, lufs, m.dc, m.edge, static_cast<size_t>(size), faults.empty() ? "ok" : faults.c_str());
    return faults.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    std::error_code error;
    std::filesystem::create_directories(o.out, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", o.out.string().c_str(), error.message().c_str());
        return 1;
    }
    bool ogg = !o.wavMusic && sfx::HaveOggenc(o.oggenc);
    if (!o.wavMusic && !ogg) std::printf("oggenc not found: music is written as WAV\n");

    bool allGood = true;
    for (auto& sound : sfx::MakeEffects(22050)) {
        sfx::MasterToPeak(sound.bus, sound.peakDb);
        allGood &= emit(o, sound, false, false, 0);
    }
    int serial = 1;
    for (auto& track : sfx::MakeMusic(ogg ? 44100 : 22050, ogg ? 2 : 1)) {
        sfx::MasterToLoudness(track.bus, -16.0, track.peakDb);
        allGood &= emit(o, track, true, ogg, serial++);
    }
    if (!allGood) {
        std::fprintf(stderr, "some sounds failed their checks\n");
        return 1;
    }
    return 0;
}
