/*
 * Turns recipe text into a Recipe in one pass from top to bottom. Parse cuts the text into
 * numbered lines and hands them to Builder, which picks a handler by the first word and fills the
 * recipe it holds; Settings reads and range-checks the key=value words for the handlers. Order
 * matters: the header comes first because it fixes kind, length and tempo, an instrument precedes
 * the tracks that name it, and bar lines extend the latest track. Checks that need the whole text
 * wait for Builder::Finish. The first mistake throws a RecipeError, so no partial recipe is
 * returned.
 */
#include "engine/audio/synth/RecipeParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/audio/synth/Pitch.h"

namespace Velqua::Engine::Synth {

namespace {

std::string LineText(const std::string& file, int line, const std::string& reason) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}

// Keeps empty parts, so callers can report them: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part. Bars relies on this to see the text before the first '|' and after the
// last.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    std::string w;
    while (in >> w) {
        // Only a '#' at the start of a word begins a comment, so the sharp in "notes=F#3" survives
        // while "# tail" is dropped.
        if (w[0] == '#') break;
        words.push_back(w);
    }
    return words;
}

// Accepts a number only if it takes up the whole text, so "0.5s" is refused. from_chars ignores
// the locale, which keeps '.' as the decimal point on every machine, and takes neither leading
// spaces nor a leading '+'.
std::optional<double> ParseNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan". A NaN would slip through the min/max comparisons in
    // Number, so both are turned away here.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The place an error is reported at. It refers to the file name without copying it, so that string
// must outlive the Context.
class Context {
public:
    Context(const std::string& file, int line) : _file(file), _line(line) {}
    // Being noreturn, it lets callers use an optional or iterator right after a failed check
    // without an else branch.
    [[noreturn]] void Fail(const std::string& reason) const { throw RecipeError(_file, _line, reason); }
    int Line() const { return _line; }
    const std::string& File() const { return _file; }

private:
    const std::string& _file;
    int _line;
};

// The key=value settings of one statement. Every setting must be read by the
// statement's handler; Finish() reports any left over as unknown.
class Settings {
public:
    // `first` is the index of the first setting: 1 after a bare keyword, 2 when a name follows it,
    // as for instruments and tracks.
    Settings(const Context& context, std::string what, const std::vector<std::string>& words, size_t first)
        : _context(context), _what(std::move(what)) {
        for (size_t i = first; i < words.size(); ++i) {
            const std::string& w = words[i];
            // Splits at the first '=', so any later one stays in the value.
            size_t eq = w.find('=');
            if (eq == std::string::npos) _context.Fail("expected key=value, found '" + w + "'");
            std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            if (key.empty()) _context.Fail("missing key before '=' in '" + w + "'");
            if (value.empty()) _context.Fail("missing value for '" + key + "'");
            if (!_values.emplace(key, value).second) _context.Fail("'" + key + "' is set twice");
        }
    }

    bool Has(const std::string& key) const { return _values.count(key) != 0; }

    // The one way to read a setting, since it also marks the key as used. A handler must call it,
    // directly or through the typed getters, for every key it accepts, even one it then rejects
    // for another reason; otherwise Finish() calls the key unknown.
    std::optional<std::string> Take(const std::string& key) {
        auto it = _values.find(key);
        if (it == _values.end()) return std::nullopt;
        _used.insert(key);
        return it->second;
    }

    // Both limits are inclusive. `key` only serves the message, so callers may pass a description
    // such as "partial ratio" in place of a real key.
    double Number(const std::string& text, const std::string& key, double min, double max) const {
        auto value = ParseNumber(text);
        if (!value) _context.Fail("'" + text + "' is not a number (" + key + ")");
        if (*value < min || *value > max) {
            std::ostringstream s;
            s << key << " must be between " << min << " and " << max << ", found " << text;
            _context.Fail(s.str());
        }
        return *value;
    }

    std::optional<double> Optional(const std::string& key, double min, double max) {
        auto text = Take(key);
        if (!text) return std::nullopt;
        return Number(*text, key, min, max);
    }

    double Get(const std::string& key, double fallback, double min, double max) {
        // The fallback is not checked against min and max; only a written value is.
        return Optional(key, min, max).value_or(fallback);
    }

    int Integer(const std::string& key, int fallback, int min, int max) {
        auto text = Take(key);
        if (!text) return fallback;
        double value = Number(*text, key, min, max);
        // "4.0" passes as 4 and "4.5" fails. Number has already held the value between two ints,
        // so the cast below cannot overflow.
        if (value != std::floor(value)) _context.Fail(key + " must be a whole number, found " + *text);
        return int(value);
    }

