#include "engine/audio/synth/Mastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velqua::Engine::Synth {

void Mastering::BlockDc(AudioBuffer& buffer) {
    const double r = 1.0 - 2.0 * std::numbers::pi * 15.0 / buffer.SampleRate();
    for (int c = 0; c < buffer.Channels(); ++c) {
        double previousIn = 0.0, previousOut = 0.0;
        for (size_t i = 0; i < buffer.Frames(); ++i) {
            double x = buffer.At(i, c);
            double y = x - previousIn + r * previousOut;
            previousIn = x;
            previousOut = y;
            buffer.At(i, c) = float(y);
        }
    }
}

void Mastering::SubtractMean(AudioBuffer& buffer) {
    for (int c = 0; c < buffer.Channels(); ++c) {
        const float mean = float(buffer.Mean(c));
        for (size_t i = 0; i < buffer.Frames(); ++i) buffer.At(i, c) -= mean;
    }
}

void Mastering::FadeEdges(AudioBuffer& buffer, double fadeIn, double fadeOut) {
    const size_t frames = buffer.Frames();
    if (frames == 0) return;
    const size_t in = std::min(frames, size_t(std::lround(fadeIn * buffer.SampleRate())) + 1);
    const size_t out = std::min(frames, size_t(std::lround(fadeOut * buffer.SampleRate())) + 1);
    for (size_t i = 0; i < in; ++i) {
        double g = in < 2 ? 0.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(in - 1));
        for (int c = 0; c < buffer.Channels(); ++c) buffer.At(i, c) = float(buffer.At(i, c) * g);
    }
    for (size_t i = 0; i < out; ++i) {
        double g = out < 2 ? 0.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(out - 1));
        size_t frame = frames - 1 - i;
        for (int c = 0; c < buffer.Channels(); ++c) buffer.At(frame, c) = float(buffer.At(frame, c) * g);
    }
}

void Mastering::NormalizePeak(AudioBuffer& buffer, double peakDb) {
    const double peak = buffer.Peak();
    if (peak <= 0.0) return;
    buffer.Scale(DbToLinear(peakDb) / peak);
}

}  // namespace Velqua::Engine::Synth
