// A resonant state-variable filter (topology-preserving form) that stays stable while
// its cutoff moves, which the sweeps of whooshes and voice formants rely on.
#pragma once

namespace Velqua::Engine::Synth {

enum class FilterMode { Lowpass, Highpass, Bandpass };

class Filter {
public:
    explicit Filter(FilterMode mode = FilterMode::Lowpass);

    // Cutoff is clamped to 10 Hz .. 0.45 × sample rate; q > 0.
    void Set(double cutoff, double q, int sampleRate);
    // The bandpass output is scaled to unity gain at its centre frequency.
    double Process(double x);

private:
    FilterMode _mode;
    double _k = 1.0;
    double _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
    double _ic1 = 0.0, _ic2 = 0.0;
};

}  // namespace Velqua::Engine::Synth
