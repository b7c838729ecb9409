#include "engine/audio/synth/Mastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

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

namespace {

// Scales by `makeup`, then turns down whatever passes the ceiling.
void LimitOnce(AudioBuffer& buffer, double makeup, double peakDb) {
    buffer.Scale(makeup);
    const size_t frames = buffer.Frames();
    const double ceiling = DbToLinear(peakDb);
    const int channels = buffer.Channels();
    std::vector<double> need(frames, 1.0);
    for (size_t i = 0; i < frames; ++i) {
        double level = 0.0;
        for (int c = 0; c < channels; ++c) level = std::max(level, double(std::fabs(buffer.At(i, c))));
        if (level > ceiling) need[i] = ceiling / level;
    }
    const size_t w =
        std::min(frames / 2, std::max<size_t>(1, size_t(Mastering::kLimiterLookahead * buffer.SampleRate())));
    auto wrap = [frames](long i) { return size_t(((i % long(frames)) + long(frames)) % long(frames)); };

    // Lowest need within w frames either side (a sliding minimum with a deque).
    std::vector<double> low(frames, 1.0);
    {
        std::vector<long> queue;
        size_t head = 0;
        for (long i = -long(w); i < long(frames + w); ++i) {
            double v = need[wrap(i)];
            while (queue.size() > head && need[wrap(queue.back())] >= v) queue.pop_back();
            queue.push_back(i);
            long centre = i - long(w);
            if (centre < 0) continue;
            while (queue[head] < centre - long(w)) ++head;
            low[size_t(centre)] = need[wrap(queue[head])];
        }
    }
    // Slow recovery after each dip; twice round the loop so the start sees the end.
    const double recover = 1.0 - std::exp(-1.0 / (Mastering::kLimiterRelease * buffer.SampleRate()));
    double held = low[frames - 1];
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            held = std::min(low[i], held + (1.0 - held) * recover);
            low[i] = held;
        }
    }
    // Averaging over the trailing w frames keeps the gain smooth; every value averaged
    // is at most the need of frame i, so the average is too.
    std::vector<double> gain(frames);
    double sum = 0.0;
    for (size_t k = 0; k <= w; ++k) sum += low[wrap(-long(k))];
    for (size_t i = 0; i < frames; ++i) {
        if (i > 0) sum += low[i] - low[wrap(long(i) - long(w) - 1)];
        gain[i] = sum / double(w + 1);
    }
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer.At(i, c) = float(buffer.At(i, c) * gain[i]);
    // Rounding in the averaging can leave a hair over the ceiling.
    if (buffer.Peak() > ceiling) Mastering::NormalizePeak(buffer, peakDb);
}

}  // namespace

void Mastering::LimitLoop(AudioBuffer& buffer, double rmsDb, double peakDb) {
    const double rms = buffer.Rms();
    if (buffer.Frames() == 0 || rms <= 0.0) return;
    // Limiting takes some loudness away with the peaks; a few rounds of adjusting the
    // make-up gain land on the target unless the ceiling makes it unreachable.
    const double target = DbToLinear(rmsDb);
    double makeup = target / rms;
    AudioBuffer limited;
    for (int round = 0; round < 6; ++round) {
        limited = buffer;
        LimitOnce(limited, makeup, peakDb);
        double reached = limited.Rms();
        if (reached <= 0.0 || std::fabs(LinearToDb(reached / target)) < 0.05) break;
        makeup *= target / reached;
    }
    buffer = std::move(limited);
}

}  // namespace Velqua::Engine::Synth
