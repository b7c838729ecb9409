// Runs the headless driver as a player's script would and reads its dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

std::string SimPath() {
    return std::string(VELQUA_BINARY_DIR) + "/app/velqua-sim";
}

struct SimRun {
    int status = -1;
    std::string out;
};

SimRun RunSim(const std::string& dataDir, const std::string& scriptPath, const std::string& cwd,
              const std::string& stdinText = "", const std::string& extraArgs = "") {
    std::string cmd = "cd '" + cwd + "' && ";
    if (!stdinText.empty()) cmd += "printf '" + stdinText + "' | ";
    cmd +=
        "'" + SimPath() + "' --data '" + dataDir + "' --script '" + scriptPath + "' " + extraArgs + " 2>&1";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const nlohmann::json* FindByPath(const nlohmann::json& nodes, const std::string& suffix) {
    for (const auto& n : nodes) {
        std::string path = n.value("path", "");
        if (path == suffix || (path.size() > suffix.size() && path.ends_with("/" + suffix))) return &n;
        if (n.contains("children"))
            if (auto* f = FindByPath(n["children"], suffix)) return f;
    }
    return nullptr;
}

}  // namespace

TEST(SimDriver, TitleScriptEndsWithTheStartButtonShownAndNoErrors) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/title.sim",
                      tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(tmp.path() / "title.json");
    auto dump = nlohmann::json::parse(in);
    const auto* button = FindByPath(dump["ui"], "InitScreen/buttonStart");
    ASSERT_NE(button, nullptr) << dump["ui"].dump(1);
    ASSERT_TRUE(button->contains("rect"));
    EXPECT_GT((*button)["rect"][2].get<float>(), 0);
    EXPECT_TRUE(button->value("interactable", false));
    const auto* label = FindByPath(dump["ui"], "buttonStart/textStart");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->value("text", "").empty());
    // The screenshot is a real PNG of the whole design.
    std::ifstream png(tmp.path() / "title.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump(1);
    EXPECT_TRUE(dump.contains("record"));
    EXPECT_TRUE(dump.contains("prefs"));
}

TEST(SimDriver, ScriptErrorsStopWithStatusTwoAndSayWhere) {
    Velqua::Test::TempDir tmp;
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1s\nfly away\n", "line 2: unknown command: fly"},
        {"click NoSuchThing\n", "no active object named NoSuchThing"},
        {"wait soon\n", "not a duration"},
    };
    for (const auto& c : cases) {
        auto script = tmp.path() / "s.sim";
        std::ofstream(script) << c.script;
        SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(SimDriver, InteractiveModeAnswersEachLine) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), "-", tmp.str(), "wait 1s\\nbogus\\nkey back\\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string l;
    std::vector<std::string> answers;
    while (std::getline(lines, l))
        if (l == "ok" || l.rfind("error:", 0) == 0) answers.push_back(l);
    ASSERT_EQ(answers.size(), 3u) << r.out;
    EXPECT_EQ(answers[0], "ok");
    EXPECT_EQ(answers[1].rfind("error:", 0), 0u);
    EXPECT_EQ(answers[2], "ok");
}

TEST(SimDriver, BackKeyOnTheTitleAsksWhetherToQuitAndTheRightButtonQuits) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "s.sim";
    std::ofstream(script) << "wait 1s\nkey back\nwait 0.5s\ndump a.json\nkey back\ndump b.json\n"
                             "key back\nwait 0.5s\nclick PopupCommon/buttonRight\ndump c.json\n";
    SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto a = nlohmann::json::parse(std::ifstream(tmp.path() / "a.json"));
    auto b = nlohmann::json::parse(std::ifstream(tmp.path() / "b.json"));
    auto c = nlohmann::json::parse(std::ifstream(tmp.path() / "c.json"));
    EXPECT_NE(FindByPath(a["ui"], "PopupCommon/buttonLeft"), nullptr) << a["ui"].dump(1);
    EXPECT_NE(FindByPath(a["ui"], "PopupCommon/buttonRight"), nullptr);
    EXPECT_EQ(FindByPath(a["ui"], "PopupCommon/buttonOne"), nullptr);
    EXPECT_EQ(FindByPath(a["ui"], "NativeDialog"), nullptr);
    EXPECT_EQ(FindByPath(b["ui"], "PopupCommon"), nullptr) << "a second back key closes the question";
    EXPECT_TRUE(c["ui"].empty()) << "the game has quit";
}

