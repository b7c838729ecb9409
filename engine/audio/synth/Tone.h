// One synthesized voice: an oscillator stack (plain waves, additive partials, FM,
// detuned unison or noise), a filter chain with optional vocal formants, and an ADSR.
// Effect layers and music instruments are both described by a ToneSpec.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/synth/Adsr.h"
#include "engine/audio/synth/Curve.h"
#include "engine/audio/synth/Oscillator.h"

namespace Velqua::Engine::Synth {

struct Partial {
    double ratio;      // frequency as a multiple of the note's
    double amplitude;  // relative level
};

struct ToneSpec {
    Waveform wave = Waveform::Sine;
    Curve pitch;                    // Hz; empty means the note's own pitch
    Curve bend;                     // semitones added to the pitch
    std::vector<Partial> partials;  // sine partials instead of the single wave
    double fmRatio = 0.0;           // modulator frequency / carrier frequency; 0 = no FM
    Curve fmIndex;                  // modulation depth in radians
    int unison = 1;
    double detune = 0.0;  // cents between the outermost unison voices
    double pulseWidth = 0.5;
    double vibratoRate = 0.0;  // Hz
    Curve vibratoDepth;        // cents
    AdsrSettings envelope;
    Curve lowpass, highpass, bandpass;  // Hz
    double q = 0.707;
    Curve formants[3];           // Hz; any set formant turns the filter chain into a vowel
    double formantWidth = 90.0;  // bandwidth of the first formant, Hz; higher ones widen
    double gain = 1.0;
    double pan = 0.0;  // -1 left .. 1 right
    double reverbSend = 0.0;
    double echoSend = 0.0;
    uint32_t seed = 1;

    bool IsNoise() const { return wave == Waveform::Noise || wave == Waveform::Pink; }
};

struct NoteEvent {
    double frequency = 440.0;  // ignored when the tone has its own pitch curve
    double hold = 0.1;         // note-on to note-off, seconds
    double velocity = 1.0;
    uint32_t seed = 0;  // mixed into the tone's seed for noise and unison phases
};

class Tone {
public:
    // Renders a mono note from note-on to the end of its release, with the tone's
    // gain and the note's velocity applied (pan and sends are the mixer's business).
    static std::vector<float> Render(const ToneSpec& spec, const NoteEvent& note, int sampleRate);
};

}  // namespace Velqua::Engine::Synth
