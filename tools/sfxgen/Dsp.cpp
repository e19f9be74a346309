/*
 * Does the sample-level work on a bus: mixing one into another, deriving filter coefficients,
 * adding a room and cleaning up the ends. The order matters to callers: notes and the final length
 * come first, then AddReverb, which fills only the frames the bus already has, then Finish, whose
 * fade is measured from the last frame. The filters and delay lines carry state from sample to
 * sample, so each channel needs its own and has to be run in order.
 */
#include "tools/sfxgen/Dsp.h"

#include <algorithm>
#include <array>

namespace sfx {

// On a mono bus `right` is empty, so its loop does nothing.
void Bus::Scale(double gain) {
    for (float& s : left) s = static_cast<float>(s * gain);
    for (float& s : right) s = static_cast<float>(s * gain);
}

void Bus::Mix(const Bus& other, double atSeconds, double gain) {
    // Truncated to a whole frame: 0.07 s at 22050 Hz is 1543.5 and starts at 1543. The time must
    // not be negative.
    size_t at = static_cast<size_t>(atSeconds * rate);
    // Grows first, so the additions below stay in range; a bus that is long enough keeps its
    // length.
    if (at + other.Frames() > Frames()) Resize(at + other.Frames());
    for (size_t i = 0; i < other.Frames(); ++i) {
        left[at + i] += static_cast<float>(other.left[i] * gain);
        // A mono source goes equally into both sides.
        if (channels == 2) right[at + i] += static_cast<float>((other.channels == 2 ? other.right[i] : other.left[i]) * gain);
    }
}

Biquad Biquad::Raw(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    // Dividing everything by a0 makes the leading feedback coefficient 1, which is why Process has
    // no term for it. a0 must not be zero.
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::LowPass(double rate, double hz, double q) {
    // The cap keeps w at 0.9 pi or less, so the sine and alpha stay positive and the filter
    // stable. At 22050 Hz it lies at 9922.5 Hz. q must be above zero.
    double w = 2 * kPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Raw((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(double rate, double hz, double q) {
    // No cap applies here, so `hz` has to stay below half the rate.
    double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Raw((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(double rate, double hz, double q) {
    double w = 2 * kPi * std::min(hz, rate * 0.45) / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    // The outer terms cancel at 0 Hz, and the gain at the centre frequency is 1 whatever q is.
    return Raw(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

namespace {

// A delay line that feeds its output back through a one-pole low-pass, so each echo comes back
// quieter and duller than the last.
class Comb {
public:
    // At least one slot, since the index is taken modulo the size.
    explicit Comb(size_t length) : buffer_(std::max<size_t>(length, 1), 0.0) {}
    double Process(double input, double feedback, double damp) {
        // Read before the slot is overwritten, which makes the delay exactly the buffer's length.
        double out = buffer_[index_];
        store_ = out * (1 - damp) + store_ * damp;
        buffer_[index_] = input + store_ * feedback;
        index_ = (index_ + 1) % buffer_.size();
        return out;
    }

private:
    std::vector<double> buffer_;
    size_t index_ = 0;
    double store_ = 0;
};

// Smears the echoes in time to make them denser, with a fixed feedback of 0.5.
class AllPass {
public:
    explicit AllPass(size_t length) : buffer_(std::max<size_t>(length, 1), 0.0) {}
    double Process(double input) {
        double out = buffer_[index_];
        buffer_[index_] = input + out * 0.5;
        index_ = (index_ + 1) % buffer_.size();
        return out - input;
    }

private:
    std::vector<double> buffer_;
    size_t index_ = 0;
};

// The classic tunings, in samples at 44.1 kHz.
constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
// Added to each delay of the right channel before scaling, so the two sides don't echo in step.
constexpr int kSpread = 23;

// One side's reverb: the combs run in parallel on the same input, and their sum passes through the
// all-passes one after another.
struct Channel {
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
    Channel(double scale, int spread) {
        for (int c : kCombs) combs.emplace_back(static_cast<size_t>((c + spread) * scale));
        for (int a : kAllPasses) allPasses.emplace_back(static_cast<size_t>((a + spread) * scale));
    }
    double Process(double input, double feedback, double damp) {
        double sum = 0;
        for (auto& c : combs) sum += c.Process(input, feedback, damp);
        for (auto& a : allPasses) sum = a.Process(sum);
        return sum;
    }
};

}  // namespace

void AddReverb(Bus& bus, const ReverbSettings& settings, double wet) {
    // Keeps the delays the same in seconds at other rates: at 22050 Hz the 1116-sample comb
    // becomes 558.
    const double scale = bus.rate / 44100.0;
    // Ranges from 0.7 to 0.98, below 1 so the tail dies away. A room of 0.45 gives 0.826.
    const double feedback = 0.7 + 0.28 * std::clamp(settings.room, 0.0, 1.0);
    const double damp = 0.4 * std::clamp(settings.damping, 0.0, 1.0);
    const size_t predelay = static_cast<size_t>(settings.predelay * bus.rate);
    Channel left(scale, 0), right(scale, kSpread);
    const size_t frames = bus.Frames();
    // The wet signal is collected apart, because adding it to the bus at once would feed it back
    // into the input `predelay` frames later.
    std::vector<float> outL(frames), outR(frames);
    for (size_t i = 0; i < frames; ++i) {
        double in = 0;
        if (i >= predelay) {
            size_t j = i - predelay;
            in = bus.channels == 2 ? 0.5 * (bus.left[j] + bus.right[j]) : bus.left[j];
        }
        in *= 0.03;  // the combs' gain, as in the classic design
        // Both sides get the same mono input. The bus isn't lengthened, so a tail past its end is
        // cut off.
        outL[i] = static_cast<float>(left.Process(in, feedback, damp) * wet);
        if (bus.channels == 2) outR[i] = static_cast<float>(right.Process(in, feedback, damp) * wet);
    }
    // The dry sound stays at full level, with the wet one added on top.
    for (size_t i = 0; i < frames; ++i) {
        bus.left[i] += outL[i];
        if (bus.channels == 2) bus.right[i] += outR[i];
    }
}

namespace {
void finishChannel(std::vector<float>& s, int rate, double fadeIn, double fadeOut) {
    // One-pole DC blocker at about 20 Hz.
    const double r = std::exp(-2 * kPi * 20.0 / rate);
    double x1 = 0, y1 = 0;
    for (float& v : s) {
        double y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = static_cast<float>(y);
    }
    // The fades follow the filter, which could otherwise move the ends away from zero again. In a
    // short sound they may overlap, and then they multiply.
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        // Zero on the last sample, so a fade-out longer than zero ends in silence. An empty
        // channel never reaches the subtraction.
        double tEnd = static_cast<double>(n - 1 - i) / rate;
        s[i] = static_cast<float>(s[i] * SmoothRise(t, fadeIn) * SmoothRise(tEnd, fadeOut));
    }
}
}  // namespace

void Finish(Bus& bus, double fadeIn, double fadeOut) {
    finishChannel(bus.left, bus.rate, fadeIn, fadeOut);
    if (bus.channels == 2) finishChannel(bus.right, bus.rate, fadeIn, fadeOut);
}

}  // namespace sfx
