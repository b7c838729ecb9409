/*
 * Feeds short recipe texts to the parser and checks either the Recipe that comes back or the
 * RecipeError it throws. Two tests read one valid effect and one valid piece of music field by
 * field, so they also show the syntax in use. A table of faulty texts then pins the line and
 * wording of each error. The last test goes through real files, where the clip's name comes from
 * the path instead of an argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/synth/RecipeParser.h"
#include "tests/support/TempDir.h"

using namespace Velqua::Engine::Synth;

namespace {

// The file name given here is the one the rejection test expects back from the error, both in
// File() and at the start of what().
Recipe Parse(const std::string& text) {
    return RecipeParser::Parse(text, "test.sound", "test");
}

const char* kMusicHead =
    "music tempo=120 bars=4\n"
    "instrument keys wave=triangle\n";

}  // namespace

TEST(RecipeParser, ReadsAnEffectWithCurvesNotesAndComments) {
    Recipe r = Parse(
        "# a comment line\n"
        "effect length=0.5 peak=-2   # trailing comment\n"
        "reverb room=0.3 wet=0.5\n"
        "layer wave=saw pitch=A4>A5@0.1 lowpass=2000 attack=0.01 decay=0.2 sustain=0 release=0.05 at=0.1\n"
        "layer wave=sine notes=C#5,Bb4,880 step=0.05 hold=0.02 partials=1:1,2.5:-0.5\n"
        "layer wave=noise bandpass=500>4000@0.2 q=2\n");
    EXPECT_EQ(r.name, "test");
    EXPECT_EQ(r.kind, ClipKind::Effect);
    EXPECT_DOUBLE_EQ(r.length, 0.5);
    EXPECT_DOUBLE_EQ(r.peakDb, -2.0);
    EXPECT_EQ(r.channels, 1);
    ASSERT_TRUE(r.reverb.has_value());
    EXPECT_DOUBLE_EQ(r.reverb->room, 0.3);
    ASSERT_EQ(r.layers.size(), 3u);

    const Layer& saw = r.layers[0];
    EXPECT_EQ(saw.tone.wave, Waveform::Saw);
    // Lines count from 1 and comment lines are included: the comment is 1, effect 2, reverb 3 and
    // this layer 4.
    EXPECT_EQ(saw.line, 4);
    EXPECT_DOUBLE_EQ(saw.at, 0.1);
    ASSERT_EQ(saw.tone.pitch.Points().size(), 2u);
    EXPECT_TRUE(saw.tone.pitch.Geometric());
    EXPECT_NEAR(saw.tone.pitch.At(0.0), 440.0, 1e-9);
    EXPECT_NEAR(saw.tone.pitch.At(0.1), 880.0, 1e-9);
    // Without hold= a note is held through its attack and decay.
    EXPECT_DOUBLE_EQ(saw.hold, 0.21);

    const Layer& run = r.layers[1];
    ASSERT_EQ(run.notes.size(), 3u);
    // Notes separated by commas are played as a run and stored as frequencies in hertz, so a note
    // name and a plain number such as 880 end up in the same list.
    EXPECT_NEAR(run.notes[0], 554.365, 1e-3);  // C#5: the '#' inside a word is not a comment
    EXPECT_NEAR(run.notes[1], 466.164, 1e-3);
    EXPECT_DOUBLE_EQ(run.notes[2], 880.0);
    ASSERT_EQ(run.tone.partials.size(), 2u);
    EXPECT_DOUBLE_EQ(run.tone.partials[1].ratio, 2.5);
    EXPECT_DOUBLE_EQ(run.tone.partials[1].amplitude, -0.5);

    EXPECT_TRUE(r.layers[2].tone.IsNoise());
    EXPECT_FALSE(r.layers[2].tone.bandpass.Geometric());
    // A filter sweep moves linearly in hertz: halfway through the 0.2 s from 500 to 4000 it is at
    // 2250. A geometric curve, as pitch uses, would be at about 1414 there.
    EXPECT_NEAR(r.layers[2].tone.bandpass.At(0.1), 2250.0, 1e-9);
}

TEST(RecipeParser, ReadsMusicTracksIntoSteps) {
    Recipe r = Parse(
        "music tempo=120 bars=4 beats=3\n"
        "echo beats=0.5 feedback=0.2\n"
        "instrument keys wave=triangle pan=0.5 reverb=0.2\n"
        "instrument hat wave=noise highpass=6000\n"
        "track chords instrument=keys grid=3 gain=0.5 pan=-1\n"
        "| C4+E4+G4 - . | A3:0.5 - - |   # two bars\n"
        "| F3 . . |\n"
        "track beat instrument=hat grid=3\n"
        "| x . x:0.3 |\n");
    EXPECT_EQ(r.kind, ClipKind::Music);
    EXPECT_EQ(r.channels, 2);
    // A beat at 120 bpm lasts 0.5 s, so a bar of 3 beats lasts 1.5 s and 4 bars last 6 s. The
    // length follows bars= in the head: the tracks below write only three bars and one.
    EXPECT_DOUBLE_EQ(r.BarSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(r.Seconds(), 6.0);
    ASSERT_TRUE(r.echo.has_value());
    EXPECT_DOUBLE_EQ(r.echo->time, 0.25);  // half a beat at 120 bpm
    ASSERT_EQ(r.tracks.size(), 2u);

    const Track& chords = r.tracks[0];
    // Tracks refer to instruments by their position in the order of definition, not by name.
    EXPECT_EQ(chords.instrument, 0u);
    EXPECT_EQ(chords.grid, 3);
    EXPECT_EQ(chords.pan, -1.0);
    EXPECT_FALSE(chords.reverbSend.has_value());  // the instrument's send applies
    // Bars add up across the lines under a track: the first line holds two and the second one
    // more.
    ASSERT_EQ(chords.bars.size(), 3u);
    // The first index is the bar and the second the step within it; the notes joined by '+' share
    // a single step.
    const Step& chord = chords.bars[0][0];
    EXPECT_EQ(chord.kind, Step::Kind::Play);
    ASSERT_EQ(chord.notes.size(), 3u);
    EXPECT_NEAR(chord.notes[1], 329.628, 1e-3);
    EXPECT_EQ(chords.bars[0][1].kind, Step::Kind::Hold);
    EXPECT_EQ(chords.bars[0][2].kind, Step::Kind::Rest);
    // The number after the colon sets the velocity of that step alone and leaves its pitch as
    // written.
    EXPECT_DOUBLE_EQ(chords.bars[1][0].velocity, 0.5);
    EXPECT_NEAR(chords.bars[1][0].notes[0], 220.0, 1e-9);

    const Track& beat = r.tracks[1];
    EXPECT_EQ(beat.instrument, 1u);
    EXPECT_TRUE(beat.bars[0][0].notes.empty());  // 'x': the instrument's own sound
    EXPECT_DOUBLE_EQ(beat.bars[0][2].velocity, 0.3);
}

TEST(RecipeParser, RejectsMistakesNamingFileAndLine) {
    struct Case {
        // A std::string rather than a C string, because one case contains a NUL byte. That case
        // passes its length of 34 explicitly (18 for the first line, 16 for the second); without
        // it the text would end at the NUL.
        std::string text;
        int line;
        // Only this part of the reason has to appear, so the wording around it may change without
        // touching the table.
        std::string fragment;
    };
    // Copied into a std::string so that the cases can append literals with +, which two character
    // pointers do not allow.
    const std::string music = kMusicHead;
    // Several cases sit on a boundary: at=0.2 in a clip of 0.2 s is already too late, two curve
    // points at the same time do not count as increasing, and a velocity of 0 is refused. The nan
    // case matters because common number parsers accept that word, and comparisons with the result
    // are false, so a range check alone could let it through.
    const std::vector<Case> cases = {
        {"", 1, "empty recipe"},
        {"layer pitch=A4\n", 1, "starts with 'effect' or 'music'"},
        {"effect\nlayer pitch=A4\n", 1, "needs length="},
        {"effect length=0.2\n\n", 2, "at least one layer"},
        {"effect length=0.2\nlayer pitch=A4\neffect length=1\n", 3, "only appear once"},
        {"effect length=0.2\nsparkle x=1\n", 2, "unknown statement 'sparkle'"},
        {"effect length=0.2\nlayer pitch=A4 colour=red\n", 2, "unknown setting 'colour'"},
        {"effect length=0.2\nlayer pitch=A4 attack=soon\n", 2, "'soon' is not a number (attack)"},
        {"effect length=0.2\nlayer pitch=A4 attack=nan\n", 2, "not a number"},
        {"effect length=0.2\nlayer pitch=A4 sustain=1.5\n", 2, "sustain must be between 0 and 1"},
        {"effect length=0.2\nlayer pitch=H4\n", 2, "'H4' is neither a note name"},
        {"effect length=0.2\nlayer pitch=A4>A5@0.1>C5@0.1\n", 2, "times of pitch must increase"},
        {"effect length=0.2\nlayer pitch=A4>A5\n", 2, "needs a time"},
        {"effect length=0.2\nlayer pitch=A4 pitch=A5\n", 2, "'pitch' is set twice"},
        {"effect length=0.2\nlayer pitch=A4 gain=\n", 2, "missing value for 'gain'"},
        {"effect length=0.2\nlayer pitch=A4 loud\n", 2, "expected key=value"},
        {"effect length=0.2\nlayer wave=sine\n", 2, "needs pitch= or notes="},
        {"effect length=0.2\nlayer wave=sine pitch=A4 notes=C5\n", 2, "pitch= or notes=, not both"},
        {"effect length=0.2\nlayer wave=organ pitch=A4\n", 2, "unknown wave 'organ'"},
        {"effect length=0.2\nlayer pitch=A4 fm=2\n", 2, "fm= needs index="},
        {"effect length=0.2\nlayer pitch=A4 at=0.2\n", 2, "starts at or after the end"},
        {"effect length=0.2\nlayer pitch=A4 partials=1:1,2\n", 2, "must be ratio:amplitude"},
        {"effect length=0.2\necho beats=1\nlayer pitch=A4\n", 2, "use time= in an effect"},
        {"effect length=0.2\ninstrument keys\n", 2, "instruments belong to music"},
        {"music bars=4\n", 1, "music needs tempo="},
        {"music tempo=120 bars=2.5\n", 1, "bars must be a whole number"},
        {"music tempo=120 bars=4\n", 1, "at least one track"},
        {"music tempo=120 bars=4\nlayer pitch=A4\n", 2, "layers belong to effects"},
        {music + "| C4 . . . . . . . |\n", 3, "must follow a track line"},
        {music + "track lead instrument=piano\n", 3, "no instrument named 'piano'"},
        {music + "instrument keys wave=sine\n", 3, "'keys' is defined twice"},
        {music + "track lead instrument=keys\n", 3, "has no bars"},
        {music + "track lead instrument=keys grid=4\n| C4 . . |\n", 4,
         "bar 1 of track 'lead' has 3 steps, its grid is 4"},
        {music + "track lead instrument=keys grid=2\n| C4 . | C4 . || C4 . |\n", 4, "empty bar"},
        {music + "track lead instrument=keys grid=2\n| C4 Q4 |\n", 4, "'Q4' in 'Q4' is not a note name"},
        {music + "track lead instrument=keys grid=2\n| C4+E9x . |\n", 4, "'E9x' in 'C4+E9x'"},
        {music + "track lead instrument=keys grid=2\n| C4:0 . |\n", 4, "velocity in 'C4:0'"},
        {music + "track lead instrument=keys grid=2\n| x . |\n", 4, "'keys' has no pitch="},
        {music + "track lead instrument=keys grid=2\n| - C4 |\n", 4, "no note to hold"},
        {music + "track lead instrument=keys grid=1\n| C4 | C4 | C4 | C4 | C4 |\n", 3,
         "has 5 bars, the piece only 4"},
        {std::string("effect length=0.2\nlayer pitch=A4\0\n", 34), 2, "NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            // Reached only when no exception was thrown. The failure does not end the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const RecipeError& e) {
            EXPECT_EQ(e.File(), "test.sound");
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(e.Reason().find(c.fragment), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix such as "test.sound:2: ".
            EXPECT_EQ(std::string(e.what()).rfind("test.sound:" + std::to_string(c.line) + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(RecipeParser, LoadNamesTheClipAfterTheFileAndReportsUnreadableFiles) {
    Velqua::Test::TempDir dir;
    auto path = dir.path() / "sfx_ping.sound";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << "effect length=0.1\nlayer pitch=C6\n";
    EXPECT_EQ(RecipeParser::Load(path).name, "sfx_ping");

    try {
        RecipeParser::Load(dir.path() / "missing.sound");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const RecipeError& e) {
        // Only the tail of the message is matched, since the temporary directory differs from run
        // to run.
        EXPECT_NE(std::string(e.what()).find("missing.sound: cannot read"), std::string::npos) << e.what();
    }
}
