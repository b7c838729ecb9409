#include "engine/audio/synth/Adsr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velqua::Engine::Synth {

namespace {
// ln(1000): an exponential with this rate per decay time falls 60 dB over it.
constexpr double kSixtyDb = 6.907755278982137;
// Curvature of the release: steep like a natural decay, yet it lands on zero.
constexpr double kReleaseBend = 5.0;
}  // namespace

Adsr::Adsr(const AdsrSettings& s, double hold)
    : _attack(std::max(s.attack, kMinimumRamp)),
      _decayRate(s.decay > 0.0 ? kSixtyDb / s.decay : 1e9),
      _sustain(std::clamp(s.sustain, 0.0, 1.0)),
      _release(std::max(s.release, kMinimumRamp)),
      _hold(std::max(hold, 0.0)),
      _offLevel(Gate(_hold)) {}

double Adsr::Gate(double time) const {
    if (time < _attack) {
        // Raised cosine: starts and arrives with zero slope, which keeps onsets soft.
        return 0.5 - 0.5 * std::cos(std::numbers::pi * time / _attack);
    }
    return _sustain + (1.0 - _sustain) * std::exp(-(time - _attack) * _decayRate);
}

double Adsr::At(double time) const {
    if (time < 0.0) return 0.0;
    if (time < _hold) return Gate(time);
    double x = (time - _hold) / _release;
    if (x >= 1.0) return 0.0;
    double shape = (std::exp(-kReleaseBend * x) - std::exp(-kReleaseBend)) / (1.0 - std::exp(-kReleaseBend));
    return _offLevel * shape;
}

}  // namespace Velqua::Engine::Synth
