#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/synth/Mastering.h"
#include "tests/sound/SignalProbe.h"

using namespace Velqua::Engine::Synth;
using Velqua::Test::SignalProbe;

namespace {

// One second of a steady 441 Hz tone (a whole number of cycles, so it loops) with a
// loud burst `burstAt` seconds in.
AudioBuffer ToneWithBurst(double burstAt) {
    AudioBuffer b(2, kSampleRate, kSampleRate);
    const size_t burst = size_t(burstAt * kSampleRate);
    for (size_t i = 0; i < b.Frames(); ++i) {
        double x = 0.1 * std::sin(2.0 * std::numbers::pi * 441.0 * double(i) / kSampleRate);
        if (i >= burst && i < burst + 200) x *= 8.0;
        b.At(i, 0) = float(x);
        b.At(i, 1) = float(-x);
    }
    return b;
}

double GainAt(const AudioBuffer& out, const AudioBuffer& in, size_t frame) {
    // The tone's peak over one cycle around `frame`, relative to the input's.
    double o = 0.0, i = 0.0;
    for (size_t k = frame; k < frame + 100 && k < in.Frames(); ++k) {
        o = std::max(o, double(std::fabs(out.At(k, 0))));
        i = std::max(i, double(std::fabs(in.At(k, 0))));
    }
    return o / i;
}

}  // namespace

TEST(Mastering, LimitLoopRaisesTheLoopAndTucksOnlyThePeaksUnderTheCeiling) {
    const AudioBuffer in = ToneWithBurst(0.5);
    AudioBuffer out = in;
    Mastering::LimitLoop(out, -12.0, -1.0);
    EXPECT_LE(LinearToDb(out.Peak()), -1.0 + 1e-4);
    EXPECT_NEAR(LinearToDb(out.Rms()), -12.0, 0.1);
    // Well away from the burst the tone is raised by one steady gain...
    const double steady = GainAt(out, in, size_t(0.3 * kSampleRate));
    EXPECT_GT(steady, 2.0);
    EXPECT_NEAR(GainAt(out, in, size_t(0.45 * kSampleRate)), steady, 0.01 * steady);
    // ...and turned down around it.
    EXPECT_LT(GainAt(out, in, size_t(0.5 * kSampleRate)), 0.6 * steady);
    // ...recovering smoothly afterwards rather than snapping back.
    const double after = GainAt(out, in, size_t(0.7 * kSampleRate));
    EXPECT_GT(after, GainAt(out, in, size_t(0.52 * kSampleRate)));
    EXPECT_LT(after, steady);
}

TEST(Mastering, LimitLoopGainWrapsRoundTheSeam) {
    // A burst in the last frames of the loop: the gain must already be down at the
    // first frames, which follow them when the loop plays, and the seam stays smooth.
    const AudioBuffer in = ToneWithBurst(1.0 - 200.0 / kSampleRate);
    AudioBuffer out = in;
    Mastering::LimitLoop(out, -12.0, -1.0);
    EXPECT_LE(LinearToDb(out.Peak()), -1.0 + 1e-4);
    const double steady = GainAt(out, in, size_t(0.5 * kSampleRate));
    EXPECT_LT(GainAt(out, in, 0), 0.9 * steady);
    EXPECT_LT(SignalProbe::SeamRatio(out.Samples(), out.Channels()), 1.5);
}