    double Required(const std::string& key, double min, double max) {
        auto value = Optional(key, min, max);
        if (!value) _context.Fail(_what + " needs " + key + "=");
        return *value;
    }

    double PitchValue(const std::string& text, const std::string& key) const {
        // Note names are tried first. They start with a letter from A to G and numbers never do,
        // so the two forms cannot be confused: "A4" and "440" both give 440 Hz.
        if (auto note = Pitch::FromName(text)) return *note;
        auto hz = ParseNumber(text);
        if (!hz) _context.Fail("'" + text + "' is neither a note name nor a frequency (" + key + ")");
        if (*hz < 1.0 || *hz > 20000.0) _context.Fail(key + " must be between 1 and 20000 Hz, found " + text);
        return *hz;
    }

    // value, or value>value@time>value@time..., times in seconds and increasing.
    Curve CurveOf(const std::string& key, bool pitch, double min, double max) {
        auto text = Take(key);
        if (!text) return {};
        std::vector<Curve::Point> points;
        for (const std::string& part : Split(*text, '>')) {
            if (part.empty()) _context.Fail("empty point in " + key + "=" + *text);
            size_t at = part.find('@');
            std::string valueText = part.substr(0, at);
            double time = 0.0;
            if (at != std::string::npos) {
                time = Number(part.substr(at + 1), key + " time", 0.0, 600.0);
            } else if (!points.empty()) {
                _context.Fail("point '" + part + "' of " + key + " needs a time (value@seconds)");
            }
            // Equal times are refused as well, so two neighbouring points always have a gap above
            // zero between them.
            if (!points.empty() && time <= points.back().time)
                _context.Fail("times of " + key + " must increase, found " + part);
            // Pitch curves take note names or hertz and use PitchValue's own limits, so min and
            // max are ignored for them; ParseTone passes 0 and 0.
            double value = pitch ? PitchValue(valueText, key) : Number(valueText, key, min, max);
            points.push_back({time, value});
        }
        return Curve(std::move(points), pitch);
    }

    // Call this after the last Take, because a key not read by then counts as unknown. The map is
    // sorted, so of several unknown keys the alphabetically first is named.
    void Finish() const {
        for (const auto& [key, value] : _values)
            if (!_used.count(key)) _context.Fail("unknown setting '" + key + "' for " + _what);
    }

private:
    const Context& _context;
    std::string _what;
    std::map<std::string, std::string> _values;
    std::set<std::string> _used;
};

Waveform ParseWave(const Context& context, const std::string& text) {
    static const std::map<std::string, Waveform> kWaves = {
        {"sine", Waveform::Sine},     {"triangle", Waveform::Triangle}, {"saw", Waveform::Saw},
        {"square", Waveform::Square}, {"noise", Waveform::Noise},       {"pink", Waveform::Pink}};
    auto it = kWaves.find(text);
    if (it == kWaves.end())
        context.Fail("unknown wave '" + text + "' (sine, triangle, saw, square, noise or pink)");
    return it->second;
}

