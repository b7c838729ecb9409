// Checks the clips the build synthesized into packaged/Sound: the set the game loads,
// their format, length and level, and that they join or fade without clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/audio/synth/WavFile.h"
#include "tests/sound/SignalProbe.h"

using namespace Velqua::Engine::Synth;
using Velqua::Test::SignalProbe;
namespace fs = std::filesystem;

namespace {

// One row of expectations for a packaged clip. The name is the file stem, the length bounds are in
// seconds and inclusive, and the music flag decides both the channel count and which of the tests
// below examine the clip.
struct ClipSpec {
    const char* name;
    bool music;
    double minSeconds;
    double maxSeconds;
};

const ClipSpec kClips[] = {
    {"bgm_game", true, 30.0, 60.0},         {"bgm_cointree", true, 30.0, 60.0},
    {"button", false, 0.05, 0.3},           {"parameter_up", false, 0.2, 1.0},
    {"sfx_coin_fly", false, 0.2, 1.0},      {"sfx_coin_get", false, 0.2, 1.0},
    {"sfx_drop", false, 0.1, 0.8},          {"sfx_growup", false, 0.6, 1.5},
    {"sfx_growup_sound", false, 0.05, 0.3}, {"sfx_level_up", false, 0.6, 1.5},
    {"sfx_medal", false, 0.6, 1.5},         {"sfx_nyan_click", false, 0.2, 1.0},
    {"sfx_nyan_out", false, 0.15, 0.8},     {"sfx_ui_popup_open", false, 0.1, 0.8},
};

// Clips are read from the build tree, while the recipes they are compared with come from the
// source tree.
const fs::path kSoundDir = fs::path(VELQUA_BINARY_DIR) / "packaged" / "Sound";

// ADD_FAILURE does not stop the test, so a missing clip is reported and an empty buffer handed
// back. Callers skip a buffer with no frames, which lets one run report every missing clip and
// still check the others.
AudioBuffer Load(const ClipSpec& clip) {
    fs::path path = kSoundDir / (std::string(clip.name) + ".wav");
    if (!fs::exists(path)) {
        ADD_FAILURE() << path << " is missing: build the velqua_content target first";
        return {};
    }
    return WavFile::Read(path);
}

}  // namespace

// Comparing whole sets catches a mismatch in both directions: a recipe without a row in kClips
// fails, and so does a row whose recipe is gone. Adding or removing a .sound file therefore means
// editing the table too.
TEST(PackagedClips, EveryRecipeHasItsClipAndEveryClipItsRecipe) {
    std::set<std::string> recipes, expected;
    for (const auto& e : fs::directory_iterator(fs::path(VELQUA_SOURCE_DIR) / "content" / "sound"))
        if (e.path().extension() == ".sound") recipes.insert(e.path().stem().string());
    for (const ClipSpec& c : kClips) expected.insert(c.name);
    EXPECT_EQ(recipes, expected);
}

TEST(PackagedClips, FormatLengthAndLevel) {
    for (const ClipSpec& clip : kClips) {
        SCOPED_TRACE(clip.name);
        AudioBuffer b = Load(clip);
        if (b.Frames() == 0) continue;
        EXPECT_EQ(b.SampleRate(), 44100);
        EXPECT_EQ(b.Channels(), clip.music ? 2 : 1);
        EXPECT_GE(b.Seconds(), clip.minSeconds);
        EXPECT_LE(b.Seconds(), clip.maxSeconds);

        const double peakDb = LinearToDb(b.Peak());
        // On a linear scale this window runs from about 0.50 (-6 dB) to 0.94 (-0.5 dB).
        EXPECT_LE(peakDb, -0.5);
        EXPECT_GE(peakDb, -6.0);
        const double rmsDb = LinearToDb(b.Rms());
        if (clip.music) {
            EXPECT_GE(rmsDb, -20.0);
            EXPECT_LE(rmsDb, -12.0);
        } else {
            EXPECT_GE(rmsDb, -30.0);  // a faint clip would vanish under the music
        }
        // A mean away from zero is a constant offset, which takes up headroom and steps audibly
        // where a clip starts or stops.
        for (int c = 0; c < b.Channels(); ++c) EXPECT_LT(std::fabs(b.Mean(c)), 0.005) << "channel " << c;
    }
}

TEST(PackagedClips, EffectsStartAndEndInSilenceWithoutClicks) {
    for (const ClipSpec& clip : kClips) {
        if (clip.music) continue;
        SCOPED_TRACE(clip.name);
        AudioBuffer b = Load(clip);
        if (b.Frames() == 0) continue;
        const auto& s = b.Samples();
        EXPECT_LT(std::fabs(s.front()), 1e-3);
        EXPECT_LT(std::fabs(s.back()), 1e-3);
        // The first and last millisecond rise from and fall to silence gently.
        const size_t ms = 44;
        // At 44100 Hz, 44 samples last just under a millisecond. The second check walks backwards
        // from the last sample: i = 1 compares the last with the one before it.
        for (size_t i = 1; i < ms; ++i) {
            EXPECT_LT(std::fabs(s[i] - s[i - 1]), 0.1) << "start, sample " << i;
            EXPECT_LT(std::fabs(s[s.size() - i] - s[s.size() - i - 1]), 0.1) << "end, sample " << i;
        }
    }
}

TEST(PackagedClips, MusicLoopsJoinSeamlesslyAndSoundTonal) {
    for (const ClipSpec& clip : kClips) {
        if (!clip.music) continue;
        SCOPED_TRACE(clip.name);
        AudioBuffer b = Load(clip);
        if (b.Frames() == 0) continue;
        EXPECT_LT(SignalProbe::SeamRatio(b.Samples(), b.Channels()), 1.5);
        // Music that never falls silent: the quietest second is still clearly audible.
        auto left = SignalProbe::Channel(b.Samples(), b.Channels(), 0);
        double quietest = 1.0;
        // Only whole seconds count, so a 30.5 s loop gives 30 windows and the last half second is
        // not measured here.
        for (size_t at = 0; at + 44100 <= left.size(); at += 44100) {
            double sum = 0.0;
            for (size_t i = at; i < at + 44100; ++i) sum += double(left[i]) * left[i];
            quietest = std::min(quietest, std::sqrt(sum / 44100.0));
        }
        // As a linear RMS level, -30 dB is about 0.032.
        EXPECT_GT(LinearToDb(quietest), -30.0);
        // Pitched notes and chords, not a wash of noise.
        EXPECT_LT(SignalProbe::SpectralFlatness(left, b.SampleRate()), 0.1);
    }
}
