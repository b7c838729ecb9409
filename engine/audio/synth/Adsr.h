// The loudness shape of one note: a smooth rise, an exponential fall towards the
// sustain level while the note is held, and a release that reaches silence exactly,
// so no note ever ends on a step.
#pragma once

namespace Velqua::Engine::Synth {

struct AdsrSettings {
    double attack = 0.005;  // seconds to full level
    double decay = 0.3;     // seconds for the fall towards sustain to cover 60 dB
    double sustain = 1.0;   // level held after the decay, 0..1
    double release = 0.1;   // seconds from note-off to silence
};

class Adsr {
public:
    // `hold` is the time from note-on to note-off.
    Adsr(const AdsrSettings& settings, double hold);

    double At(double time) const;
    // Note-on to the end of the release.
    double Length() const { return _hold + _release; }

    // Shortest attack and release used, whatever is asked: anything faster clicks.
    static constexpr double kMinimumRamp = 0.0005;

private:
    double Gate(double time) const;

    double _attack;
    double _decayRate;
    double _sustain;
    double _release;
    double _hold;
    double _offLevel;
};

}  // namespace Velqua::Engine::Synth