// Reads the sound settings shared by layers and instruments. It does not call Finish(), because
// the caller may still have keys of its own to read, such as at= or hold= for a layer. Settings
// left out keep the ToneSpec default or the fallback given here.
ToneSpec ParseTone(const Context& context, Settings& s, uint32_t defaultSeed) {
    ToneSpec t;
    if (auto wave = s.Take("wave")) t.wave = ParseWave(context, *wave);
    t.pitch = s.CurveOf("pitch", true, 0, 0);
    t.bend = s.CurveOf("bend", false, -96.0, 96.0);
    if (auto list = s.Take("partials")) {
        // "1:1,2:0.5" gives two partials, the second at twice the frequency and half the
        // amplitude. A negative amplitude is allowed and flips the partial's sign.
        for (const std::string& item : Split(*list, ',')) {
            size_t colon = item.find(':');
            if (colon == std::string::npos) context.Fail("partial '" + item + "' must be ratio:amplitude");
            t.partials.push_back({s.Number(item.substr(0, colon), "partial ratio", 0.01, 64.0),
                                  s.Number(item.substr(colon + 1), "partial amplitude", -1.0, 1.0)});
        }
    }
    t.fmRatio = s.Get("fm", 0.0, 0.0, 32.0);
    t.fmIndex = s.CurveOf("index", false, 0.0, 50.0);
    // fm= and index= only work as a pair, so one without the other is an error instead of a silent
    // no-op. An explicit fm=0 counts as absent.
    if (t.fmRatio > 0.0 && t.fmIndex.Empty()) context.Fail("fm= needs index= (the modulation depth)");
    if (!t.fmIndex.Empty() && t.fmRatio == 0.0) context.Fail("index= needs fm= (the modulator ratio)");
    t.unison = s.Integer("unison", 1, 1, 8);
    t.detune = s.Get("detune", 0.0, 0.0, 200.0);
    t.pulseWidth = s.Get("pulse", 0.5, 0.05, 0.95);
    t.vibratoRate = s.Get("vibrato", 0.0, 0.0, 20.0);
    t.vibratoDepth = s.CurveOf("vibrato_depth", false, 0.0, 200.0);
    t.envelope.attack = s.Get("attack", t.envelope.attack, 0.0, 10.0);
    t.envelope.decay = s.Get("decay", t.envelope.decay, 0.0, 30.0);
    t.envelope.sustain = s.Get("sustain", t.envelope.sustain, 0.0, 1.0);
    t.envelope.release = s.Get("release", t.envelope.release, 0.0, 10.0);
    t.lowpass = s.CurveOf("lowpass", false, 10.0, 22000.0);
    t.highpass = s.CurveOf("highpass", false, 10.0, 22000.0);
    t.bandpass = s.CurveOf("bandpass", false, 10.0, 22000.0);
    t.q = s.Get("q", t.q, 0.1, 30.0);
    t.formants[0] = s.CurveOf("f1", false, 50.0, 8000.0);
    t.formants[1] = s.CurveOf("f2", false, 50.0, 8000.0);
    t.formants[2] = s.CurveOf("f3", false, 50.0, 8000.0);
    t.formantWidth = s.Get("formant_width", t.formantWidth, 10.0, 2000.0);
    t.gain = s.Get("gain", 1.0, 0.0, 4.0);
    t.pan = s.Get("pan", 0.0, -1.0, 1.0);
    t.reverbSend = s.Get("reverb", 0.0, 0.0, 2.0);
    t.echoSend = s.Get("echo", 0.0, 0.0, 2.0);
    // The upper limit of 2^30 fits an int and is exact in a double, so the trip through Integer
    // loses nothing.
    t.seed = uint32_t(s.Integer("seed", int(defaultSeed), 0, 1 << 30));
    return t;
}

// A grid cell: '.' rest, '-' hold, or notes joined by '+' ("x" = the instrument's
// own pitch) with an optional ":velocity".
Step ParseStep(const Context& context, const std::string& token) {
    // "C4+E4:0.5" plays two notes at velocity 0.5, and "x:0.5" plays the instrument's own pitch at
    // that velocity. A bare "." or "-" is matched whole, so neither can carry a velocity.
    Step step;
    if (token == ".") return step;
    if (token == "-") {
        step.kind = Step::Kind::Hold;
        return step;
    }
    step.kind = Step::Kind::Play;
    std::string notes = token;
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
        notes = token.substr(0, colon);
        auto velocity = ParseNumber(token.substr(colon + 1));
        if (!velocity || *velocity <= 0.0 || *velocity > 2.0)
            context.Fail("velocity in '" + token + "' must be a number above 0 and at most 2");
        step.velocity = *velocity;
    }
    // 'x' must stand alone: it leaves the note list empty, which together with Play means the
    // instrument's own pitch. Inside a chord, as in "x+C4", it is looked up as a note name and
    // fails.
    if (notes == "x") return step;
    for (const std::string& name : Split(notes, '+')) {
        // Cells take note names only; a plain frequency such as "440" is accepted in pitch= and
        // notes= but not here.
        auto hz = Pitch::FromName(name);
        if (!hz)
            context.Fail("'" + name + "' in '" + token + "' is not a note name (like C4, F#3, Bb2) or x");
        step.notes.push_back(*hz);
    }
    return step;
}

// Collects the recipe while the lines come in. Handlers read what earlier statements stored in
// _recipe, so statements must arrive in file order, followed by a single Finish().
class Builder {
public:
    Builder(const std::string& file, const std::string& name) {
        _recipe.file = file;
        _recipe.name = name;
    }

