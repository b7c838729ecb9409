// The driver's dump tells what sounds: start-up fades the pot's music in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// Runs the simulator binary on a script from inside a temporary directory, then reads two JSON
// dumps back from it. The lookup yields the end iterator when no playing entry has the clip, so
// the test asserts against end before it dereferences.
nlohmann::json::const_iterator FindClip(const nlohmann::json& playing, const std::string& clip) {
    return std::find_if(playing.begin(), playing.end(), [&](const auto& v) { return v["clip"] == clip; });
}

TEST(SimSound, StartUpFadesInThePotMusic) {
    Velqua::Test::TempDir tmp;
    std::string cmd = "cd '" + tmp.str() + "' && '" + VELQUA_BINARY_DIR + "/app/velqua-sim' --data '" +
                      (tmp.path() / "data").string() + "' --script '" + VELQUA_SOURCE_DIR +
                      "/tests/e2e/music.sim' > /dev/null 2>&1";
    // The shell joins the two commands with &&, so a failed cd also gives a non-zero status. The
    // run has to finish first because the dumps are parsed straight afterwards.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    nlohmann::json fading = nlohmann::json::parse(std::ifstream(tmp.path() / "music-fading.json"));
    nlohmann::json full = nlohmann::json::parse(std::ifstream(tmp.path() / "music.json"));

    auto early = FindClip(fading["sound"]["playing"], "bgm_game");
    ASSERT_NE(early, fading["sound"]["playing"].end()) << fading["sound"].dump(1);
    EXPECT_TRUE((*early)["loop"].get<bool>());
    EXPECT_LT((*early)["volume"].get<float>(), 0.9f);

    auto late = FindClip(full["sound"]["playing"], "bgm_game");
    ASSERT_NE(late, full["sound"]["playing"].end()) << full["sound"].dump(1);
    EXPECT_FLOAT_EQ((*late)["volume"].get<float>(), 1.0f);
    // One entry means that nothing else sounds beside the music by then.
    EXPECT_EQ(full["sound"]["playing"].size(), 1u);
    EXPECT_TRUE(full["log"].empty()) << full["log"].dump(1);
}

}  // namespace
