// Runs the headless driver as a player's script would and reads its dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/effects.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto landed = nlohmann::json::parse(std::ifstream(tmp.path() / "coin_landed.json"));
    EXPECT_TRUE(landed["log"].empty()) << landed["log"].dump(1);
    bool coinSound = false;
    for (const auto& p : landed["sound"]["playing"])
        coinSound = coinSound || p.value("clip", "") == "sfx_coin_get";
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

namespace {

nlohmann::json ReadDump(const std::filesystem::path& file) {
    return nlohmann::json::parse(std::ifstream(file));
}

// Rows of a content table as maps of column to cell (two header rows; no quoted commas
// in the columns read here).
std::vector<std::map<std::string, std::string>> ContentRows(const std::string& table) {
    std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/text/Table/" + table + ".csv");
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream ss(l);
        std::string c;
        while (std::getline(ss, c, ',')) cells.push_back(c);
        return cells;
    };
    for (int n = 0; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 0) header = split(line);
        if (n < 2) continue;
        auto cells = split(line);
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// The pot cat that grows from a cat at this care score: the first candidate whose score
// reaches it, else the last candidate.
std::string NextPotCat(const std::string& from, double score) {
    std::string last;
    for (const auto& row : ContentRows("Cat_Pot")) {
        if (row.at("required_cat") != from) continue;
        last = row.at("id");
        if (std::stod(row.at("condition_score")) >= score) return last;
    }
    return last;
}

double CareScore(const nlohmann::json& record) {
    const auto& g = record["_catFlowerGrowData"];
    return g.value("_happiness", 0.0) + g.value("_fullness", 0.0) + g.value("_health", 0.0);
}

}  // namespace

TEST(SimDriver, AWholeGrowingCycleFromSeedToPayout) {
    Velqua::Test::TempDir tmp;
    SimRun r =
        RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/pot_cycle.sim",
               tmp.str(), "", "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };

    // The start guard kept the title up; the second press entered the garden.
    EXPECT_NE(FindByPath(dump("guarded.json")["ui"], "InitScreen"), nullptr);
    auto seed = dump("seed.json");
    EXPECT_EQ(FindByPath(seed["ui"], "InitScreen"), nullptr);
    EXPECT_NE(FindByPath(seed["ui"], "PopupSelectSeed/btnFree"), nullptr);

    auto planted = dump("planted.json");
    EXPECT_EQ(planted["record"].value("_seedId", ""), "SEED-01");
    EXPECT_EQ(planted["record"].value("_growStep", -1), 0);

    auto sprouted = dump("sprouted.json");
    const std::string first = sprouted["record"].value("_catId", "");
    EXPECT_TRUE(first == "OWO-01" || first == "OWO-02" || first == "OWO-03") << first;
    EXPECT_EQ(sprouted["record"].value("_growStep", -1), 1);

    auto tapped = dump("tapped.json");
    EXPECT_EQ(tapped["record"].value("catGrowTall", -1), 3);
    EXPECT_EQ(FindByPath(tapped["ui"], "txtTall")->value("text", ""), "1m 3cm");
    // Each free command adds its points and a centimetre.
    auto cared = dump("cared.json");
    EXPECT_GE(CareScore(cared["record"]), CareScore(tapped["record"]) + 100);
    EXPECT_EQ(cared["record"].value("catGrowTall", -1), 6);

    auto beforeStep2 = dump("before_step2.json");
    ASSERT_EQ(beforeStep2["record"].value("_growStep", -1), 1);
    auto step2 = dump("step2.json");
    const std::string second = step2["record"].value("_catId", "");
    EXPECT_EQ(second, NextPotCat(first, CareScore(beforeStep2["record"])));
    EXPECT_EQ(step2["record"].value("_growStep", -1), 2);
    auto beforeStep3 = dump("before_step3.json");
    ASSERT_EQ(beforeStep3["record"].value("_growStep", -1), 2);
    auto step3 = dump("step3.json");
    const std::string third = step3["record"].value("_catId", "");
    EXPECT_EQ(third, NextPotCat(second, CareScore(beforeStep3["record"])));
    EXPECT_EQ(step3["record"].value("_growStep", -1), 3);

    EXPECT_NE(FindByPath(dump("confirm.json")["ui"], "PopupCommon/buttonRight"), nullptr);
    // The result opens 2.8 s after the harvest is confirmed.
    EXPECT_EQ(FindByPath(dump("sequence.json")["ui"], "PopupResult"), nullptr);
    auto result = dump("result.json");
    ASSERT_NE(FindByPath(result["ui"], "PopupResult/txtRecord"), nullptr);
    EXPECT_EQ(FindByPath(result["ui"], "PopupResult/txtRecord")->value("text", ""), "1m 6cm");

    int price = 0;
    for (const auto& row : ContentRows("Cat_Pot"))
        if (row.at("id") == third) price = std::stoi(row.at("price"));
    ASSERT_GT(price, 0);
    EXPECT_EQ(FindByPath(result["ui"], "PopupResult/txtCoin")->value("text", ""), std::to_string(price));

    // A close in the first second is ignored; after it the coins fly and land 1.6 s later.
    EXPECT_NE(FindByPath(dump("early_close.json")["ui"], "PopupResult"), nullptr);
    auto flying = dump("flying.json");
    EXPECT_EQ(flying["record"].value("_nNyangCoin", -1), 0);
    EXPECT_EQ(flying["record"].value("_catId", "?"), "");
    EXPECT_NE(FindByPath(flying["ui"], "PopupSelectSeed"), nullptr);
    auto paid = dump("paid.json");
    EXPECT_EQ(paid["record"].value("_nNyangCoin", -1), price);
    EXPECT_EQ(paid["record"]["_dicHarvestCount"].value(third, 0), 1);
    EXPECT_TRUE(paid["log"].empty()) << paid["log"].dump(1);
}

