/*
 * Measures and scales a buffer's samples and converts between linear gain and decibels. Peak and
 * Rms run over all channels together, while Mean takes one channel at a time.
 */
#include "engine/audio/synth/AudioBuffer.h"

#include <cmath>

namespace Velqua::Engine::Synth {

AudioBuffer::AudioBuffer(int channels, int sampleRate, size_t frames)
    : _channels(channels), _sampleRate(sampleRate), _samples(frames * size_t(channels), 0.0f) {}

double AudioBuffer::Peak() const {
    double peak = 0.0;
    for (float s : _samples) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

double AudioBuffer::Rms() const {
    if (_samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : _samples) sum += double(s) * s;
    return std::sqrt(sum / double(_samples.size()));
}

double AudioBuffer::Mean(int channel) const {
    size_t frames = Frames();
    if (frames == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) sum += At(i, channel);
    return sum / double(frames);
}

void AudioBuffer::Scale(double gain) {
    for (float& s : _samples) s = float(s * gain);
}

double LinearToDb(double linear) {
    // Zero and negative levels have no logarithm, so they map to a floor of -300 dB; otherwise 1.0
    // gives 0 dB and 0.5 about -6.02 dB.
    return linear <= 0.0 ? -300.0 : 20.0 * std::log10(linear);
}

double DbToLinear(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace Velqua::Engine::Synth
