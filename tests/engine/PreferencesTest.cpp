// The stored preferences write behind the game: a change reads back at once, the file holds
// the newest values once the writer is done (and always after Close), and a write that fails
// is told once, on the main thread, unless a later write made it moot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;
using Engine::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::SetWriteFailedHandler([this](const std::string& error) { told.push_back(error); });
    }
    void TearDown() override {
        Preferences::Close();
        Preferences::SetWriteFailedHandler({});
        (void)Preferences::TakeWriteFailure();
    }
    // The file as it is on disk, not the values in memory.
    nlohmann::json OnDisk(const fs::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in, nullptr, false);
    }
    TempDir dir;
    std::vector<std::string> told;
};

TEST_F(PreferencesTest, ChangesReadBackAtOnceAndTheFileEndsWithTheNewestValues) {
    const fs::path path = dir.path() / "prefs.json";
    Preferences::Open(path.string());
    for (int i = 0; i < 200; ++i) {
        Preferences::SetInt("count", i);
        ASSERT_EQ(Preferences::GetInt("count"), i);
    }
    Preferences::SetString("name", "Nabi");
    Preferences::DeleteKey("missing");
    Preferences::Flush();
    nlohmann::json doc = OnDisk(path);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["count"]["value"], 199);
    EXPECT_EQ(doc["name"]["value"], "Nabi");

    // Close waits for the last write: opened again, everything is there.
    Preferences::SetFloat("volume", 0.25f);
    Preferences::DeleteKey("name");
    Preferences::Close();
    Preferences::Open(path.string());
    EXPECT_EQ(Preferences::GetInt("count"), 199);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(Preferences::HasKey("name"));
    EXPECT_TRUE(told.empty());
}

TEST_F(PreferencesTest, AFailedWriteIsToldOnceAtTheNextFrameUnlessALaterOneSucceeded) {
    // Where the file's folder should be lies a plain file: every write fails.
    const fs::path folder = dir.path() / "data";
    std::ofstream(folder) << "not a folder";
    Preferences::Open((folder / "prefs.json").string());
    Preferences::SetInt("a", 1);
    Preferences::Flush();
    EXPECT_TRUE(told.empty()) << "told on the main thread only";
    Preferences::DeliverWriteResults();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].empty());
    EXPECT_EQ(Preferences::lastError(), told[0]);
    Preferences::DeliverWriteResults();
    EXPECT_EQ(told.size(), 1u) << "once";
    EXPECT_EQ(Preferences::GetInt("a"), 1) << "the value stays in memory";

    // A failure followed by a good write is moot.
    Preferences::SetInt("a", 2);
    Preferences::Flush();
    fs::remove(folder);
    fs::create_directories(folder);
    Preferences::SetInt("a", 3);
    Preferences::Flush();
    Preferences::DeliverWriteResults();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(OnDisk(folder / "prefs.json")["a"]["value"], 3);

    // Save writes at once and says how it went.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(Preferences::Save());
    EXPECT_FALSE(Preferences::lastError().empty());
    fs::remove(folder);
    fs::create_directories(folder);
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(Preferences::lastError(), "");
    EXPECT_EQ(OnDisk(folder / "prefs.json")["a"]["value"], 3);
}

}  // namespace
}  // namespace Velqua::Test
