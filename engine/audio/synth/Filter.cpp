/*
 * Set turns cutoff and q into coefficients, and Process advances two state values with them. Set
 * leaves the state alone, so the cutoff can move between samples without a restart. It must run
 * before the first Process, since the coefficients start at zero.
 */
#include "engine/audio/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velqua::Engine::Synth {

Filter::Filter(FilterMode mode) : _mode(mode) {}

void Filter::Set(double cutoff, double q, int sampleRate) {
    double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
    double g = std::tan(std::numbers::pi * fc / sampleRate);
    _k = 1.0 / std::max(q, 0.05);
    _a1 = 1.0 / (1.0 + g * (g + _k));
    _a2 = g * _a1;
    _a3 = g * _a2;
}

double Filter::Process(double x) {
    double v3 = x - _ic2;
    double v1 = _a1 * _ic1 + _a2 * v3;
    double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    switch (_mode) {
        case FilterMode::Lowpass:
            return v2;
        case FilterMode::Highpass:
            return x - _k * v1 - v2;
        case FilterMode::Bandpass:
            return _k * v1;
    }
    return v2;
}

}  // namespace Velqua::Engine::Synth