TEST(SimDriver, ThePotsAdvertsPayOnlyWhenWatchedToTheEnd) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/pot_adverts.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };
    // The first advert of the run was ready: the lucky seed was planted.
    auto seeded = dump("seeded.json");
    EXPECT_EQ(seeded["record"].value("_seedId", ""), "SEED-02");
    EXPECT_EQ(FindByPath(seeded["ui"], "PopupSelectSeed"), nullptr);
    EXPECT_EQ(FindByPath(seeded["ui"], "PopupCommon"), nullptr);

    auto sprouted = dump("sprouted.json");
    auto fast = dump("fast.json");
    ASSERT_EQ(sprouted["record"].value("_growStep", -1), 1);
    // "TimeReduce" takes 10 minutes off a 5-minute step: the next step has begun.
    EXPECT_EQ(fast["record"].value("_growStep", -1), 2);
    EXPECT_NE(fast["record"].value("growStepAdTime", ""), sprouted["record"].value("growStepAdTime", ""));
    auto* button = FindByPath(fast["ui"], "btnAd");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->value("interactable", true));

    auto skipped = dump("skipped.json");
    EXPECT_EQ(skipped["record"].value("growStepAdTime", ""), fast["record"].value("growStepAdTime", ""));
    EXPECT_EQ(skipped["record"].value("_growStepTimer", ""), fast["record"].value("_growStepTimer", ""));
    EXPECT_TRUE(skipped["log"].empty()) << skipped["log"].dump(1);
}

namespace {

int ConfigValue(const std::string& key) {
    for (const auto& row : ContentRows("Config"))
        if (row.at("id") == key) return std::stoi(row.at("value"));
    ADD_FAILURE() << "no config row " << key;
    return 0;
}

int SpawnedSlots(const nlohmann::json& record) {
    int n = 0;
    for (const auto& slot : record["_listCatFlowerData"]) n += slot.value("spawned", false) ? 1 : 0;
    return n;
}

int CollectedFruits(const nlohmann::json& record) {
    int n = 0;
    for (const auto& [id, entry] : record["_dicCatCollectData"].items()) n += entry.value("count", 0);
    return n;
}

// Fruit objects on screen (the dump lists active objects only).
int FruitsShown(const nlohmann::json& nodes) {
    int n = 0;
    for (const auto& node : nodes) {
        std::string name = node.value("name", "");
        if (name.size() == 11 && name.starts_with("CoinFruit")) ++n;
        if (node.contains("children")) n += FruitsShown(node["children"]);
    }
    return n;
}

}  // namespace

TEST(SimDriver, TheCoinTreeIsHarvestedByDragAndGrowsAFruitEveryInterval) {
    ASSERT_EQ(ConfigValue("grassSpawnSec"), 60) << "the script waits for 60-second intervals";
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/coin_tree.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };

    auto full = dump("full.json");
    EXPECT_EQ(SpawnedSlots(full["record"]), 30);
    EXPECT_EQ(FruitsShown(full["ui"]), 30);

    // Five drags took every fruit; the coins are still on their way.
    auto harvesting = dump("harvesting.json");
    EXPECT_EQ(SpawnedSlots(harvesting["record"]), 0);
    EXPECT_EQ(FruitsShown(harvesting["ui"]), 0);
    EXPECT_EQ(CollectedFruits(harvesting["record"]), 30);
    EXPECT_LT(harvesting["record"].value("_nNyangCoin", -1), 30);
    auto landed = dump("landed.json");
    EXPECT_EQ(landed["record"].value("_nNyangCoin", -1), 30);
    EXPECT_EQ(FindByPath(landed["ui"], "textNyangCoin")->value("text", ""), "30");

    EXPECT_EQ(SpawnedSlots(dump("one_interval.json")["record"]), 1);
    auto two = dump("two_intervals.json");
    EXPECT_EQ(SpawnedSlots(two["record"]), 2);
    EXPECT_EQ(FruitsShown(two["ui"]), 2);

    // Back on the pot the tree is out of sight and keeps its fruits.
    auto back = dump("back_to_pot.json");
    EXPECT_EQ(FruitsShown(back["ui"]), 0);
    EXPECT_NE(FindByPath(back["ui"], "FarmFlowerPot"), nullptr);
    EXPECT_EQ(SpawnedSlots(back["record"]), 2);
    EXPECT_TRUE(back["log"].empty()) << back["log"].dump(1);
}

