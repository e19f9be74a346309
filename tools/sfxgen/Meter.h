// Numbers that stand in for listening: peak, RMS, DC offset, the level at the ends of the file and
// the integrated loudness (ITU-R BS.1770, K-weighted and gated, in LUFS). Also the mastering gains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

// The bus as 16-bit samples (interleaved when stereo), rounded; what the files hold.
std::vector<int16_t> ToPcm16(const Bus& bus);

struct Measure {
    double seconds = 0;
    double peakDb = -200;  // dBFS of the largest sample
    double rmsDb = -200;   // over the whole file, all channels
    double dc = 0;         // mean sample, full scale = 1
    double edge = 0;       // largest |sample| among the first and last two frames
    bool clipped = false;  // a sample at the 16-bit limit
    double lufs = -200;
};
Measure MeasurePcm(const std::vector<int16_t>& pcm, int rate, int channels);

// Scales the bus so its loudest sample sits at `peakDb`.
void MasterToPeak(Bus& bus, double peakDb);
// Scales the bus to `lufs`, or less if that would put its peak above `ceilingDb`.
void MasterToLoudness(Bus& bus, double lufs, double ceilingDb);
double IntegratedLoudness(const Bus& bus);

// Checks the numbers against the limits for an effect or a music track; empty when all is well,
// else the reasons.
std::string Check(const Measure& m, bool music);

}  // namespace sfx
