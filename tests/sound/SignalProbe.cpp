/*
 * Measures rendered audio with plain arithmetic on sample vectors, keeping no state between calls.
 * Two of the measurements work on frequencies: one follows a single frequency through a range, the
 * other averages the spectra of consecutive blocks. The other two work on interleaved frames,
 * comparing the steps around a loop's seam or pulling out one channel so that it can be given to
 * the first two.
 */
#include "tests/sound/SignalProbe.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Velqua::Test {

double SignalProbe::PowerAt(const std::vector<float>& samples, double frequency, int sampleRate, size_t begin,
                            size_t end) {
    // An end of 0 stands for the whole block, and an end past the last sample is cut back to it.
    if (end == 0 || end > samples.size()) end = samples.size();
    if (begin >= end) return 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = begin; i < end; ++i) {
        // The recurrence resonates at the wanted frequency, so one pass with two stored values
        // replaces a full transform.
        double s = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    double n = double(end - begin);
    // Dividing by the squared length makes ranges of different length comparable: a sine of
    // amplitude 0.5 over whole cycles gives 0.5² / 4 = 0.0625.
    return power / (n * n);
}

double SignalProbe::SpectralFlatness(const std::vector<float>& samples, int sampleRate) {
    constexpr size_t kSize = 4096;
    std::vector<double> average(kSize / 2, 0.0);
    size_t frames = 0;
    // Blocks do not overlap, and a tail shorter than 4096 samples is ignored.
    for (size_t start = 0; start + kSize <= samples.size(); start += kSize) {
        std::vector<std::complex<double>> a(kSize);
        for (size_t i = 0; i < kSize; ++i) {
            // The Hann window fades each block at both ends; otherwise its cut edges would spread
            // a pure tone over many bins and make it look noisier.
            double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / kSize);
            a[i] = samples[start + i] * hann;
        }
        // Iterative radix-2 FFT.
        for (size_t i = 1, j = 0; i < kSize; ++i) {
            size_t bit = kSize >> 1;
            // Counts j upwards with its bits reversed, carrying from the top bit down: i = 1, 2, 3
            // give j = 2048, 1024, 3072. The passes below need their input in that order.
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Swapping only when i is the smaller exchanges each pair once; doing it for both
            // would undo it.
            if (i < j) std::swap(a[i], a[j]);
        }
        // Each pass joins neighbouring transforms of half the length into one of len, until a
        // single one covers the block.
        for (size_t len = 2; len <= kSize; len <<= 1) {
            std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
            for (size_t i = 0; i < kSize; i += len) {
                std::complex<double> w(1.0);
                for (size_t k = 0; k < len / 2; ++k) {
                    std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                    w *= step;
                }
            }
        }
        for (size_t k = 0; k < kSize / 2; ++k) average[k] += std::norm(a[k]);
        ++frames;
    }
    // Input too short for one block counts as perfectly flat, so a test expecting tones fails on
    // it.
    if (frames == 0) return 1.0;
    // At 44100 Hz these are bins 4 and 928, which leaves out the constant offset in bin 0.
    size_t lo = size_t(50.0 * kSize / sampleRate), hi = size_t(10000.0 * kSize / sampleRate);
    double logSum = 0.0, sum = 0.0;
    for (size_t k = lo; k < hi; ++k) {
        // The tiny addition keeps the logarithm finite for a bin with no energy.
        double p = average[k] / double(frames) + 1e-20;
        logSum += std::log(p);
        sum += p;
    }
    double n = double(hi - lo);
    return std::exp(logSum / n) / (sum / n);
}

double SignalProbe::SeamRatio(const std::vector<float>& interleaved, int channels, size_t window) {
    const size_t frames = interleaved.size() / size_t(channels);
    // Below this length the two windows would overlap, and the result is 0; with the default
    // window that means fewer than 130 frames.
    if (frames < 2 * window + 2) return 0.0;
    auto at = [&](size_t frame, int c) { return double(interleaved[frame * size_t(channels) + size_t(c)]); };
    // The small starting value avoids dividing by zero when the audio around the seam is constant.
    double seam = 0.0, local = 1e-9;
    for (int c = 0; c < channels; ++c) {
        // Both maxima run over all channels, so a jump in one channel is weighed against the
        // largest step found in any of them.
        seam = std::max(seam, std::fabs(at(0, c) - at(frames - 1, c)));
        for (size_t i = 1; i <= window; ++i) {
            local = std::max(local, std::fabs(at(i, c) - at(i - 1, c)));
            local = std::max(local, std::fabs(at(frames - i, c) - at(frames - i - 1, c)));
        }
    }
    return seam / local;
}

std::vector<float> SignalProbe::Channel(const std::vector<float>& interleaved, int channels, int channel) {
    std::vector<float> out;
    out.reserve(interleaved.size() / size_t(channels));
    // Starts at the channel's own sample in the first frame and then moves one whole frame at a
    // time.
    for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
        out.push_back(interleaved[i]);
    return out;
}

}  // namespace Velqua::Test
