/*
 * Renders one note of a ToneSpec into a mono buffer whose length comes from the envelope. For each
 * sample it takes noise or a stack of unison voices and partials, runs it through the filters in
 * series, then through any formants in parallel, and applies envelope, velocity and gain. Pan and
 * the effect sends are not applied here.
 */
#include "engine/audio/synth/Tone.h"

#include <cmath>
#include <numbers>

#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Noise.h"

namespace Velqua::Engine::Synth {

namespace {

// Filter cutoffs follow their curves at this many samples per update: smooth enough
// for sweeps, and it keeps the tangent out of the per-sample loop.
constexpr int kControlInterval = 16;

// A filter with the curve that drives it. `cutoff` points into the ToneSpec given to Render, so a
// Stage must not outlive that call.
struct Stage {
    Filter filter;
    const Curve* cutoff;
    double q;
};

}  // namespace

std::vector<float> Tone::Render(const ToneSpec& spec, const NoteEvent& note, int sampleRate) {
    const Adsr adsr(spec.envelope, note.hold);
    const size_t frames = size_t(std::ceil(adsr.Length() * sampleRate));
    std::vector<float> out(frames, 0.0f);

    // Mixes the tone's seed with the note's, so notes of one tone can differ. The unsigned
    // arithmetic may wrap, which is well defined.
    const uint32_t seed = spec.seed * 7919u + note.seed * 104729u + 1u;
    Noise noise(seed);
    Noise phaseSource(seed ^ 0xa5a5a5a5u);

    const int unison = std::max(1, spec.unison);
    std::vector<double> detunes(unison, 1.0);
    for (int u = 0; u < unison && unison > 1; ++u) {
        // Spreads the voices evenly around the pitch: unison=3 with detune=20 gives -10, 0 and +10
        // cents. The loop skips a single voice, where unison - 1 would divide by zero.
        double cents = spec.detune * (double(u) / (unison - 1) - 0.5);
        detunes[u] = std::pow(2.0, cents / 1200.0);
    }

    // One oscillator per (unison voice, partial); the first unison voice starts at
    // phase zero so single voices begin from silence, the others from random phases
    // so a detuned stack does not swell in phase at the onset.
    const std::vector<Partial> partials =
        spec.partials.empty() ? std::vector<Partial>{{1.0, 1.0}} : spec.partials;
    double partialSum = 0.0;
    for (const Partial& p : partials) partialSum += std::fabs(p.amplitude);
    // Partials that are all at amplitude 0 would otherwise cause a division by zero below.
    if (partialSum <= 0.0) partialSum = 1.0;
    // Partials replace the chosen waveform with sines, but a noise wave is picked first in the
    // loop and ignores them.
    const Waveform wave = spec.partials.empty() ? spec.wave : Waveform::Sine;
    std::vector<Oscillator> carriers, modulators;
    for (int u = 0; u < unison; ++u) {
        for (size_t p = 0; p < partials.size(); ++p) {
            double phase = u == 0 ? 0.0 : 0.5 * (phaseSource.White() + 1.0);
            carriers.emplace_back(wave, phase, spec.pulseWidth);
        }
        // One modulator per unison voice, shared by all its partials.
        modulators.emplace_back(Waveform::Sine, 0.0);
    }

    std::vector<Stage> chain;
    if (!spec.highpass.Empty()) chain.push_back({Filter(FilterMode::Highpass), &spec.highpass, spec.q});
    if (!spec.lowpass.Empty()) chain.push_back({Filter(FilterMode::Lowpass), &spec.lowpass, spec.q});
    if (!spec.bandpass.Empty()) chain.push_back({Filter(FilterMode::Bandpass), &spec.bandpass, spec.q});
    std::vector<Stage> formants;
    static constexpr double kFormantLevels[3] = {1.0, 0.6, 0.35};
    for (int f = 0; f < 3; ++f)
        if (!spec.formants[f].Empty())
            formants.push_back({Filter(FilterMode::Bandpass), &spec.formants[f], 0.0});

    const bool fm = spec.fmRatio > 0.0 && !spec.fmIndex.Empty();
    const bool hasPitch = !spec.pitch.Empty();
    const double velocityGain = note.velocity * spec.gain;
    const double vibratoStep = 2.0 * std::numbers::pi * spec.vibratoRate / sampleRate;

    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // True at i = 0 as well, so the filters are set before they process their first sample.
        if (i % kControlInterval == 0) {
            for (Stage& s : chain) s.filter.Set(s.cutoff->At(t), s.q, sampleRate);
            for (size_t f = 0; f < formants.size(); ++f) {
                double centre = formants[f].cutoff->At(t);
                double width = spec.formantWidth * (1.0 + 0.5 * double(f));
                // Q is centre over width, so 600 Hz at a width of 100 Hz gives 6.
                formants[f].filter.Set(centre, centre / width, sampleRate);
            }
        }

        double x = 0.0;
        if (spec.wave == Waveform::Noise) {
            x = noise.White();
        } else if (spec.wave == Waveform::Pink) {
            x = noise.Pink();
        } else {
            double semitones = spec.bend.Empty() ? 0.0 : spec.bend.At(t);
            // The depth is in cents, hence the division by 100 to get semitones.
            if (spec.vibratoRate > 0.0 && !spec.vibratoDepth.Empty())
                semitones += spec.vibratoDepth.At(t) / 100.0 * std::sin(vibratoStep * double(i));
            // The tone's own pitch curve wins over the note's frequency.
            double base = hasPitch ? spec.pitch.At(t) : note.frequency;
            if (semitones != 0.0) base *= std::pow(2.0, semitones / 12.0);
            const double index = fm ? spec.fmIndex.At(t) : 0.0;
            size_t c = 0;
            for (int u = 0; u < unison; ++u) {
                const double f = base * detunes[u];
                double offset = 0.0;
                if (fm)
                    offset =
                        index * modulators[u].Next(f * spec.fmRatio, sampleRate) / (2.0 * std::numbers::pi);
                for (const Partial& p : partials) {
                    double pf = f * p.ratio;
                    // Partials above the audible band would only fold back as aliases.
                    double sample = carriers[c].Next(pf, sampleRate, offset);
                    // At 44.1 kHz the limit is 19845 Hz. The oscillator is called even when its
                    // partial is left out, and `c` must advance with it to stay matched to the
                    // partials.
                    if (pf < 0.45 * sampleRate) x += p.amplitude * sample;
                    ++c;
                }
            }
            // Keeps the level from growing with the number of voices or partials.
            x /= partialSum * unison;
        }

        for (Stage& s : chain) x = s.filter.Process(x);
        if (!formants.empty()) {
            double vowel = 0.0;
            for (size_t f = 0; f < formants.size(); ++f)
                vowel += kFormantLevels[f] * formants[f].filter.Process(x);
            x = vowel;
        }
        out[i] = float(x * adsr.At(t) * velocityGain);
    }
    return out;
}

}  // namespace Velqua::Engine::Synth
