/*
 * Turns a bus into 16-bit samples, measures such samples, and works out the gain that brings a bus
 * to a target peak or loudness. Loudness takes two steps: IntegratedLoudness filters the channels,
 * then the block and gate arithmetic reduces them to one number. MeasurePcm works on the rounded
 * samples, rebuilding a bus from them to reuse that path, so its figures include rounding and
 * clipping. Check then compares the figures with fixed limits. Silence is reported as -200 in
 * loudness, which keeps log10 away from zero.
 */
#include "tools/sfxgen/Meter.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {

double busPeak(const Bus& bus) {
    double peak = 0;
    for (float s : bus.left) peak = std::max(peak, std::fabs(static_cast<double>(s)));
    for (float s : bus.right) peak = std::max(peak, std::fabs(static_cast<double>(s)));
    return peak;
}

// The two K-weighting stages for any sample rate (the published 48 kHz design, re-derived).
std::vector<Biquad> kWeighting(double rate) {
    const double shelfHz = 1681.974450955533, shelfDb = 3.999843853973347, shelfQ = 0.7071752369554196;
    // `a` is the square root of the shelf's linear gain, hence the 40 instead of 20: 4 dB gives
    // about 1.26, and its square 1.58 is the full boost.
    double a = std::pow(10.0, shelfDb / 40.0), w = 2 * kPi * shelfHz / rate, c = std::cos(w);
    double alpha = std::sin(w) / (2 * shelfQ), sa = 2 * std::sqrt(a) * alpha;
    Biquad shelf = Biquad::Raw(a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c),
                               a * ((a + 1) + (a - 1) * c - sa), (a + 1) - (a - 1) * c + sa, 2 * ((a - 1) - (a + 1) * c),
                               (a + 1) - (a - 1) * c - sa);
    return {shelf, Biquad::HighPass(rate, 38.13547087602444, 0.5003270373238773)};
}

// Expects filtered channels of equal length, since the first one's size bounds the loop for them
// all. Input shorter than one block gives -200.
double loudness(const std::vector<std::vector<double>>& channels, int rate) {
    // Mean squares of 400 ms blocks overlapping by 75 %.
    const size_t block = static_cast<size_t>(0.4 * rate), hop = block / 4;
    const size_t n = channels.empty() ? 0 : channels[0].size();
    if (n < block) return -200;
    std::vector<double> z;
    // At 48 kHz a block is 19200 samples and the hop 4800. A tail too short to fill a block is not
    // measured.
    for (size_t at = 0; at + block <= n; at += hop) {
        double sum = 0;
        for (auto& ch : channels) {
            double s = 0;
            for (size_t i = at; i < at + block; ++i) s += ch[i] * ch[i];
            sum += s / block;
        }
        z.push_back(sum);
    }
    auto lk = [](double power) { return power > 0 ? -0.691 + 10 * std::log10(power) : -200.0; };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        // Averages power, not decibels, over the blocks louder than the gate. With none left it
        // returns 0, which lk turns into -200.
        for (double p : z)
            if (lk(p) > gate) sum += p, ++count;
        return count ? sum / count : 0.0;
    };
    // The first pass drops near silence; the second drops blocks more than 10 below the mean of
    // the rest. If the first mean is -18, the final gate is -28, so quiet passages don't pull the
    // result down.
    double relative = lk(gatedMean(-70.0)) - 10.0;
    return lk(gatedMean(std::max(-70.0, relative)));
}

}  // namespace

std::vector<int16_t> ToPcm16(const Bus& bus) {
    std::vector<int16_t> pcm;
    pcm.reserve(bus.Frames() * bus.channels);
    auto q = [](float s) {
        // Scales by 32767 so that 1.0 fits. A sample of 1.2 would become 39320 and wrap in 16
        // bits, so it is clamped to 32767 first.
        long v = std::lround(static_cast<double>(s) * 32767.0);
        return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
    };
    for (size_t i = 0; i < bus.Frames(); ++i) {
        pcm.push_back(q(bus.left[i]));
        if (bus.channels == 2) pcm.push_back(q(bus.right[i]));
    }
    return pcm;
}