TEST(SimDriver, StartButtonWorksOnlyAfterItsGuardAndThenRemovesTheTitle) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/start.sim",
                      tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto early = nlohmann::json::parse(std::ifstream(tmp.path() / "early.json"));
    auto started = nlohmann::json::parse(std::ifstream(tmp.path() / "started.json"));
    EXPECT_NE(FindByPath(early["ui"], "InitScreen"), nullptr);
    EXPECT_EQ(FindByPath(started["ui"], "InitScreen"), nullptr);
    EXPECT_TRUE(started["log"].empty()) << started["log"].dump(1);
}

TEST(SimDriver, TheLanguageOfTheFirstStartIsKeptWhateverTheDeviceSaysLater) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "s.sim";
    std::ofstream(script) << "wait 1s\ndump d.json\n";
    auto storedAfter = [&](const std::string& data, const char* lang) -> nlohmann::json {
        SimRun r = RunSim((tmp.path() / data).string(), script.string(), tmp.str(), "",
                          std::string("--lang ") + lang);
        EXPECT_EQ(r.status, 0) << r.out;
        auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / "d.json"));
        EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump(1);
        return dump["prefs"].value("localLang", nlohmann::json());
    };
    EXPECT_EQ(storedAfter("korean", "ko"), 23);
    EXPECT_EQ(storedAfter("korean", "en"), 23);
    EXPECT_EQ(storedAfter("english", "en"), 10);
}

TEST(SimDriver, PopupsScriptShowsTheDialogsTheCoverAndAToastWithoutErrors) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/popups.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* shot :
         {"quit_question.png", "common_two_ko.png", "common_one_en.png", "lack_coin.png", "cover.png"})
        EXPECT_GT(std::filesystem::file_size(tmp.path() / shot), 10000u) << shot;
    auto cover = nlohmann::json::parse(std::ifstream(tmp.path() / "cover.json"));
    EXPECT_NE(FindByPath(cover["ui"], "CoverManager/goIcon"), nullptr) << cover["ui"].dump(1);
    EXPECT_EQ(FindByPath(cover["ui"], "PopupCommon"), nullptr) << "the cover kept the back key from asking";
    auto toast = nlohmann::json::parse(std::ifstream(tmp.path() / "toast.json"));
    EXPECT_EQ(toast["toasts"], nlohmann::json::array({"Not Enough NyangCoins"}));
    EXPECT_TRUE(toast["log"].empty()) << toast["log"].dump(1);
}

TEST(SimDriver, CoinFlightLandsWithItsSoundAndLogsNothing) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/effects.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto landed = nlohmann::json::parse(std::ifstream(tmp.path() / "coin_landed.json"));
    EXPECT_TRUE(landed["log"].empty()) << landed["log"].dump(1);
    bool coinSound = false;
    for (const auto& p : landed["sound"]["playing"]) coinSound = coinSound || p.value("clip", "") == "sfx_coin_get";
    EXPECT_TRUE(coinSound) << landed["sound"].dump();
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "coin_flight.png"));
}

TEST(SimDriver, CoinsInFlightWhenThePlayerLeavesAreSavedExactlyOnce) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/coins_across_pause.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* file : {"paused.json", "landed.json", "restarted.json"}) {
        auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / file));
        EXPECT_EQ(dump["record"].value("_nNyangCoin", -1), 5) << file;
    }
}
