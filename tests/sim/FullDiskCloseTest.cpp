// Closing the game on a full disk, through the headless driver on a file system of the
// test's own that really runs out of space: the game stays with the storage notice until
// its OK has saved everything (then it closes), or until the player quits without saving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TinyFilesystem.h"

namespace {

namespace fs = std::filesystem;

// velqua-sim reading its script one line at a time: each line is answered "ok" or
// "error: ..." before the next is sent, so the test can act between two lines.
class SimSession {
public:
    SimSession(const fs::path& data, const fs::path& cwd) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            close(toChild[1]);
            close(fromChild[0]);
            if (chdir(cwd.c_str()) != 0) _exit(127);
            std::string sim = std::string(VELQUA_BINARY_DIR) + "/app/velqua-sim";
            execl(sim.c_str(), sim.c_str(), "--data", data.c_str(), "--lang", "en", "--script", "-",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        _in = fdopen(toChild[1], "w");
        _out = fdopen(fromChild[0], "r");
    }
    ~SimSession() {
        if (_in) fclose(_in);
        if (_out) fclose(_out);
        if (_pid > 0) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == 0) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
            }
        }
    }
    bool ok() const { return _in && _out && _pid > 0; }
    // Sends one line; the driver's answer ("ok", "error: ...", or "" when it went away).
    std::string Send(const std::string& line) {
        if (!ok()) return "";
        fprintf(_in, "%s\n", line.c_str());
        fflush(_in);
        char buf[4096];
        while (fgets(buf, sizeof buf, _out)) {
            std::string answer(buf);
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
            if (answer == "ok" || answer.starts_with("error")) return answer;
        }
        return "";
    }

private:
    pid_t _pid = -1;
    FILE* _in = nullptr;
    FILE* _out = nullptr;
};

const nlohmann::json* FindByPath(const nlohmann::json& nodes, const std::string& path) {
    for (const auto& n : nodes) {
        if (n.value("path", "") == path) return &n;
        if (n.contains("children"))
            if (auto* f = FindByPath(n["children"], path)) return f;
    }
    return nullptr;
}

nlohmann::json ReadDump(const fs::path& file) {
    return nlohmann::json::parse(std::ifstream(file));
}

bool LogMentions(const nlohmann::json& dump, const std::string& text) {
    for (const auto& line : dump["log"])
        if (line.dump().find(text) != std::string::npos) return true;
    return false;
}

class FullDiskClose : public ::testing::Test {
protected:
    // Into the garden with five coins landed, none of them saved yet; then the disk fills.
    void PlayThenFillTheDisk(SimSession& sim) {
        for (const char* line : {"wait 2s", "click buttonStart", "wait 1s", "preview coin-flight", "wait 3s"})
            ASSERT_EQ(sim.Send(line), "ok") << line;
        ASSERT_TRUE(tiny.Fill());
    }
    // The player closes the window: the game stays, the notice asks.
    void CloseIsRefused(SimSession& sim) {
        ASSERT_EQ(sim.Send("app close"), "ok");
        ASSERT_EQ(sim.Send("wait 1s"), "ok");
        ASSERT_EQ(sim.Send("dump " + (out.path() / "closing.json").string()), "ok");
        auto dump = ReadDump(out.path() / "closing.json");
        EXPECT_EQ(dump["record"].value("_nNyangCoin", -1), 5) << "the game is still there";
        const auto* positive = FindByPath(dump["ui"], "NativeDialog/positive");
        const auto* negative = FindByPath(dump["ui"], "NativeDialog/negative");
        ASSERT_NE(positive, nullptr) << dump["ui"].dump(1);
        ASSERT_NE(negative, nullptr) << "the notice offers to quit without saving";
        EXPECT_EQ((*positive)["text"], "OK");
        EXPECT_EQ((*negative)["text"], "Quit without saving");
        EXPECT_NE(FindByPath(dump["ui"], "NativeDialog")->value("text", "").find("storage"),
                  std::string::npos);
        EXPECT_TRUE(LogMentions(dump, "The game stays open"));
    }
    int CoinsAfterRestart(SimSession& sim) {
        if (sim.Send("restart") != "ok" || sim.Send("wait 1s") != "ok") return -1;
        if (sim.Send("dump " + (out.path() / "restarted.json").string()) != "ok") return -1;
        return ReadDump(out.path() / "restarted.json")["record"].value("_nNyangCoin", -1);
    }

    Velqua::Test::TinyFilesystem tiny{1 << 20};
    Velqua::Test::TempDir out;  // dumps go outside the full file system
};

TEST_F(FullDiskClose, TheGameStaysUntilTheNoticesOkHasSavedThenCloses) {
    if (!tiny.ok()) GTEST_SKIP() << "no file system of our own to fill: " << tiny.reason();
    SimSession sim(tiny.path() / "data", out.path());
    ASSERT_TRUE(sim.ok());
    PlayThenFillTheDisk(sim);
    CloseIsRefused(sim);
    ASSERT_EQ(sim.Send("app close"), "ok") << "closing again changes nothing";

    tiny.Free();
    ASSERT_EQ(sim.Send("click positive"), "ok");
    ASSERT_EQ(sim.Send("wait 0.5s"), "ok");
    EXPECT_EQ(sim.Send("click buttonStart").rfind("error: the game has quit", 0), 0u)
        << "it closed after saving";
    EXPECT_EQ(CoinsAfterRestart(sim), 5);
}

TEST_F(FullDiskClose, QuitWithoutSavingClosesAndKeepsTheLastSavedGarden) {
    if (!tiny.ok()) GTEST_SKIP() << "no file system of our own to fill: " << tiny.reason();
    SimSession sim(tiny.path() / "data", out.path());
    ASSERT_TRUE(sim.ok());
    PlayThenFillTheDisk(sim);
    CloseIsRefused(sim);
    ASSERT_EQ(sim.Send("click negative"), "ok");
    ASSERT_EQ(sim.Send("wait 0.5s"), "ok");
    EXPECT_EQ(sim.Send("click buttonStart").rfind("error: the game has quit", 0), 0u);
    tiny.Free();
    EXPECT_EQ(CoinsAfterRestart(sim), 0) << "the coins were never saved, and the player chose so";
}

}  // namespace
