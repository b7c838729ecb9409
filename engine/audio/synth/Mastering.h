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
};

}  // namespace Velqua::Engine::Synth