    void Statement(int line, std::string_view text) {
        Context context(_recipe.file, line);
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) return;
        // Bar lines are recognised before splitting into words, because the '|' may touch the
        // first cell, as in "|C4 . . .", and would then hide inside the word.
        if (text[first] == '|') return Bars(context, text.substr(first));
        std::vector<std::string> words = Words(text);
        if (words.empty()) return;
        const std::string& keyword = words[0];
        // Until the header is read no other keyword gets through, so the handlers below can rely
        // on kind, length and tempo being settled. Blank and comment lines have already returned
        // and may come before it.
        if (!_header && keyword != "effect" && keyword != "music")
            context.Fail("a recipe starts with 'effect' or 'music', found '" + keyword + "'");
        if (keyword == "effect" || keyword == "music") return Header(context, words);
        if (keyword == "reverb") return ReverbLine(context, words);
        if (keyword == "echo") return EchoLine(context, words);
        if (keyword == "layer") return LayerLine(context, words);
        if (keyword == "instrument") return InstrumentLine(context, words);
        if (keyword == "track") return TrackLine(context, words);
        context.Fail("unknown statement '" + keyword + "'");
    }

    // Makes the checks that only hold once all lines are in, then moves the recipe out, so the
    // builder must not be used afterwards.
    Recipe Finish(int lastLine) {
        Context end(_recipe.file, lastLine);
        if (!_header) end.Fail("empty recipe: expected 'effect' or 'music'");
        if (_recipe.kind == ClipKind::Effect && _recipe.layers.empty())
            end.Fail("an effect needs at least one layer");
        if (_recipe.kind == ClipKind::Music && _recipe.tracks.empty())
            end.Fail("music needs at least one track");
        for (const Track& t : _recipe.tracks) {
            // Errors about a track's bars point at its track line, not at the end of the file.
            Context at(_recipe.file, t.line);
            if (t.bars.empty()) at.Fail("track '" + t.name + "' has no bars (lines starting with '|')");
            if (int(t.bars.size()) > _recipe.bars)
                at.Fail("track '" + t.name + "' has " + std::to_string(t.bars.size()) +
                        " bars, the piece only " + std::to_string(_recipe.bars));
        }
        return std::move(_recipe);
    }

