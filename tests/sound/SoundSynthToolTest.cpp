// Runs the build tool itself the way the content build does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/audio/synth/WavFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTool = fs::path(VELQUA_BINARY_DIR) / "tools" / "sound-synth" / "velqua-soundsynth";

// Sends both output streams to the log, which each run overwrites, so a later Slurp sees the last
// run alone. The result is the exit code, or -1 when the command did not end by a normal exit.
int RunTool(const std::string& args, const fs::path& log) {
    std::string command = kTool.string() + " " + args + " >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(SoundSynthTool, WritesOneClipPerRecipeAndStopsOnABadOneWithFileAndLine) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool;
    Velqua::Test::TempDir dir;
    const fs::path out = dir.path() / "Sound";
    // The unnamed stream is closed at the end of the statement, so the recipe is fully on disk
    // before the tool starts.
    std::ofstream(dir.path() / "ping.sound") << "effect length=0.1\nlayer pitch=C6 decay=0.05 sustain=0\n";
    std::ofstream(dir.path() / "broken.sound")
        << "effect length=0.1\n# fine so far\nlayer pitch=C6 decay=fast\n";

    const fs::path log = dir.path() / "log.txt";
    EXPECT_EQ(RunTool("--out " + out.string() + " " + (dir.path() / "ping.sound").string(), log), 0)
        << Slurp(log);
    auto clip = Velqua::Engine::Synth::WavFile::Read(out / "ping.wav");
    // 0.1 s at 44100 frames a second is 4410 frames.
    EXPECT_EQ(clip.Frames(), 4410u);
    EXPECT_NE(Slurp(log).find("ping"), std::string::npos);

    EXPECT_EQ(RunTool("--out " + out.string() + " " + (dir.path() / "broken.sound").string(), log), 1);
    // The bad value is on the third line of the recipe, so the comment line has to be counted too.
    EXPECT_NE(Slurp(log).find("broken.sound:3: 'fast' is not a number (decay)"), std::string::npos)
        << Slurp(log);
    // A recipe that fails must leave no clip behind that a later build step could pick up.
    EXPECT_FALSE(fs::exists(out / "broken.wav"));

    EXPECT_EQ(RunTool("--out " + out.string(), log), 2);  // no recipes: usage
}
