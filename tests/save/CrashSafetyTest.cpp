// A save killed at any moment leaves a complete record: a child process saves the
// player record in a loop with the real save code and is killed with SIGKILL at a
// random moment, a few hundred times; every time the file then reads as a whole
// record, the old one or the new one, and nothing had to be set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

class CrashSafetyTest : public SaveFixture {};

TEST_F(CrashSafetyTest, KilledWhileSavingAlwaysLeavesAWholeRecord) {
    LoadTables();
    CommonData& d = NewRecord();
    d.Save();
    std::mt19937 rng(20261224);
    const int rounds = 300;
    int lastCoins = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int done = 0;
    for (; done < rounds && std::chrono::steady_clock::now() < deadline; ++done) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each save writes coins one higher, and some fruit slots change size.
            for (int i = 1;; ++i) {
                d._nNyangCoin = lastCoins + i;
                d.GetCatFlowerData(i % 30).catId = std::string(static_cast<size_t>(i % 50), 'x');
                d.Save();
            }
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 20000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        CommonData loaded;
        ASSERT_TRUE(LocalDataManager::Instance().Open(loaded)) << "round " << done;
        EXPECT_GE(loaded.nyangCoin(), lastCoins) << "round " << done;
        lastCoins = loaded.nyangCoin();
        for (auto& e : fs::directory_iterator(fs::path(RecordPath()).parent_path()))
            ASSERT_EQ(e.path().filename().string().find(".unreadable-"), std::string::npos)
                << "round " << done;
    }
    EXPECT_GT(done, 50);
    // Setting the store up again clears what the killed writes left behind.
    LocalDataManager::Instance().SetUID("uid");
    for (auto& e : fs::directory_iterator(fs::path(RecordPath()).parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    CommonData after;
    EXPECT_TRUE(LocalDataManager::Instance().Open(after));
    EXPECT_GT(lastCoins, 0) << "the child never finished a save";
}

}  // namespace
}  // namespace Velqua::Test
