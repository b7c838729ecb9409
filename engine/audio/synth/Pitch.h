// Note names to frequencies in twelve-tone equal temperament, A4 = 440 Hz:
// "C4" is middle C, sharps as "F#3", flats as "Bb2".
#pragma once

#include <optional>
#include <string_view>

namespace Velqua::Engine::Synth {

class Pitch {
public:
    // Empty when `name` is not a note name (octaves 0..9).
    static std::optional<double> FromName(std::string_view name);
    static double FromMidi(double midiNote);
};

}  // namespace Velqua::Engine::Synth
