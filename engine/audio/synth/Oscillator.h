// A phase-accumulating oscillator for the basic waveforms. Saw and square are
// band-limited with polyBLEP corrections so high notes do not alias into hiss.
#pragma once

namespace Velqua::Engine::Synth {

enum class Waveform { Sine, Triangle, Saw, Square, Noise, Pink };

class Oscillator {
public:
    explicit Oscillator(Waveform wave = Waveform::Sine, double startPhase = 0.0, double pulseWidth = 0.5);

    // Advances by one sample at `frequency` and returns the sample. `phaseOffset`
    // (in cycles) is phase modulation, which is how FM is done here.
    double Next(double frequency, int sampleRate, double phaseOffset = 0.0);

private:
    Waveform _wave;
    double _phase;
    double _pulseWidth;
};

}  // namespace Velqua::Engine::Synth
