// Seeded noise: the same seed always gives the same samples, so a rebuilt clip is
// identical to the last one. White noise, and pink noise for softer, warmer hiss.
#pragma once

#include <cstdint>

namespace Velqua::Engine::Synth {

class Noise {
public:
    explicit Noise(uint32_t seed);

    // Uniform in [-1, 1).
    double White();
    // About -3 dB per octave, roughly within [-1, 1].
    double Pink();

private:
    uint32_t _state;
    double _b[7] = {};
};

}  // namespace Velqua::Engine::Synth
