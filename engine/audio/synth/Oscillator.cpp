/*
 * Produces one sample per call from a phase kept in cycles, and PolyBlep rounds off the jumps of
 * saw and square. A phase offset shifts only the sample being read, not the phase carried to the
 * next call.
 */
#include "engine/audio/synth/Oscillator.h"

#include <cmath>
#include <numbers>

namespace Velqua::Engine::Synth {

namespace {

// Residual that smooths a unit step at phase 0 over one sample on either side.
double PolyBlep(double t, double dt) {
    // A frequency of zero has no step to smooth and would divide by zero below.
    if (dt <= 0.0) return 0.0;
    // With dt 0.01, phase 0.005 gives -0.25 and phase 0.995 gives 0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) {
    // Floor also brings negative phases into range: -0.25 becomes 0.75.
    return phase - std::floor(phase);
}

}  // namespace

Oscillator::Oscillator(Waveform wave, double startPhase, double pulseWidth)
    : _wave(wave), _phase(Wrap(startPhase)), _pulseWidth(pulseWidth) {}

double Oscillator::Next(double frequency, int sampleRate, double phaseOffset) {
    // The smoothing width must be positive even when a negative frequency runs the phase
    // backwards.
    const double dt = std::fabs(frequency) / sampleRate;
    const double p = phaseOffset == 0.0 ? _phase : Wrap(_phase + phaseOffset);
    double out = 0.0;
    switch (_wave) {
        case Waveform::Sine:
        case Waveform::Noise:
        case Waveform::Pink:
            out = std::sin(2.0 * std::numbers::pi * p);
            break;
        case Waveform::Triangle:
            out = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
            break;
        case Waveform::Saw:
            out = 2.0 * p - 1.0 - PolyBlep(p, dt);
            break;
        case Waveform::Square:
            out =
                (p < _pulseWidth ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(Wrap(p - _pulseWidth + 1.0), dt);
            // Keeps a narrow pulse centred on zero instead of carrying a DC offset.
            out -= 2.0 * _pulseWidth - 1.0;
            break;
    }
    _phase = Wrap(_phase + frequency / sampleRate);
    return out;
}

}  // namespace Velqua::Engine::Synth
