// A parsed sound recipe: either a one-shot effect made of timed layers, or a music
// loop made of instruments and step-sequenced tracks. Recipes are written as text in
// content/sound/ and read by RecipeParser; ClipRenderer turns them into audio.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/synth/Echo.h"
#include "engine/audio/synth/Reverb.h"
#include "engine/audio/synth/Tone.h"

namespace Velqua::Engine::Synth {

// A recipe that cannot be used; what() reads "file:line: reason".
class RecipeError : public std::runtime_error {
public:
    RecipeError(const std::string& file, int line, const std::string& reason);
    const std::string& File() const { return _file; }
    int Line() const { return _line; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _file;
    int _line;
    std::string _reason;
};

enum class ClipKind { Effect, Music };

// One sounding part of an effect: a tone at a time, or a run of notes one step apart.
struct Layer {
    ToneSpec tone;
    double at = 0.0;            // seconds from the start of the clip
    double hold = 0.0;          // note-on length of each note
    std::vector<double> notes;  // Hz; empty = one note at the tone's pitch
    double step = 0.1;          // seconds between the notes
    int line = 0;
};

struct Instrument {
    std::string name;
    ToneSpec tone;
};

// One grid cell of a track.
struct Step {
    enum class Kind { Rest, Hold, Play };
    Kind kind = Kind::Rest;
    std::vector<double> notes;  // Hz; empty with Play = the instrument's own pitch
    double velocity = 1.0;
};

struct Track {
    std::string name;
    size_t instrument = 0;
    int grid = 8;                         // steps per bar
    std::vector<std::vector<Step>> bars;  // repeated to fill the piece
    double gain = 1.0;
    std::optional<double> pan, reverbSend, echoSend;
    int line = 0;
};

struct Recipe {
    std::string name;
    std::string file;
    ClipKind kind = ClipKind::Effect;
    int channels = 1;
    double peakDb = -1.0;
    std::optional<double> rmsDb;  // music: loudness to reach under the peak ceiling
    double length = 0.0;  // effects: seconds
    double tempo = 90.0;  // music: beats per minute
    int beats = 4;        // music: beats per bar
    int bars = 8;         // music: bars in the loop
    std::optional<ReverbSettings> reverb;
    std::optional<EchoSettings> echo;
    std::vector<Layer> layers;
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;

    double BarSeconds() const { return beats * 60.0 / tempo; }
    // Effects: their length; music: one pass through the loop.
    double Seconds() const { return kind == ClipKind::Effect ? length : bars * BarSeconds(); }
};

}  // namespace Velqua::Engine::Synth