TEST(SimDriver, TimeAwayGrowsTheTreeAndARestartKeepsEverything) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/time_away.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };
    auto before = dump("before.json");
    auto paused = dump("paused.json");
    auto after = dump("after.json");
    ASSERT_EQ(SpawnedSlots(before["record"]), 0);

    // The catch-up's count: fruits grow while the food lasts, one each interval after the
    // first, from the moment the player left.
    const int away = 10 * 3600;
    const int leave = paused["record"].value("_nLeaveTime", 0);
    const int food = paused["record"]["_dicGoalTime"].value("FOOD", 0);
    const int starved = std::max(0, leave + away - food);
    const int fed = away - starved;
    const int spawnSec = ConfigValue("grassSpawnSec");
    const int expected = std::clamp((fed + spawnSec - 1) / spawnSec - 1, 0, 30);
    auto firstFrame = dump("first_frame.json");
    EXPECT_EQ(SpawnedSlots(firstFrame["record"]), expected);
    EXPECT_EQ(FruitsShown(firstFrame["ui"]), expected);
    EXPECT_EQ(SpawnedSlots(after["record"]), expected);
    // The food that ran out while away was renewed on return.
    if (starved > 0) {
        EXPECT_GT(after["record"]["_dicGoalTime"].value("FOOD", 0), leave + away);
    }

    // Ten hours drain every stat the player had filled to 35.
    auto stat = [](const nlohmann::json& d, const char* name) {
        return d["record"]["_catFlowerGrowData"].value(name, -1.0);
    };
    for (const char* name : {"_happiness", "_fullness", "_health"}) {
        EXPECT_EQ(stat(before, name), 35) << name;
        EXPECT_EQ(stat(after, name), 0) << name;
    }
    // An hour drains each refilled stat by about an hour's worth of its own period.
    auto refilled = dump("refilled.json");
    auto afterShort = dump("after_short.json");
    struct Drain {
        const char* name;
        const char* periodKey;
    };
    for (Drain d : {Drain{"_happiness", "HappinessSec"}, Drain{"_health", "HealthSec"}}) {
        double lost = stat(refilled, d.name) - stat(afterShort, d.name);
        double periods = 3600.0 / ConfigValue(d.periodKey);
        EXPECT_GE(lost, std::floor(periods)) << d.name;
        EXPECT_LE(lost, std::ceil(periods) + 1) << d.name;
    }
    EXPECT_EQ(stat(afterShort, "_fullness"), 0);

    auto restarted = dump("restarted.json");
    for (const char* member : {"_nNyangCoin", "_catId", "_growStep", "_listCatFlowerData",
                               "_dicCatCollectData", "_catFlowerGrowData"})
        EXPECT_EQ(restarted["record"][member], afterShort["record"][member]) << member;
    EXPECT_TRUE(restarted["log"].empty()) << restarted["log"].dump(1);
}

TEST(SimDriver, TheShopGrantsWhatWasPaidForOnceAcrossQuitsAndRestarts) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/shop.sim",
                      tmp.str(), "", "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto dialog = [](const nlohmann::json& d) {
        const nlohmann::json* n = FindByPath(d["ui"], "PopupCommon/descText");
        return n ? n->value("text", "") : std::string();
    };
    struct Case {
        const char* file;
        int coins;
        bool iapLong;
        bool inShop;      // the shop is open in this dump
        bool longButton;  // the tall potion's buy button is shown
        std::string dialog;
        int marker;
    } cases[] = {
        {"shop_open.json", 0, false, true, true, "", 0},
        {"coins_flying.json", 0, false, true, true, "", -999},  // delivered, still in the air
        {"coins_landed.json", 500, false, true, true, "", -999},
        {"cancelled.json", 500, false, true, true, "The purchase was cancelled.", -999},
        {"long_bought.json", 500, true, true, false, "Thanks for buying Tall Potion!", -999},
        {"long_reopened.json", 500, true, true, false, "", -999},
        // Paid before the quit: given at the next start with the left-over notice, and only then.
        {"after_restart.json", 500 + 2750, true, false, false, "Your unfinished purchase has been delivered.",
         -999},
        {"second_restart.json", 500 + 2750, true, false, false, "", -999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto dump = ReadDump(tmp.path() / c.file);
        EXPECT_EQ(dump["record"].value("_nNyangCoin", -1), c.coins);
        EXPECT_EQ(dump["record"].value("isIapLong", !c.iapLong), c.iapLong);
        EXPECT_EQ(FindByPath(dump["ui"], "PopupShop/goContents") != nullptr, c.inShop);
        EXPECT_EQ(FindByPath(dump["ui"], "goContentsRoot/iap_long/btnPurchase") != nullptr, c.longButton);
        EXPECT_EQ(dialog(dump), c.dialog);
        EXPECT_EQ(dump["prefs"].value("uid_shop_errMarket", 0), c.marker);
        EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump();
    }
}
