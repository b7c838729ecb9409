/*
 * Checks the synthesizer from its small parts up to whole notes. Pitch, Curve, Adsr and Filter are
 * compared with values worked out by hand, then Tone::Render is given a ToneSpec and a NoteEvent
 * and its samples are measured. The spectrum checks go through SignalProbe, which reads the power
 * at one frequency, and they compare levels in decibels instead of exact samples. Since those
 * checks are only as good as the probe, the last test tries its flatness measure on noise and on a
 * chord.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/synth/Adsr.h"
#include "engine/audio/synth/AudioBuffer.h"
#include "engine/audio/synth/Curve.h"
#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Pitch.h"
#include "engine/audio/synth/Tone.h"
#include "tests/sound/SignalProbe.h"

using namespace Velqua::Engine::Synth;
using Velqua::Test::SignalProbe;

TEST(Pitch, NamesMapToEqualTemperament) {
    struct Case {
        const char* name;
        double hz;
    };
    // Each semitone multiplies the frequency by the twelfth root of two: C4 at 261.6256 Hz gives
    // C#4 at 277.1826 Hz, the same as Db4. The octave number belongs to the letter before the
    // accidental is applied, so Cb4 is one semitone below C4 and equals B3.
    const Case cases[] = {{"A4", 440.0},     {"A0", 27.5},      {"C4", 261.6256},
                          {"C#4", 277.1826}, {"Db4", 277.1826}, {"Bb2", 116.5409},
                          {"B3", 246.9417},  {"Cb4", 246.9417}, {"G9", 12543.85}};
    for (const Case& c : cases) {
        auto hz = Pitch::FromName(c.name);
        ASSERT_TRUE(hz.has_value()) << c.name;
        EXPECT_NEAR(*hz, c.hz, 0.01) << c.name;
    }
    // A name needs a capital letter from A to G, at most one accidental and then an octave. C10
    // has that shape but lies above G9, the highest name tried here.
    for (const char* bad : {"", "A", "H4", "a4", "C10", "C#", "C##4", "4C", "x"})
        EXPECT_FALSE(Pitch::FromName(bad).has_value()) << bad;
}

TEST(Curve, InterpolatesLinearlyOrInEvenIntervalsAndHoldsAtTheEnds) {
    Curve linear({{0.0, 100.0}, {1.0, 300.0}}, false);
    // The flag selects interpolation by ratio. From 220 to 880 Hz is a factor of 4, so a quarter
    // of the way is 220 times the fourth root of 4, about 311 Hz, where a straight line would give
    // 385 Hz.
    Curve glide({{0.0, 220.0}, {1.0, 880.0}}, true);
    EXPECT_DOUBLE_EQ(linear.At(-1.0), 100.0);
    EXPECT_DOUBLE_EQ(linear.At(0.5), 200.0);
    EXPECT_DOUBLE_EQ(linear.At(5.0), 300.0);
    // Halfway through a two-octave glide is one octave up, not the average of the hertz.
    EXPECT_NEAR(glide.At(0.5), 440.0, 1e-9);
    EXPECT_NEAR(glide.At(0.25), 220.0 * std::sqrt(2.0), 1e-9);
    // The first point is not at time zero, so times before 0.2 s must hold its value of 5. At 0.3
    // s, halfway between the points, the value is halfway from 5 to 1.
    Curve late({{0.2, 5.0}, {0.4, 1.0}}, false);
    EXPECT_DOUBLE_EQ(late.At(0.0), 5.0);
    EXPECT_DOUBLE_EQ(late.At(0.3), 3.0);
}

TEST(Adsr, RisesSmoothlyHoldsSustainAndReleasesToExactSilence) {
    AdsrSettings s;
    s.attack = 0.01;
    s.decay = 0.1;
    s.sustain = 0.5;
    s.release = 0.2;
    // The second argument is how long the note is held. The release comes after it, so the whole
    // envelope lasts 0.5 + 0.2 = 0.7 s.
    Adsr env(s, 0.5);
    EXPECT_DOUBLE_EQ(env.At(0.0), 0.0);
    EXPECT_NEAR(env.At(0.01), 1.0, 1e-6);
    // A straight attack would already be at 0.1 after a tenth of its 0.01 s, so this bound
    // requires a curved start.
    EXPECT_LT(env.At(0.001), 0.05);                      // a soft start, not a jump
    // The attack ends at 0.01 s and the decay 0.1 s later. By then a thousandth of the drop from 1
    // to 0.5 is left, which gives 0.5005.
    EXPECT_NEAR(env.At(0.11), 0.5 + 0.5 * 0.001, 1e-6);  // decay time covers 60 dB
    EXPECT_NEAR(env.At(0.49), 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(env.Length(), 0.7);
    EXPECT_LT(env.At(0.69), 0.01);
    EXPECT_NEAR(env.At(0.7), 0.0, 1e-12);
    // Monotonic release: no bump after note-off.
    for (double t = 0.5; t < 0.7; t += 0.01) EXPECT_GE(env.At(t), env.At(t + 0.01)) << t;

    // A note released during its attack falls from where it was.
    Adsr shortNote(s, 0.005);
    EXPECT_LT(shortNote.At(0.006), shortNote.At(0.005) + 1e-12);
    EXPECT_NEAR(shortNote.At(0.205), 0.0, 1e-12);
}

TEST(Filter, LowpassHighpassAndBandpassShapeTheSpectrum) {
    // Makes a new filter for each measurement, so no state carries over, and feeds it half a
    // second of a unit sine. The result is the gain in decibels at that frequency, 0 meaning
    // unchanged.
    auto response = [](FilterMode mode, double cutoff, double hz) {
        Filter f(mode);
        f.Set(cutoff, 0.707, kSampleRate);
        std::vector<float> out;
        for (int i = 0; i < kSampleRate / 2; ++i)
            out.push_back(float(f.Process(std::sin(2 * std::numbers::pi * hz * i / kSampleRate))));
        // Skip the settling time; a unit sine has power 0.25 by this measure.
        return 10.0 * std::log10(SignalProbe::PowerAt(out, hz, kSampleRate, 4410) / 0.25);
    };
    EXPECT_GT(response(FilterMode::Lowpass, 1000, 100), -0.5);
    // 8000 Hz is three octaves above the cutoff. A one-pole slope of 6 dB per octave would reach
    // only about -18 dB, so this bound requires a steeper filter.
    EXPECT_LT(response(FilterMode::Lowpass, 1000, 8000), -30.0);
    EXPECT_LT(response(FilterMode::Highpass, 1000, 100), -30.0);
    EXPECT_GT(response(FilterMode::Highpass, 1000, 8000), -0.5);
    EXPECT_NEAR(response(FilterMode::Bandpass, 1000, 1000), 0.0, 0.5);
    EXPECT_LT(response(FilterMode::Bandpass, 1000, 8000), -12.0);
}

namespace {

std::vector<float> RenderNote(const ToneSpec& spec, double hz, double hold = 0.5) {
    NoteEvent note;
    note.frequency = hz;
    note.hold = hold;
    return Tone::Render(spec, note, kSampleRate);
}

double Db(const std::vector<float>& v, double hz) {
    // The tiny addend keeps the logarithm finite when the power is zero. The tests use differences
    // between two levels, so the overall scale cancels out.
    return 10.0 * std::log10(SignalProbe::PowerAt(v, hz, kSampleRate) + 1e-30);
}

}  // namespace

TEST(Tone, WaveformsSoundAtTheNotePitchWithTheirOwnHarmonics) {
    ToneSpec sine;
    auto s = RenderNote(sine, 440.0);
    EXPECT_GT(Db(s, 440.0) - Db(s, 880.0), 40.0);
    EXPECT_GT(Db(s, 440.0) - Db(s, 220.0), 40.0);

    ToneSpec saw;
    saw.wave = Waveform::Saw;
    auto w = RenderNote(saw, 440.0);
    // A saw's second harmonic is half the fundamental's amplitude: 6 dB down.
    EXPECT_NEAR(Db(w, 440.0) - Db(w, 880.0), 6.0, 1.0);

    ToneSpec square;
    square.wave = Waveform::Square;
    auto q = RenderNote(square, 440.0);
    EXPECT_GT(Db(q, 440.0) - Db(q, 880.0), 30.0);  // odd harmonics only
    // The third harmonic of a square wave has a third of the fundamental's amplitude, and 20
    // log10(3) is about 9.5 dB.
    EXPECT_NEAR(Db(q, 440.0) - Db(q, 1320.0), 9.5, 1.0);

    // FM at ratio 2 adds sidebands at carrier ± modulator.
    ToneSpec fm;
    // With a 440 Hz carrier the modulator runs at 880 Hz, so the upper sideband falls at 1320 Hz,
    // where the plain sine has next to nothing.
    fm.fmRatio = 2.0;
    fm.fmIndex = Curve::Constant(1.5);
    auto f = RenderNote(fm, 440.0);
    EXPECT_GT(Db(f, 1320.0), Db(s, 1320.0) + 30.0);

    // An own pitch curve overrides the note; bend shifts it by semitones.
    ToneSpec bent;
    bent.pitch = Curve::Constant(440.0);
    // Twelve semitones double the curve's 440 Hz to 880 Hz; the note's own 100 Hz must play no
    // part.
    bent.bend = Curve::Constant(12.0);
    auto b = RenderNote(bent, 100.0);
    EXPECT_GT(Db(b, 880.0) - Db(b, 440.0), 40.0);
}

TEST(Tone, NoteLengthFollowsTheEnvelopeAndStartsAndEndsInSilence) {
    ToneSpec spec;
    spec.envelope.attack = 0.01;
    spec.envelope.release = 0.1;
    auto v = RenderNote(spec, 1000.0, 0.25);
    // The 0.25 s hold and the 0.1 s release add up to 0.35 s; one frame of rounding is allowed.
    EXPECT_NEAR(double(v.size()), 0.35 * kSampleRate, 1.0);
    EXPECT_EQ(v.front(), 0.0f);
    EXPECT_LT(std::fabs(v.back()), 1e-3);
    float peak = 0.0f;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 1.0, 0.01);
}

TEST(Tone, NoiseIsSeededAndReproducible) {
    ToneSpec spec;
    spec.wave = Waveform::Noise;
    NoteEvent note;
    note.hold = 0.1;
    auto a = Tone::Render(spec, note, kSampleRate);
    auto b = Tone::Render(spec, note, kSampleRate);
    note.seed = 1;
    auto c = Tone::Render(spec, note, kSampleRate);
    // Both renders use the same default seed and must match sample for sample, while changing only
    // the seed must change the noise.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SignalProbe, SpectralFlatnessTellsNoiseFromTones) {
    // The packaged-clip tests lean on this measure, so check it on known signals.
    ToneSpec noise;
    noise.wave = Waveform::Noise;
    ToneSpec chord;
    chord.partials = {{1.0, 1.0}, {1.25, 0.7}, {1.5, 0.5}, {2.0, 0.3}};
    // Flatness compares the geometric with the arithmetic mean of the spectrum: noise spreads its
    // power widely and scores high, while a chord keeps it in a few narrow lines and scores near
    // zero.
    EXPECT_GT(SignalProbe::SpectralFlatness(RenderNote(noise, 0.0, 1.0), kSampleRate), 0.4);
    EXPECT_LT(SignalProbe::SpectralFlatness(RenderNote(chord, 262.0, 1.0), kSampleRate), 0.05);
}