private:
    // Sets the values later statements depend on: LayerLine compares at= with the length, and
    // EchoLine converts beats with the tempo.
    void Header(const Context& c, const std::vector<std::string>& words) {
        if (_header) c.Fail("'" + words[0] + "' may only appear once, on the first line");
        _header = true;
        Settings s(c, words[0], words, 1);
        _recipe.peakDb = s.Get("peak", -1.0, -40.0, -0.1);
        if (words[0] == "effect") {
            _recipe.kind = ClipKind::Effect;
            _recipe.length = s.Required("length", 0.01, 30.0);
            _recipe.channels = s.Integer("channels", 1, 1, 2);
        } else {
            _recipe.kind = ClipKind::Music;
            _recipe.tempo = s.Required("tempo", 20.0, 300.0);
            // The fallback 0 lies below the allowed minimum of 1, so 0 can only mean that bars=
            // was left out.
            _recipe.bars = s.Integer("bars", 0, 1, 512);
            if (_recipe.bars == 0) c.Fail("music needs bars=");
            _recipe.beats = s.Integer("beats", 4, 1, 16);
            _recipe.channels = s.Integer("channels", 2, 1, 2);
            _recipe.rmsDb = s.Optional("rms", -40.0, -6.0);
            // With the default peak of -1 dB, rms= may be at most -7.
            if (_recipe.rmsDb && *_recipe.rmsDb > _recipe.peakDb - 6.0)
                c.Fail("rms= must be at least 6 dB below peak=");
            // Must come after tempo, bars and beats are stored, since Seconds() uses all three. At
            // tempo=120 a bar of 4 beats lasts 2 s, so 300 bars make exactly 600 s and still pass.
            if (_recipe.Seconds() > 600.0) c.Fail("the loop is longer than ten minutes");
        }
        s.Finish();
    }

    void ReverbLine(const Context& c, const std::vector<std::string>& words) {
        if (_recipe.reverb) c.Fail("reverb is set twice");
        Settings s(c, "reverb", words, 1);
        // Starts from the ReverbSettings defaults, which also serve as fallbacks, so a bare
        // "reverb" line switches the effect on with them.
        ReverbSettings r;
        r.room = s.Get("room", r.room, 0.0, 1.0);
        r.damp = s.Get("damp", r.damp, 0.0, 1.0);
        r.width = s.Get("width", r.width, 0.0, 1.0);
        r.wet = s.Get("wet", r.wet, 0.0, 4.0);
        s.Finish();
        _recipe.reverb = r;
    }

    void EchoLine(const Context& c, const std::vector<std::string>& words) {
        if (_recipe.echo) c.Fail("echo is set twice");
        Settings s(c, "echo", words, 1);
        EchoSettings e;
        auto time = s.Optional("time", 0.001, 5.0);
        auto beats = s.Optional("beats", 0.0625, 16.0);
        if (time && beats) c.Fail("echo takes time= or beats=, not both");
        if (beats && _recipe.kind != ClipKind::Music)
            c.Fail("echo beats= needs a tempo: use time= in an effect");
        if (time) e.time = *time;
        // beats=0.75 at tempo=90 gives 0.75 * 60 / 90 = 0.5 s. With neither time= nor beats= the
        // default time stays.
        if (beats) e.time = *beats * 60.0 / _recipe.tempo;
        e.feedback = s.Get("feedback", e.feedback, 0.0, 0.95);
        e.tone = s.Get("tone", e.tone, 100.0, 20000.0);
        s.Finish();
        _recipe.echo = e;
    }

    void LayerLine(const Context& c, const std::vector<std::string>& words) {
        if (_recipe.kind != ClipKind::Effect)
            c.Fail("layers belong to effects; music uses instruments and tracks");
        Settings s(c, "layer", words, 1);
        Layer layer;
        layer.line = c.Line();
        // The default seed is the layer's position, starting at 1, so layers without seed= get
        // different ones. Inserting a layer therefore changes the default seeds of those after it.
        layer.tone = ParseTone(c, s, uint32_t(_recipe.layers.size() + 1));
        layer.at = s.Get("at", 0.0, 0.0, 30.0);
        if (layer.at >= _recipe.length) c.Fail("the layer starts at or after the end of the clip");
        if (auto list = s.Take("notes")) {
            for (const std::string& n : Split(*list, ',')) layer.notes.push_back(s.PitchValue(n, "notes"));
        }
        layer.step = s.Get("step", layer.step, 0.001, 10.0);
        const AdsrSettings& env = layer.tone.envelope;
        // Needs the envelope ParseTone has just filled in. By default the note is held through
        // attack and decay, so attack=0.1 with decay=0.4 gives 0.5 s.
        layer.hold = s.Get("hold", env.attack + env.decay, 0.0, 30.0);
        s.Finish();
        if (!layer.notes.empty() && !layer.tone.pitch.Empty())
            c.Fail("a layer takes pitch= or notes=, not both (use bend= to shape the notes)");
        // Noise is exempt because it sounds without a pitch. The check uses the finished tone, as
        // wave= decides whether it applies.
        if (!layer.tone.IsNoise() && layer.tone.pitch.Empty() && layer.notes.empty())
            c.Fail("a tonal layer needs pitch= or notes=");
        _recipe.layers.push_back(std::move(layer));
    }

    void InstrumentLine(const Context& c, const std::vector<std::string>& words) {
        if (_recipe.kind != ClipKind::Music) c.Fail("instruments belong to music; effects use layers");
        // A second word with '=' in it is a setting, which means the name was forgotten.
        if (words.size() < 2 || words[1].find('=') != std::string::npos) c.Fail("instrument needs a name");
        for (const Instrument& i : _recipe.instruments)
            if (i.name == words[1]) c.Fail("instrument '" + words[1] + "' is defined twice");
        Settings s(c, "instrument", words, 2);
        Instrument instrument;
        instrument.name = words[1];
        // No pitch is demanded here, since the track cells can supply the notes. Bars makes that
        // check when a cell uses 'x'.
        instrument.tone = ParseTone(c, s, uint32_t(_recipe.instruments.size() + 1));
        s.Finish();
        _recipe.instruments.push_back(std::move(instrument));
    }

    void TrackLine(const Context& c, const std::vector<std::string>& words) {
        if (_recipe.kind != ClipKind::Music) c.Fail("tracks belong to music; effects use layers");
        if (words.size() < 2 || words[1].find('=') != std::string::npos) c.Fail("track needs a name");
        for (const Track& t : _recipe.tracks)
            if (t.name == words[1]) c.Fail("track '" + words[1] + "' is defined twice");
        Settings s(c, "track", words, 2);
        Track track;
        track.name = words[1];
        track.line = c.Line();
        auto instrument = s.Take("instrument");
        if (!instrument) c.Fail("track needs instrument=");
        bool found = false;
        for (size_t i = 0; i < _recipe.instruments.size(); ++i) {
            if (_recipe.instruments[i].name == *instrument) {
                // Stored as an index, which stays valid because instruments are only ever
                // appended; a pointer could dangle when the vector grows.
                track.instrument = i;
                found = true;
            }
        }
        if (!found)
            c.Fail("no instrument named '" + *instrument + "' (instruments come before their tracks)");
        track.grid = s.Integer("grid", 8, 1, 64);
        track.gain = s.Get("gain", 1.0, 0.0, 4.0);
        // These three stay empty when not written, so an explicit 0 can be told apart from no
        // setting.
        track.pan = s.Optional("pan", -1.0, 1.0);
        track.reverbSend = s.Optional("reverb", 0.0, 2.0);
        track.echoSend = s.Optional("echo", 0.0, 2.0);
        s.Finish();
        _recipe.tracks.push_back(std::move(track));
    }

    // Appends the bars of one '|' line to the latest track, so a track can be spread over several
    // lines.
    void Bars(const Context& c, std::string_view text) {
        if (_recipe.tracks.empty()) c.Fail("bars ('|' lines) must follow a track line");
        Track& track = _recipe.tracks.back();
        const ToneSpec& tone = _recipe.instruments[track.instrument].tone;
        // Cut a trailing comment before splitting into bars.
        std::string line(text);
        // A '|' inside the comment would otherwise open another bar. The '#' must follow a space
        // or tab, so "F#3" is left whole.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        }
        std::vector<std::string> segments = Split(line, '|');
        // With grid=2, "| C4 . | E4 - |" splits into "", " C4 . ", " E4 - " and "". Part 0 lies
        // before the first '|' and is skipped; the closing '|' may be left out.
        for (size_t i = 1; i < segments.size(); ++i) {
            std::vector<std::string> tokens = Words(segments[i]);
            if (tokens.empty()) {
                if (i + 1 == segments.size()) break;  // the closing '|'
                c.Fail("empty bar");
            }
            // Each bar must fill the grid exactly, so rests have to be written as '.'.
            if (int(tokens.size()) != track.grid)
                c.Fail("bar " + std::to_string(track.bars.size() + 1) + " of track '" + track.name +
                       "' has " + std::to_string(tokens.size()) + " steps, its grid is " +
                       std::to_string(track.grid));
            std::vector<Step> bar;
            for (const std::string& token : tokens) {
                Step step = ParseStep(c, token);
                if (step.kind == Step::Kind::Play && step.notes.empty() && tone.pitch.Empty() &&
                    !tone.IsNoise())
                    c.Fail("'x' plays the instrument's own pitch, but '" +
                           _recipe.instruments[track.instrument].name + "' has no pitch=");
                // Only the very first cell of a track is refused. A '-' opening a later bar is
                // accepted, so a note can be held across the bar line.
                if (step.kind == Step::Kind::Hold && track.bars.empty() && bar.empty())
                    c.Fail("track '" + track.name + "' starts with '-': there is no note to hold");
                bar.push_back(std::move(step));
            }
            track.bars.push_back(std::move(bar));
        }
    }

    Recipe _recipe;
    bool _header = false;
};

}  // namespace

// The joined text becomes what(), while the parts are kept so callers need not take the message
// apart again.
RecipeError::RecipeError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(LineText(file, line, reason)), _file(file), _line(line), _reason(reason) {}

Recipe RecipeParser::Parse(std::string_view text, const std::string& file, const std::string& name) {
    Builder builder(file, name);
    int line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts. `start` then moves one past the end, which
        // stops the loop.
        if (end == std::string_view::npos) end = text.size();
        ++line;
        std::string_view content = text.substr(start, end - start);
        if (content.find('\0') != std::string_view::npos)
            Context(file, line).Fail("the line holds a NUL byte");
        builder.Statement(line, content);
        start = end + 1;
    }
    return builder.Finish(std::max(line, 1));
}

Recipe RecipeParser::Load(const std::filesystem::path& path) {
    // Binary mode passes the bytes on unchanged; the '\r' of a Windows line ending is later
    // skipped as white space.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path.string(), 0, "cannot read the file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, path.string(), path.stem().string());
}

}  // namespace Velqua::Engine::Synth
