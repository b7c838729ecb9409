// A soft stereo echo: repeats bounce between left and right and lose a little treble
// each time round, like a tape delay, so they melt into the background.
#pragma once

#include <cstddef>
#include <vector>

namespace Velqua::Engine::Synth {

struct EchoSettings {
    double time = 0.3;       // seconds between repeats
    double feedback = 0.35;  // level kept per repeat, 0..0.95
    double tone = 4000.0;    // lowpass cutoff in the feedback path, Hz
};

class Echo {
public:
    Echo(const EchoSettings& settings, int sampleRate);

    // One frame in, one frame of repeats only (no dry signal) out.
    void Process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    std::vector<float> _line[2];
    size_t _at = 0;
    float _feedback;
    float _toneCoefficient;
    float _toneState[2] = {0.0f, 0.0f};
};

}  // namespace Velqua::Engine::Synth
