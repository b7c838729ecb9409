#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/synth/ClipRenderer.h"
#include "engine/audio/synth/Pitch.h"
#include "engine/audio/synth/RecipeParser.h"
#include "tests/sound/SignalProbe.h"

using namespace Velqua::Engine::Synth;
using Velqua::Test::SignalProbe;

namespace {

AudioBuffer Render(const std::string& text) {
    return ClipRenderer::Render(RecipeParser::Parse(text, "test.sound", "test"));
}

double RmsOf(const AudioBuffer& b, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        for (int c = 0; c < b.Channels(); ++c) sum += double(b.At(i, c)) * b.At(i, c);
    return std::sqrt(sum / double((end - begin) * size_t(b.Channels())));
}

}  // namespace

TEST(ClipRenderer, EffectsHitTheirPeakAndStartAndEndInSilence) {
    // A loud low tone that is still sounding when the clip ends, with a DC-heavy thump:
    // the mastering must still fade to zero and leave no offset.
    AudioBuffer clip = Render(
        "effect length=0.3 peak=-3\n"
        "reverb room=0.5\n"
        "layer wave=square pitch=110 pulse=0.2 attack=0 sustain=1 hold=1 reverb=0.5\n"
        "layer wave=sine pitch=60>40@0.05 attack=0 decay=0.05 sustain=0 at=0.1\n");
    ASSERT_EQ(clip.Channels(), 1);
    ASSERT_EQ(clip.SampleRate(), kSampleRate);
    EXPECT_EQ(clip.Frames(), size_t(0.3 * kSampleRate));
    EXPECT_NEAR(LinearToDb(clip.Peak()), -3.0, 0.01);
    EXPECT_EQ(clip.At(0, 0), 0.0f);
    EXPECT_EQ(clip.At(clip.Frames() - 1, 0), 0.0f);
    EXPECT_LT(std::fabs(clip.Mean(0)), 0.01);
}

TEST(ClipRenderer, EffectLayersPlayTheirNotesOneStepApart) {
    AudioBuffer clip = Render(
        "effect length=0.6\n"
        "layer wave=sine notes=C5,G5 step=0.3 attack=0.005 decay=0.2 sustain=1 hold=0.2 release=0.05\n");
    const auto& s = clip.Samples();
    const size_t half = clip.Frames() / 2;
    double c5 = Pitch::FromName("C5").value(), g5 = Pitch::FromName("G5").value();
    EXPECT_GT(SignalProbe::PowerAt(s, c5, kSampleRate, 0, half),
              100 * SignalProbe::PowerAt(s, g5, kSampleRate, 0, half));
    EXPECT_GT(SignalProbe::PowerAt(s, g5, kSampleRate, half, s.size()),
              100 * SignalProbe::PowerAt(s, c5, kSampleRate, half, s.size()));
}

TEST(ClipRenderer, MusicWrapsTailsOntoTheStartSoTheLoopIsSeamless) {
    // Only the last bar plays, a note with a long release plus echo and reverb; the
    // first bar is silent in the score, so any sound there came round the loop.
    AudioBuffer loop = Render(
        "music tempo=120 bars=2\n"
        "reverb room=0.5\n"
        "echo beats=0.5 feedback=0.5\n"
        "instrument pad wave=triangle attack=0.05 sustain=0.8 release=0.8\n"
        "track lead instrument=pad grid=4 reverb=0.5 echo=0.5\n"
        "| . . . . | . . A4 - |\n");
    ASSERT_EQ(loop.Channels(), 2);
    ASSERT_EQ(loop.Frames(), size_t(4.0 * kSampleRate));
    const size_t tenth = kSampleRate / 10;
    EXPECT_GT(LinearToDb(RmsOf(loop, 0, tenth)), -40.0);                              // the tail, wrapped
    EXPECT_LT(RmsOf(loop, kSampleRate, kSampleRate + tenth), RmsOf(loop, 0, tenth));  // and dying away
    EXPECT_LT(LinearToDb(RmsOf(loop, size_t(1.8 * kSampleRate), 2 * kSampleRate)), -40.0);
    EXPECT_NEAR(LinearToDb(loop.Peak()), -1.0, 0.01);

    // The jump from the last frame back to the first is an ordinary step, not a click.
    EXPECT_GT(std::fabs(loop.At(0, 0)), 1e-3);  // the tail really crosses the seam
    EXPECT_LT(SignalProbe::SeamRatio(loop.Samples(), loop.Channels()), 1.5);
}

TEST(ClipRenderer, MusicStepsLandOnTheGridAndHoldsLengthenNotes) {
    // 120 bpm, 4 beats, grid 4: one step is half a second.
    AudioBuffer loop = Render(
        "music tempo=120 bars=1 channels=1\n"
        "instrument tick wave=sine pitch=1000 attack=0.001 decay=0.05 sustain=0 release=0.01\n"
        "instrument tone wave=sine attack=0.005 sustain=1 release=0.01\n"
        "track t instrument=tick grid=4\n"
        "| . x . . |\n"
        "track n instrument=tone grid=4\n"
        "| . . A4 - |\n");
    ASSERT_EQ(loop.Channels(), 1);
    const auto& s = loop.Samples();
    size_t onset = kSampleRate / 10;  // past the wrapped release of the A4
    while (onset < s.size() && std::fabs(s[onset]) < 0.01f) ++onset;
    EXPECT_NEAR(double(onset), 0.5 * kSampleRate, 0.005 * kSampleRate);
    // The A4 sounds through steps 3 and 4 (1.0 s to 2.0 s) and is gone before step 1.
    EXPECT_GT(
        SignalProbe::PowerAt(s, 440.0, kSampleRate, size_t(1.05 * kSampleRate), size_t(1.95 * kSampleRate)),
        1e-3);
    EXPECT_LT(
        SignalProbe::PowerAt(s, 440.0, kSampleRate, size_t(0.05 * kSampleRate), size_t(0.45 * kSampleRate)),
        1e-6);
}

TEST(ClipRenderer, RenderingIsDeterministic) {
    const std::string text =
        "music tempo=100 bars=1\n"
        "reverb\n"
        "instrument hat wave=noise highpass=5000 decay=0.05 sustain=0\n"
        "instrument pad wave=saw unison=3 detune=20 lowpass=900\n"
        "track h instrument=hat grid=8 reverb=0.3\n"
        "| x x x x x x x x |\n"
        "track p instrument=pad grid=1\n"
        "| C3+G3 |\n";
    EXPECT_EQ(Render(text).Samples(), Render(text).Samples());
}
