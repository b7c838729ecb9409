// The long kill run behind scripts/crash-test.sh; the suite skips it. A child process
// saves the player record in a loop with the real save code (coins one higher each
// save) and is killed with SIGKILL at a random moment; after each kill the record and
// its backup must read as whole records, the record through the game's own open, with
// coins never going down, and nothing set aside as unreadable.
//   VELQUA_CRASH_KILLS=N     number of kills (the test is skipped without it)
//   VELQUA_CRASH_MAX_MS=M    the kill comes 0..M ms after the fork, uniformly (default 50)
//   VELQUA_CRASH_KEEP=DIR    copies each surviving record there (kill-NNNNNN.dat), for a
//                            second reader; the script hands them to a .NET reader
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "game/save/RecordCodec.h"
#include "game/save/RecordFile.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The coins of the record in the file, or -1 when it does not read.
int CoinsIn(const fs::path& p, std::string& reason) {
    CommonData d;
    std::vector<uint8_t> bytes = ReadAll(p);
    if (!RecordBytes::Decode(bytes, d, reason)) return -1;
    return d.nyangCoin();
}

class CrashTestDriver : public SaveFixture {};

TEST_F(CrashTestDriver, KillsDuringSaves) {
    const char* killsText = std::getenv("VELQUA_CRASH_KILLS");
    if (!killsText) GTEST_SKIP() << "set VELQUA_CRASH_KILLS (scripts/crash-test.sh runs this)";
    const int kills = std::atoi(killsText);
    const char* maxMsText = std::getenv("VELQUA_CRASH_MAX_MS");
    const int maxMicros = 1000 * (maxMsText ? std::max(1, std::atoi(maxMsText)) : 50);
    const char* keep = std::getenv("VELQUA_CRASH_KEEP");
    if (keep) fs::create_directories(keep);

    LoadTables();
    CommonData& d = NewRecord();
    d.Save();
    const fs::path record = RecordPath();
    const fs::path backup = RecordFile::BackupPath(record.string());
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int lastCoins = 0;
    int lastBackupCoins = 0;
    int withBackup = 0;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kills; ++round) {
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
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxMicros)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        std::string reason;
        int onDisk = CoinsIn(record, reason);
        ASSERT_GE(onDisk, 0) << "kill " << round << ": the record does not read: " << reason;
        CommonData loaded;
        ASSERT_TRUE(LocalDataManager::Instance().Open(loaded)) << "kill " << round;
        ASSERT_EQ(loaded.nyangCoin(), onDisk) << "kill " << round;
        ASSERT_GE(onDisk, lastCoins) << "kill " << round << ": coins went down";
        if (fs::exists(backup)) {
            ++withBackup;
            int backed = CoinsIn(backup, reason);
            ASSERT_GE(backed, 0) << "kill " << round << ": the backup does not read: " << reason;
            ASSERT_LE(backed, onDisk) << "kill " << round;
            ASSERT_GE(backed, lastBackupCoins) << "kill " << round << ": backup coins went down";
            lastBackupCoins = backed;
        }
        for (auto& e : fs::directory_iterator(record.parent_path()))
            ASSERT_EQ(e.path().filename().string().find(".unreadable"), std::string::npos)
                << "kill " << round << ": " << e.path();
        lastCoins = onDisk;
        if (keep) {
            char name[32];
            std::snprintf(name, sizeof name, "kill-%06d.dat", round);
            fs::copy_file(record, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        }
        if ((round + 1) % 1000 == 0)
            std::printf("crash-test: %d kills, %d coins on disk\n", round + 1, onDisk), std::fflush(stdout);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Coins go up by one a save, so the coins on disk count the saves that completed.
    std::printf(
        "crash-test: %d kills in %.0f s; %d saves completed; every record and backup "
        "read (%d backups), coins never went down\n",
        kills, seconds, lastCoins, withBackup);
    EXPECT_GT(lastCoins, 0) << "the child never finished a save";
}

}  // namespace
}  // namespace Velqua::Test
