/*
 * Builds a stereo tail from a mono sum of the input. Each side runs the sum through its combs in
 * parallel, adds them up and passes the result through its allpasses in series; the two sides are
 * then mixed by width. The delay lines carry the tail from call to call, so Process must see
 * frames in order.
 */
#include "engine/audio/synth/Reverb.h"

#include <algorithm>

namespace Velqua::Engine::Synth {

namespace {
// Delay lengths in samples at 44.1 kHz; mutually prime-ish so the echoes never line up.
constexpr int kCombTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTunings[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
}  // namespace

// Feedback runs from 0.7 to 0.98 and stays below 1, so the tail dies away.
Reverb::Reverb(const ReverbSettings& s, int sampleRate)
    : _feedback(float(0.7 + 0.28 * std::clamp(s.room, 0.0, 1.0))),
      _damp(float(0.4 * std::clamp(s.damp, 0.0, 1.0))) {
    const double scale = double(sampleRate) / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int t : kCombTunings) {
            Comb c;
            // At 48 kHz, 1116 becomes 1214 + 1 samples. The extra one keeps the line from being
            // empty.
            c.line.assign(size_t((t + side * kStereoSpread) * scale) + 1, 0.0f);
            _combs[side].push_back(std::move(c));
        }
        for (int t : kAllpassTunings) {
            Allpass a;
            a.line.assign(size_t((t + side * kStereoSpread) * scale) + 1, 0.0f);
            _allpasses[side].push_back(std::move(a));
        }
    }
    const double width = std::clamp(s.width, 0.0, 1.0);
    // The combs sum eight lines; scale back to about the input's loudness.
    const double wet = s.wet * 3.0;
    // Width 1 gives (wet, 0), keeping the sides apart; width 0 gives equal halves, so both outputs
    // match.
    _wet1 = float(wet * (width / 2.0 + 0.5));
    _wet2 = float(wet * ((1.0 - width) / 2.0));
}

float Reverb::RunComb(Comb& c, float in, float feedback, float damp) {
    float out = c.line[c.at];
    // Smooths the value fed back, so high frequencies fade sooner.
    c.store = out * (1.0f - damp) + c.store * damp;
    c.line[c.at] = in + c.store * feedback;
    if (++c.at == c.line.size()) c.at = 0;
    return out;
}

float Reverb::RunAllpass(Allpass& a, float in) {
    float delayed = a.line[a.at];
    float out = delayed - in;
    a.line[a.at] = in + delayed * 0.5f;
    if (++a.at == a.line.size()) a.at = 0;
    return out;
}

void Reverb::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float in = (inLeft + inRight) * kInputGain;
    float side[2] = {0.0f, 0.0f};
    for (int s = 0; s < 2; ++s) {
        for (Comb& c : _combs[s]) side[s] += RunComb(c, in, _feedback, _damp);
        for (Allpass& a : _allpasses[s]) side[s] = RunAllpass(a, side[s]);
    }
    outLeft = side[0] * _wet1 + side[1] * _wet2;
    outRight = side[1] * _wet1 + side[0] * _wet2;
}

}  // namespace Velqua::Engine::Synth
