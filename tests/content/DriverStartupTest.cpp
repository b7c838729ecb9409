// The headless driver on an empty data folder: start-up stores the text content, records
// the content version and logs nothing; a second run on the same folder copies nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/content/ContentFiles.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the driver through the shell from cwd, since the test later reads title.json from that
// folder. Standard output and error are appended to out, so a failed assertion can print them. The
// result is the exit code, or -1 when the pipe could not be opened or the process did not exit
// normally.
int RunTitleScript(const fs::path& data, const fs::path& cwd, std::string& out) {
    std::string cmd = "cd '" + cwd.string() + "' && '" + std::string(VELQUA_BINARY_DIR) +
                      "/app/velqua-sim' --data '" + data.string() + "' --script '" +
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/title.sim' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the command and returns a wait status, so the exit code has to be unpacked
    // from it.
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TEST(DriverStartup, FirstRunStoresTheContentAndASecondRunCopiesNothing) {
    Velqua::Test::TempDir tmp;
    fs::path data = tmp.path() / "data";
    std::string out;
    ASSERT_EQ(RunTitleScript(data, tmp.path(), out), 0) << out;
    auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / "title.json"));
    EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump(1);
    EXPECT_EQ(dump["prefs"].value("appVersion", ""), "1");
    auto stored = Velqua::Test::FilesBelow(data / "TextAssets");
    EXPECT_TRUE(stored.count("Android") && stored.count("table") && stored.count("table.manifest"))
        << ::testing::PrintToString(stored);

    // Equal bytes alone would also pass if the file were copied again, so the write time is kept
    // as well.
    auto stamp = fs::last_write_time(data / "TextAssets" / "table");
    auto bytes = Velqua::Test::ReadAll(data / "TextAssets" / "table");
    // RunTitleScript appends, so without this a failure of the second run would print the first
    // run's output too.
    out.clear();
    ASSERT_EQ(RunTitleScript(data, tmp.path(), out), 0) << out;
    auto second = nlohmann::json::parse(std::ifstream(tmp.path() / "title.json"));
    EXPECT_TRUE(second["log"].empty()) << second["log"].dump(1);
    EXPECT_EQ(fs::last_write_time(data / "TextAssets" / "table"), stamp);
    EXPECT_EQ(Velqua::Test::ReadAll(data / "TextAssets" / "table"), bytes);
    EXPECT_EQ(Velqua::Test::FilesBelow(data / "TextAssets"), stored);
}
