/*
 * Renders a recipe into a mastered buffer along one of two paths. Both mix mono note voices into a
 * dry bus and two send buses, run echo and reverb over the sends back into the dry bus, and master
 * that bus. One-shots drop whatever passes the end and get faded edges; music wraps it to the
 * start and warms the effects up on the loop's end, so its edges are left unfaded. The effects
 * must run after the last voice is mixed, and mastering after the effects.
 */
#include "engine/audio/synth/ClipRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/synth/Mastering.h"

namespace Velqua::Engine::Synth {

namespace {

// Effects are warmed up on this much of the loop's end before the loop proper, which
// is far longer than any echo or reverb here takes to die away.
constexpr double kWarmUpSeconds = 12.0;

// The dry mix and the two effect sends. In a loop, anything written past the end
// wraps round to the start, which is exactly where a looping player would hear it.
class Buses {
public:
    Buses(int channels, int sampleRate, size_t frames, bool wrap)
        : dry(channels, sampleRate, frames),
          reverb(channels, sampleRate, frames),
          echo(channels, sampleRate, frames),
          _wrap(wrap) {}

    void Add(const std::vector<float>& voice, size_t start, double gain, double pan, double reverbSend,
             double echoSend) {
        const size_t frames = dry.Frames();
        if (frames == 0) return;
        double panGain[2] = {gain, gain};
        if (dry.Channels() == 2) {
            // Equal-power pan, scaled by sqrt2 so that the centre keeps the plain gain: pan 0
            // gives pi/4 and 1.0 on both sides, while pan -1 gives 1.414 on the left and 0 on the
            // right.
            double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
            panGain[0] = gain * std::cos(angle) * std::numbers::sqrt2;
            panGain[1] = gain * std::sin(angle) * std::numbers::sqrt2;
        }
        for (size_t i = 0; i < voice.size(); ++i) {
            size_t frame = start + i;
            if (frame >= frames) {
                if (!_wrap) break;
                // A modulo rather than one subtraction, because a voice may be longer than the
                // whole loop and go round more than once. With 1000 frames, a start of 990 and i =
                // 15, frame 1005 lands on 5.
                frame %= frames;
            }
            for (int c = 0; c < dry.Channels(); ++c) {
                float s = float(voice[i] * panGain[c]);
                dry.At(frame, c) += s;
                // The sends take the sample after gain and pan, so an echo or reverb follows the
                // track's level and position.
                if (reverbSend > 0.0) reverb.At(frame, c) += float(s * reverbSend);
                if (echoSend > 0.0) echo.At(frame, c) += float(s * echoSend);
            }
        }
    }

