/*
 * Adds up a letter, an optional sharp or flat and one octave digit into a MIDI note number, then
 * converts that to hertz by its distance from note 69.
 */
#include "engine/audio/synth/Pitch.h"

#include <cmath>

namespace Velqua::Engine::Synth {

std::optional<double> Pitch::FromName(std::string_view name) {
    static constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kLetterSemitone[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    int octave = name[at] - '0';
    // "Bb2" gives 12 * 3 + 11 - 1 = 46, about 116.5 Hz.
    return FromMidi(12 * (octave + 1) + semitone);
}

double Pitch::FromMidi(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

}  // namespace Velqua::Engine::Synth
