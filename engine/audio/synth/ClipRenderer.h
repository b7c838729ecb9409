// Turns a parsed recipe into finished audio. Effects are rendered as one-shots with
// faded edges; music is rendered as an exact number of bars in which every note tail,
// echo and reverb that runs past the end is wrapped onto the start, so the clip loops
// without a seam.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"
#include "engine/audio/synth/Recipe.h"

namespace Velqua::Engine::Synth {

class ClipRenderer {
public:
    static AudioBuffer Render(const Recipe& recipe, int sampleRate = kSampleRate);

    // Edge fades of one-shot effects, seconds.
    static constexpr double kFadeIn = 0.002;
    static constexpr double kFadeOut = 0.012;
};

}  // namespace Velqua::Engine::Synth
