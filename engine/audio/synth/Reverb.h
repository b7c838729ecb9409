// A small stereo room (Schroeder–Moorer style: parallel damped combs into allpass
// diffusers, the right channel slightly detuned from the left). Gives the soft,
// spacious tail the music and the bell-like effects sit in.
#pragma once

#include <cstddef>
#include <vector>

namespace Velqua::Engine::Synth {

struct ReverbSettings {
    double room = 0.6;   // 0..1, longer tail as it grows
    double damp = 0.5;   // 0..1, darker tail as it grows
    double width = 1.0;  // 0 mono .. 1 full stereo
    double wet = 1.0;    // level of the returned tail
};

class Reverb {
public:
    Reverb(const ReverbSettings& settings, int sampleRate);

    // One frame in, one frame of pure tail (no dry signal) out.
    void Process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        size_t at = 0;
    };
    static float RunComb(Comb& c, float in, float feedback, float damp);
    static float RunAllpass(Allpass& a, float in);

    std::vector<Comb> _combs[2];
    std::vector<Allpass> _allpasses[2];
    float _feedback;
    float _damp;
    float _wet1;
    float _wet2;
};

}  // namespace Velqua::Engine::Synth