double IntegratedLoudness(const Bus& bus) {
    std::vector<std::vector<double>> channels;
    for (const auto* samples : {&bus.left, &bus.right}) {
        if (samples->empty()) continue;
        // Filters remember past samples, so each channel needs a fresh pair.
        auto filters = kWeighting(bus.rate);
        std::vector<double> out(samples->size());
        for (size_t i = 0; i < samples->size(); ++i) out[i] = filters[1].Process(filters[0].Process((*samples)[i]));
        channels.push_back(std::move(out));
    }
    // A mono file is heard on both speakers: count it twice, as players do.
    if (channels.size() == 1) channels.push_back(channels[0]);
    return loudness(channels, bus.rate);
}

Measure MeasurePcm(const std::vector<int16_t>& pcm, int rate, int channels) {
    Measure m;
    // Returns the defaults and avoids dividing by zero below. Check then reports the -200 dB RMS
    // as out of range.
    if (pcm.empty()) return m;
    const size_t frames = pcm.size() / channels;
    m.seconds = static_cast<double>(frames) / rate;
    double peak = 0, sum = 0, square = 0;
    for (int16_t s : pcm) {
        double v = s / 32768.0;
        peak = std::max(peak, std::fabs(v));
        sum += v;
        square += v * v;
        if (s >= 32767 || s <= -32768) m.clipped = true;
    }
    m.peakDb = GainToDb(peak);
    m.rmsDb = GainToDb(std::sqrt(square / pcm.size()));
    m.dc = sum / pcm.size();
    // Two frames at each end, so four samples in stereo. Half the size caps it, which keeps very
    // short input in bounds.
    const size_t edgeSamples = std::min(pcm.size() / 2, static_cast<size_t>(2 * channels));
    for (size_t i = 0; i < edgeSamples; ++i)
        m.edge = std::max({m.edge, std::fabs(pcm[i] / 32768.0), std::fabs(pcm[pcm.size() - 1 - i] / 32768.0)});
    Bus bus(rate, channels);
    bus.Resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        bus.left[i] = static_cast<float>(pcm[i * channels] / 32768.0);
        if (channels == 2) bus.right[i] = static_cast<float>(pcm[i * 2 + 1] / 32768.0);
    }
    m.lufs = IntegratedLoudness(bus);
    return m;
}

void MasterToPeak(Bus& bus, double peakDb) {
    double peak = busPeak(bus);
    // A silent bus has no peak to scale from and is left as it is.
    if (peak > 0) bus.Scale(DbToGain(peakDb) / peak);
}

void MasterToLoudness(Bus& bus, double lufs, double ceilingDb) {
    // A bus too short to measure reads -200, which makes this gain enormous; the ceiling below
    // then decides the level.
    double gain = DbToGain(lufs - IntegratedLoudness(bus));
    double peak = busPeak(bus);
    // From -22 to -16 LUFS the gain is about 2. With a peak of 0.6 and a ceiling of -1.5 dB
    // (0.841) it is cut to 0.841 / 0.6 = 1.4, so the result is quieter than asked.
    if (peak * gain > DbToGain(ceilingDb)) gain = DbToGain(ceilingDb) / peak;
    bus.Scale(gain);
}

// The tests are independent, so one sound can collect several reasons, joined by "; ".
std::string Check(const Measure& m, bool music) {
    std::string faults;
    auto fault = [&](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
    if (m.peakDb >= -1.0) fault("peak at or above -1 dBFS");
    if (m.clipped) fault("clipped");
    double rmsLow = music ? -30 : -40, rmsHigh = music ? -12 : -9;
    if (m.rmsDb < rmsLow || m.rmsDb > rmsHigh) fault("RMS out of range");
    if (std::fabs(m.dc) > 0.001) fault("DC offset");
    if (m.edge > 0.002) fault("does not start and end near zero");
    if (music && (m.lufs < -20 || m.lufs > -14)) fault("loudness far from -16 LUFS");
    if (music && (m.seconds < 60 || m.seconds > 90)) fault("not 60 to 90 s long");
    return faults;
}

}  // namespace sfx