    AudioBuffer dry, reverb, echo;

private:
    bool _wrap;
};

// Runs a stereo effect over `in` and adds its output to `out` (and, if given, to
// `also`). In a loop the effect first hears the end of the loop, so its state at
// frame 0 is the state it would have when the loop comes round.
template <typename Effect>
void RunEffect(Effect& effect, const AudioBuffer& in, AudioBuffer& out, AudioBuffer* also, double alsoGain,
               bool loop) {
    const size_t frames = in.Frames();
    const int channels = in.Channels();
    auto frame = [&](size_t i, float& l, float& r) {
        float inL = in.At(i, 0), inR = channels == 2 ? in.At(i, 1) : inL;
        effect.Process(inL, inR, l, r);
    };
    if (loop) {
        // A loop shorter than the warm-up is heard through once in full. The output of this pass
        // is thrown away; only the state left in the effect matters.
        size_t warm = std::min(frames, size_t(kWarmUpSeconds * in.SampleRate()));
        float l, r;
        for (size_t i = frames - warm; i < frames; ++i) frame(i, l, r);
    }
    for (size_t i = 0; i < frames; ++i) {
        float l, r;
        frame(i, l, r);
        float outs[2] = {l, r};
        // A mono clip gets the average of both sides, so repeats on either side are kept.
        if (channels == 1) outs[0] = 0.5f * (l + r);
        for (int c = 0; c < channels; ++c) {
            out.At(i, c) += outs[c];
            if (also) also->At(i, c) += float(outs[c] * alsoGain);
        }
    }
}

void ApplyEffects(const Recipe& recipe, Buses& buses, int sampleRate, bool loop) {
    if (recipe.echo) {
        Echo echo(*recipe.echo, sampleRate);
        // Repeats go into the room as well, a little quieter than the dry sound.
        RunEffect(echo, buses.echo, buses.dry, recipe.reverb ? &buses.reverb : nullptr, 0.5, loop);
    }
    // Has to follow the echo, which adds its repeats to the reverb bus that is read here.
    if (recipe.reverb) {
        Reverb reverb(*recipe.reverb, sampleRate);
        RunEffect(reverb, buses.reverb, buses.dry, nullptr, 0.0, loop);
    }
}

size_t ToFrames(double seconds, int sampleRate) {
    return size_t(std::llround(seconds * sampleRate));
}

AudioBuffer RenderEffect(const Recipe& recipe, int sampleRate) {
    const size_t frames = ToFrames(recipe.length, sampleRate);
    Buses buses(recipe.channels, sampleRate, frames, false);
    for (size_t l = 0; l < recipe.layers.size(); ++l) {
        const Layer& layer = recipe.layers[l];
        // A layer without notes still renders one voice, at frequency 0.
        const size_t count = std::max<size_t>(1, layer.notes.size());
        for (size_t n = 0; n < count; ++n) {
            NoteEvent note;
            note.frequency = layer.notes.empty() ? 0.0 : layer.notes[n];
            note.hold = layer.hold;
            // Built from position alone, so the same recipe passes the same seeds on every render:
            // layer 2, note 3 gets 2003.
            note.seed = uint32_t(l * 1000 + n);
            std::vector<float> voice = Tone::Render(layer.tone, note, sampleRate);
            buses.Add(voice, ToFrames(layer.at + double(n) * layer.step, sampleRate), 1.0, layer.tone.pan,
                      layer.tone.reverbSend, layer.tone.echoSend);
        }
    }
    ApplyEffects(recipe, buses, sampleRate, false);
    AudioBuffer& out = buses.dry;
    // The order matters: the DC filter can leave the edges off zero, so the fades come after it,
    // and both change the peak, so the level is set last.
    Mastering::BlockDc(out);
    Mastering::FadeEdges(out, ClipRenderer::kFadeIn, ClipRenderer::kFadeOut);
    Mastering::NormalizePeak(out, recipe.peakDb);
    // out is a reference into buses, so without the move the samples would be copied.
    return std::move(out);
}

void RenderTrack(const Recipe& recipe, size_t trackIndex, Buses& buses, int sampleRate) {
    const Track& track = recipe.tracks[trackIndex];
    const ToneSpec& tone = recipe.instruments[track.instrument].tone;
    const double pan = track.pan.value_or(tone.pan);
    const double reverbSend = track.reverbSend.value_or(tone.reverbSend);
    const double echoSend = track.echoSend.value_or(tone.echoSend);
    const double stepSeconds = recipe.BarSeconds() / track.grid;

    const Step* sounding = nullptr;
    long start = 0, length = 0;
    // Renders the pending note or chord. This waits until the next step that is not a hold,
    // because only then is the length, and so the hold time, known.
    auto flush = [&] {
        if (!sounding) return;
        const size_t count = std::max<size_t>(1, sounding->notes.size());
        for (size_t n = 0; n < count; ++n) {
            NoteEvent note;
            note.frequency = sounding->notes.empty() ? 0.0 : sounding->notes[n];
            note.hold = double(length) * stepSeconds;
            note.velocity = sounding->velocity;
            note.seed = uint32_t(trackIndex * 7777 + size_t(start) * 8 + n);
            std::vector<float> voice = Tone::Render(tone, note, sampleRate);
            buses.Add(voice, ToFrames(double(start) * stepSeconds, sampleRate), track.gain, pan, reverbSend,
                      echoSend);
        }
        sounding = nullptr;
    };
    for (int bar = 0; bar < recipe.bars; ++bar) {
        // A track with fewer bars than the clip repeats: with two bars, bar 5 plays the second
        // one. It needs at least one bar for the modulo.
        const std::vector<Step>& steps = track.bars[size_t(bar) % track.bars.size()];
        for (int s = 0; s < track.grid; ++s) {
            const Step& step = steps[size_t(s)];
            const long at = long(bar) * track.grid + s;
            // A hold stretches the pending note by one step, so a play followed by two holds has
            // length 3. As the pending note outlives the bar loop's body, it can be held across a
            // bar line; a hold with nothing pending is ignored.
            if (step.kind == Step::Kind::Hold) {
                if (sounding) ++length;
            } else {
                flush();
                if (step.kind == Step::Kind::Play) {
                    sounding = &step;
                    start = at;
                    length = 1;
                }
            }
        }
    }
    // No later step ends a note that lasts up to the final bar, so it is rendered here.
    flush();
}

AudioBuffer RenderMusic(const Recipe& recipe, int sampleRate) {
    const size_t frames = ToFrames(recipe.Seconds(), sampleRate);
    Buses buses(recipe.channels, sampleRate, frames, true);
    for (size_t t = 0; t < recipe.tracks.size(); ++t) RenderTrack(recipe, t, buses, sampleRate);
    ApplyEffects(recipe, buses, sampleRate, true);
    AudioBuffer& out = buses.dry;
    Mastering::SubtractMean(out);
    // With a loudness target the limiter raises the loop under the peak ceiling; without one, the
    // loudest sample alone sets the level.
    if (recipe.rmsDb)
        Mastering::LimitLoop(out, *recipe.rmsDb, recipe.peakDb);
    else
        Mastering::NormalizePeak(out, recipe.peakDb);
    return std::move(out);
}

}  // namespace

AudioBuffer ClipRenderer::Render(const Recipe& recipe, int sampleRate) {
    return recipe.kind == ClipKind::Effect ? RenderEffect(recipe, sampleRate)
                                           : RenderMusic(recipe, sampleRate);
}

}  // namespace Velqua::Engine::Synth
