// Measurements the sound tests take on rendered audio: the strength of one frequency,
// the average spectrum's flatness (tones versus noise) and sample-to-sample jumps.
#pragma once

#include <cstddef>
#include <vector>

namespace Velqua::Test {

class SignalProbe {
public:
    // Power of `frequency` in samples [begin, end) (Goertzel), normalised by length.
    static double PowerAt(const std::vector<float>& samples, double frequency, int sampleRate,
                          size_t begin = 0, size_t end = 0);
    // Geometric over arithmetic mean of the averaged power spectrum between 50 Hz and
    // 10 kHz: about 0.5 and up for white noise, far lower for pitched music.
    static double SpectralFlatness(const std::vector<float>& samples, int sampleRate);
    // How much larger the jump from the last frame to the first is than the largest
    // sample-to-sample step within `window` frames either side of that seam; a loop
    // that joins cleanly stays near or below 1, a click shows as many times that.
    static double SeamRatio(const std::vector<float>& interleaved, int channels, size_t window = 64);
    // The channel's samples out of an interleaved block.
    static std::vector<float> Channel(const std::vector<float>& interleaved, int channels, int channel);
};

}  // namespace Velqua::Test
