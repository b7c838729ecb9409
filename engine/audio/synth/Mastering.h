// The last steps before a clip is written: removing DC, fading the edges of one-shot
// effects to exact silence, and setting the level so the loudest sample sits at the
// target peak without any clipping.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"

namespace Velqua::Engine::Synth {

class Mastering {
public:
    // A gentle high-pass (about 15 Hz) for one-shot clips.
    static void BlockDc(AudioBuffer& buffer);
    // For loops: a constant offset can be taken out without touching the seam.
    static void SubtractMean(AudioBuffer& buffer);
    // Raised-cosine fades, so the first and last samples are exactly zero.
    static void FadeEdges(AudioBuffer& buffer, double fadeIn, double fadeOut);
    // Scales so the peak lands on `peakDb` dBFS; silence stays silence. The target is
    // met after 16-bit rounding too, since the scaled peak stays below full scale.
    static void NormalizePeak(AudioBuffer& buffer, double peakDb);
    // Brings a loop to about `rmsDb` while keeping every sample under `peakDb`: the
    // loop is raised, then the few peaks that would pass the ceiling are turned down by
    // a smooth look-ahead gain. The gain wraps round the loop like the audio does, so
    // the seam stays clean.
    static void LimitLoop(AudioBuffer& buffer, double rmsDb, double peakDb);

    // Look-ahead and release of LimitLoop, seconds.
    static constexpr double kLimiterLookahead = 0.004;
    static constexpr double kLimiterRelease = 0.15;
};

}  // namespace Velqua::Engine::Synth
