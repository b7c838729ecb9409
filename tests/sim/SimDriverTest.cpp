// Runs the headless driver as a player's script would and reads its dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Plays scripts in a separate velqua-sim process and judges the game by the files those scripts
// leave behind. Typically a test makes a temporary directory, RunSim starts the driver inside it,
// and the dumps and pictures the script names land there, to be parsed once the exit status has
// been checked. The helpers search a dump's tree of nodes, its record and the content tables, so
// many expected values are worked out from the CSV files instead of being fixed here.
// InteractiveSim takes the place of RunSim where a test has to look at the process between two
// script lines.
std::string SimPath() {
    return std::string(VELQUA_BINARY_DIR) + "/app/velqua-sim";
}

struct SimRun {
    int status = -1;
    std::string out;
};

// The driver is started from cwd, so relative names in a script's dump and shot lines resolve
// there. The optional texts come last: stdinText is piped in for the script name "-", and
// extraArgs goes in unquoted so that it can carry several options at once.
SimRun RunSim(const std::string& dataDir, const std::string& scriptPath, const std::string& cwd,
              const std::string& stdinText = "", const std::string& extraArgs = "") {
    std::string cmd = "cd '" + cwd + "' && ";
    // The shell's printf turns the two characters \n into a line break, so callers write a doubled
    // backslash in C++: "wait 1s\\nbogus\\n" reaches the driver as two lines.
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
    // With a pipe in front, the shell reports the status of the last command, which is the driver
    // and not printf. A shell that did not exit normally gives -1, which no test here expects, so
    // it shows up as a failure.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Searches depth-first, a node before its children, and returns the first match or null. The
// pointer leads into the JSON passed in, so that JSON must outlive it: tests keep the dump in a
// variable when they use the node later, and pass a temporary dump only when the result is used up
// in the same expression.
const nlohmann::json* FindByPath(const nlohmann::json& nodes, const std::string& suffix) {
    for (const auto& n : nodes) {
        std::string path = n.value("path", "");
        // The suffix has to begin at a path separator. "buttonStart/textStart" finds
        // "InitScreen/buttonStart/textStart" but would not find
        // "InitScreen/otherbuttonStart/textStart".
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
    // The fallback is the opposite of what is expected, so a dump without the flag fails instead
    // of passing by accident. Many of the lookups below choose their fallback in this way.
    EXPECT_TRUE(button->value("interactable", false));
    const auto* label = FindByPath(dump["ui"], "buttonStart/textStart");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->value("text", "").empty());
    // The screenshot is a real PNG of the whole design.
    std::ifstream png(tmp.path() / "title.png", std::ios::binary);
    // Zeroed first, so a picture that is missing or too short leaves zeros here and the comparison
    // fails. In a PNG signature the three letters follow one leading byte, hence the offset of 1.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump(1);
    EXPECT_TRUE(dump.contains("record"));
    EXPECT_TRUE(dump.contains("prefs"));
    // No game path fetches a server token.
    EXPECT_EQ(dump["services"]["token"], "none") << dump.dump(1);
}

// Each case starts the driver afresh on a script of its own. The first script has a valid line
// ahead of the faulty one, so the message must count lines and not just report the first.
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
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the driver opens the file. A named stream still open at the next line could leave the
        // driver with an empty script.
        std::ofstream(script) << c.script;
        SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// Unlike a script file, where an error stops the run with status 2, a bad line read from standard
// input is only answered: the line after it still runs and the driver ends with status 0 when its
// input ends.
TEST(SimDriver, InteractiveModeAnswersEachLine) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), "-", tmp.str(), "wait 1s\\nbogus\\nkey back\\n");
    EXPECT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string l;
    std::vector<std::string> answers;
    // Both output streams arrive mixed in r.out, so only lines that have the form of an answer are
    // counted. Three sent lines must give exactly three answers, in the order sent.
    while (std::getline(lines, l))
        if (l == "ok" || l.rfind("error:", 0) == 0) answers.push_back(l);
    ASSERT_EQ(answers.size(), 3u) << r.out;
    EXPECT_EQ(answers[0], "ok");
    EXPECT_EQ(answers[1].rfind("error:", 0), 0u);
    EXPECT_EQ(answers[2], "ok");
}

// One run covers three presses. The first back key opens the question (a.json), the second closes
// it (b.json), and the third opens it again so that its right button can be clicked (c.json).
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
    // The question has to be the two-button form drawn by the game: neither the single button nor
    // a native dialog may be there.
    EXPECT_EQ(FindByPath(a["ui"], "PopupCommon/buttonOne"), nullptr);
    EXPECT_EQ(FindByPath(a["ui"], "NativeDialog"), nullptr);
    EXPECT_EQ(FindByPath(b["ui"], "PopupCommon"), nullptr) << "a second back key closes the question";
    // The driver outlives the game it plays. After the quit it still runs the dump line, and the
    // list of nodes is simply empty.
    EXPECT_TRUE(c["ui"].empty()) << "the game has quit";
}

TEST(SimDriver, StartButtonWorksOnlyAfterItsGuardAndThenRemovesTheTitle) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/start.sim",
                      tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto early = nlohmann::json::parse(std::ifstream(tmp.path() / "early.json"));
    auto started = nlohmann::json::parse(std::ifstream(tmp.path() / "started.json"));
    // The two dumps belong together: the title must still be up in the early one and gone in the
    // later one. A start button that reacted at once would fail here, and one that never reacted
    // would fail on the next line.
    EXPECT_NE(FindByPath(early["ui"], "InitScreen"), nullptr);
    EXPECT_EQ(FindByPath(started["ui"], "InitScreen"), nullptr);
    EXPECT_TRUE(started["log"].empty()) << started["log"].dump(1);
}

TEST(SimDriver, TheLanguageOfTheFirstStartIsKeptWhateverTheDeviceSaysLater) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "s.sim";
    std::ofstream(script) << "wait 1s\ndump d.json\n";
    // Runs the driver once on the named data directory and returns the language it stored. All
    // runs share the working directory, so d.json is overwritten each time and has to be read
    // before the next run. The lambda returns a value, so it uses EXPECT: gtest's ASSERT macros
    // need a function that returns nothing.
    auto storedAfter = [&](const std::string& data, const char* lang) -> nlohmann::json {
        SimRun r = RunSim((tmp.path() / data).string(), script.string(), tmp.str(), "",
                          std::string("--lang ") + lang);
        EXPECT_EQ(r.status, 0) << r.out;
        auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / "d.json"));
        EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump(1);
        // A missing entry comes back as JSON null, which equals no number, so the comparisons
        // below fail instead of meeting a made-up default.
        return dump["prefs"].value("localLang", nlohmann::json());
    };
    // The order of these calls matters. The first creates the data under "korean", the second
    // starts on that same data with the device in English and must still find 23, and the third
    // has fresh data of its own, which shows that English is stored as a different value on a
    // first start.
    EXPECT_EQ(storedAfter("korean", "ko"), 23);
    EXPECT_EQ(storedAfter("korean", "en"), 23);
    EXPECT_EQ(storedAfter("english", "en"), 10);
}

TEST(SimDriver, TheDumpListsTheTablesRowsAndTheLanguage) {
    Velqua::Test::TempDir tmp;
    const std::string script = std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/title.sim";
    for (const char* lang : {"ko", "en"}) {
        SCOPED_TRACE(lang);
        // Each language gets a data directory of its own, so the second run is a first start too
        // and cannot inherit the language kept by the first.
        SimRun r = RunSim((tmp.path() / lang).string(), script, tmp.str(), "", std::string("--lang ") + lang);
        ASSERT_EQ(r.status, 0) << r.out;
        auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / "title.json"));
        EXPECT_EQ(dump.value("lang", ""), lang);
        const auto& tables = dump["tables"];
        // The exact count guards the list of names below: a table added to the dump but not to the
        // list fails here.
        ASSERT_EQ(tables.size(), 10u) << tables.dump();
        for (const char* name : {"Booster", "Cat", "Cat_Pot", "Command", "Config", "Equipment", "Food",
                                 "Item", "Shop_Iap", "stringtable"}) {
            // The string table lies in a folder of its own; the other nine share one.
            const std::string dir = std::string(name) == "stringtable" ? "String" : "Table";
            std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/text/" + dir + "/" + name + ".csv");
            // Counts the lines whose first cell is filled. Two headers, ten rows and a closing
            // line of bare commas count as 12, and 10 rows are expected of the dump. If the file
            // cannot be opened the count stays 0, and 0 - 2 wraps to a huge unsigned number that
            // no table matches.
            size_t lines = 0;
            for (std::string l; std::getline(in, l);)
                if (!l.empty() && l[0] != ',') ++lines;
            // Every data row of the content counts (two header rows); quoted line breaks
            // do not occur in the tables.
            EXPECT_EQ(tables.value(name, 0u), lines - 2) << name;
        }
    }
}

// The settings' full screen, low power and language by name: each press is kept, the language
// overrides the device's for good (a restart keeps it) and the texts shown follow at once.
TEST(SimDriver, TheSettingsSwitchFullScreenLowPowerAndTheLanguageOfTheTextsShown) {
    Velqua::Test::TempDir tmp;
    const std::string data = (tmp.path() / "data").string();
    SimRun r = RunSim(data, std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/settings_desktop.sim", tmp.str(), "",
                      "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto read = [&](const char* name) { return nlohmann::json::parse(std::ifstream(tmp.path() / name)); };
    // A node that is not there yields a text with its path, so the failed comparison says which
    // node was missing and no null pointer is followed.
    auto text = [](const nlohmann::json& dump, const std::string& path) {
        const nlohmann::json* node = FindByPath(dump["ui"], path);
        return node ? node->value("text", "") : std::string("(no " + path + ")");
    };
    const nlohmann::json before = read("settings_before.json");
    // The window object is compared as a whole, so a missing or an additional member fails as well
    // as a wrong value.
    EXPECT_EQ(before["window"],
              (nlohmann::json{{"fullScreen", false}, {"lowPower", false}, {"title", "Velqua Garden"}}));
    EXPECT_EQ(text(before, "PopupSetting/textTitle"), "Settings");
    EXPECT_EQ(text(before, "PopupSetting/buttonLanguageEnglish/text"), "English");
    EXPECT_EQ(FindByPath(before["ui"], "PopupSetting/buttonLanguageKorean"), nullptr)
        << "only the current language's button shows";

    const nlohmann::json korean = read("settings_korean.json");
    EXPECT_TRUE(korean["log"].empty()) << korean["log"].dump(1);
    EXPECT_EQ(korean["window"],
              (nlohmann::json{{"fullScreen", true}, {"lowPower", true}, {"title", "벨콰 가든"}}));
    EXPECT_EQ(korean.value("lang", ""), "ko");
    EXPECT_EQ(korean["prefs"].value("localLang", 0), 23);
    EXPECT_EQ(korean["prefs"].value("windowFullScreen", 0), 1);
    EXPECT_EQ(korean["prefs"].value("windowLowPower", 0), 1);
    EXPECT_EQ(text(korean, "PopupSetting/textTitle"), "설정");
    EXPECT_EQ(text(korean, "PopupSetting/textLowPower"), "절전 모드");
    EXPECT_EQ(text(korean, "PopupSetting/buttonLanguageKorean/text"), "한국어");

    const nlohmann::json english = read("settings_english.json");
    // Full screen is off again by now while low power has stayed on: the two switches are
    // independent of each other and of the language change. Each fallback is the wrong answer, so
    // a missing member fails.
    EXPECT_EQ(english["window"].value("fullScreen", true), false);
    EXPECT_EQ(english["window"].value("lowPower", false), true);
    EXPECT_EQ(english.value("lang", ""), "en");
    EXPECT_EQ(text(english, "PopupSetting/textTitle"), "Settings");

    // The player's language stays over a device set to Korean at the next start.
    auto script = tmp.path() / "again.sim";
    std::ofstream(script) << "wait 1.5s\ndump again.json\n";
    // The second run uses the same data directory with the opposite device language. If the stored
    // choice did not win, the dump would say "ko" and carry the Korean window title.
    r = RunSim(data, script.string(), tmp.str(), "", "--lang ko");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read("again.json").value("lang", ""), "en");
    EXPECT_EQ(read("again.json")["window"].value("title", ""), "Velqua Garden");
}

TEST(SimDriver, PopupsScriptShowsTheDialogsTheCoverAndAToastWithoutErrors) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/popups.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    // The size limit only rules out a picture with next to nothing in it; what the pictures show
    // is not compared. A file that is missing makes file_size throw, which fails the test too.
    for (const char* shot :
         {"quit_question.png", "common_two_ko.png", "common_one_en.png", "lack_coin.png", "cover.png"})
        EXPECT_GT(std::filesystem::file_size(tmp.path() / shot), 10000u) << shot;
    auto cover = nlohmann::json::parse(std::ifstream(tmp.path() / "cover.json"));
    EXPECT_NE(FindByPath(cover["ui"], "CoverManager/goIcon"), nullptr) << cover["ui"].dump(1);
    EXPECT_EQ(FindByPath(cover["ui"], "PopupCommon"), nullptr) << "the cover kept the back key from asking";
    auto toast = nlohmann::json::parse(std::ifstream(tmp.path() / "toast.json"));
    // The list is compared as a whole: one toast with this text and no other, so a message shown
    // twice fails.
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
    // Other clips may be playing at the same moment, so the sound is looked for among all of them
    // and not expected at a fixed place.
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
    // The balance has to be 5 in all three dumps. In the paused one a smaller number would mean
    // that coins still in the air were not counted on leaving; in the two later ones 10 would mean
    // that the landing or the restart paid them a second time.
    for (const char* file : {"paused.json", "landed.json", "restarted.json"}) {
        auto dump = nlohmann::json::parse(std::ifstream(tmp.path() / file));
        EXPECT_EQ(dump["record"].value("_nNyangCoin", -1), 5) << file;
    }
}

namespace {

// A dump that was not written, or not written fully, makes the parser throw, so the test fails at
// the reading and does not go on with empty values.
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
    // Splits at every comma. An empty cell in the middle of a line is kept, but an empty last cell
    // is not: "a,,c" gives three cells and "a,b," only two.
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream ss(l);
        std::string c;
        while (std::getline(ss, c, ',')) cells.push_back(c);
        return cells;
    };
    for (int n = 0; std::getline(in, line); ++n) {
        // Files with Windows line ends leave a carriage return on each line. It would otherwise
        // become part of the last column's name and of its values, and lookups by name would miss.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 0) header = split(line);
        if (n < 2) continue;
        auto cells = split(line);
        std::map<std::string, std::string> row;
        // A line can have fewer cells than the header, so only columns present in both are filled.
        // Callers read with at(), which throws for a column the line left out and so fails the
        // test loudly.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// The pot cat that grows from a cat at this care score: the first candidate whose score
// reaches it, else the last candidate.
std::string NextPotCat(const std::string& from, double score) {
    std::string last;
    // The order of the rows decides. With candidates at 100 and 200, a score of 150 passes over
    // the first and takes the second, a score of exactly 100 still takes the first, and 250
    // reaches neither and falls back to the second as the last one seen. A cat without candidates
    // gives an empty string.
    for (const auto& row : ContentRows("Cat_Pot")) {
        if (row.at("required_cat") != from) continue;
        last = row.at("id");
        if (std::stod(row.at("condition_score")) >= score) return last;
    }
    return last;
}

// The sum of the three care stats, which NextPotCat compares with the table's condition_score. A
// stat missing from the record counts as 0.
double CareScore(const nlohmann::json& record) {
    const auto& g = record["_catFlowerGrowData"];
    return g.value("_happiness", 0.0) + g.value("_fullness", 0.0) + g.value("_health", 0.0);
}

}  // namespace

// One script plays the pot from the empty garden to the payout and writes a dump at each turning
// point. The checks below follow the order of play and build on each other: the cat of one step
// determines which cat is expected at the next.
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

    // The first cat is one of three and the test does not know which. It is read from the dump,
    // and what follows is worked out from it.
    auto sprouted = dump("sprouted.json");
    const std::string first = sprouted["record"].value("_catId", "");
    EXPECT_TRUE(first == "OWO-01" || first == "OWO-02" || first == "OWO-03") << first;
    EXPECT_EQ(sprouted["record"].value("_growStep", -1), 1);

    auto tapped = dump("tapped.json");
    EXPECT_EQ(tapped["record"].value("catGrowTall", -1), 3);
    // The record keeps only the growth and the caption adds a metre to it: 3 is shown as "1m 3cm",
    // and the 6 reached later as "1m 6cm" on the result.
    EXPECT_EQ(FindByPath(tapped["ui"], "txtTall")->value("text", ""), "1m 3cm");
    // Each free command adds its points and a centimetre.
    auto cared = dump("cared.json");
    EXPECT_GE(CareScore(cared["record"]), CareScore(tapped["record"]) + 100);
    EXPECT_EQ(cared["record"].value("catGrowTall", -1), 6);

    // The score that counts is the one held when the step ends, so it is taken from a dump made
    // shortly before. That dump must still be at step 1: otherwise the score of a later state
    // would be used to predict the second cat.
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

    // The expected payout is the price of the cat actually grown, looked up in the content table.
    // It must be above 0, or the check of the coins paid at the end would also hold if nothing had
    // been paid.
    int price = 0;
    for (const auto& row : ContentRows("Cat_Pot"))
        if (row.at("id") == third) price = std::stoi(row.at("price"));
    ASSERT_GT(price, 0);
    EXPECT_EQ(FindByPath(result["ui"], "PopupResult/txtCoin")->value("text", ""), std::to_string(price));

    // A close in the first second is ignored; after it the coins fly and land 1.6 s later.
    EXPECT_NE(FindByPath(dump("early_close.json")["ui"], "PopupResult"), nullptr);
    auto flying = dump("flying.json");
    // In this dump the pot is already cleared and the seed question is open again, yet the balance
    // is still 0: the price is added when the coins land, as paid.json shows. The fallback "?"
    // keeps a missing _catId from passing as the empty one expected.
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
    // The stored advert time has changed, which shows that this advert was counted; the skipped
    // one below must leave it alone.
    EXPECT_NE(fast["record"].value("growStepAdTime", ""), sprouted["record"].value("growStepAdTime", ""));
    auto* button = FindByPath(fast["ui"], "btnAd");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->value("interactable", true));

    // An advert broken off must change nothing: both the advert time and the step timer have to
    // equal the values of the dump before it.
    auto skipped = dump("skipped.json");
    EXPECT_EQ(skipped["record"].value("growStepAdTime", ""), fast["record"].value("growStepAdTime", ""));
    EXPECT_EQ(skipped["record"].value("_growStepTimer", ""), fast["record"].value("_growStepTimer", ""));
    EXPECT_TRUE(skipped["log"].empty()) << skipped["log"].dump(1);
}

namespace {

// Returns the number in the value column of the row with this id. ADD_FAILURE marks the test as
// failed but lets it go on, because a function with a return value cannot use gtest's fatal
// checks; the 0 returned is only a filler.
int ConfigValue(const std::string& key) {
    for (const auto& row : ContentRows("Config"))
        if (row.at("id") == key) return std::stoi(row.at("value"));
    ADD_FAILURE() << "no config row " << key;
    return 0;
}

// Counts the slots that carry a fruit according to the saved record. FruitsShown counts the
// objects on screen, and the tests compare both, since the record can hold fruits while the tree
// is out of sight.
int SpawnedSlots(const nlohmann::json& record) {
    int n = 0;
    for (const auto& slot : record["_listCatFlowerData"]) n += slot.value("spawned", false) ? 1 : 0;
    return n;
}

// Adds up the catches of all cats, so three catches of one cat count as 3 and not as one kind.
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
        // The prefix has nine letters and two digits follow, as in "CoinFruit07". The length check
        // keeps out other objects whose names merely begin the same way.
        if (name.size() == 11 && name.starts_with("CoinFruit")) ++n;
        if (node.contains("children")) n += FruitsShown(node["children"]);
    }
    return n;
}

}  // namespace

TEST(SimDriver, TheCoinTreeIsHarvestedByDragAndGrowsAFruitEveryInterval) {
    // The waiting times in the script are fixed, so a changed interval in the content would make
    // the counts below meaningless. The check stops the test with that reason instead of a
    // puzzling wrong count.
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
    // The record empties as soon as the fruits are taken while the balance catches up later: 30
    // catches are noted, but fewer than 30 coins have arrived in this dump.
    EXPECT_EQ(SpawnedSlots(harvesting["record"]), 0);
    EXPECT_EQ(FruitsShown(harvesting["ui"]), 0);
    EXPECT_EQ(CollectedFruits(harvesting["record"]), 30);
    EXPECT_LT(harvesting["record"].value("_nNyangCoin", -1), 30);
    auto landed = dump("landed.json");
    EXPECT_EQ(landed["record"].value("_nNyangCoin", -1), 30);
    EXPECT_EQ(FindByPath(landed["ui"], "textNyangCoin")->value("text", ""), "30");

    // The tree was emptied completely, so these counts start from zero: one interval gives one
    // fruit and two give two. A tree that refilled at once, or never, would fail here.
    EXPECT_EQ(SpawnedSlots(dump("one_interval.json")["record"]), 1);
    auto two = dump("two_intervals.json");
    EXPECT_EQ(SpawnedSlots(two["record"]), 2);
    EXPECT_EQ(FruitsShown(two["ui"]), 2);

    // Back on the pot the tree is out of sight and keeps its fruits.
    auto back = dump("back_to_pot.json");
    // The screen shows no fruit but the record still has two. Leaving the tree hides it and does
    // not harvest it.
    EXPECT_EQ(FruitsShown(back["ui"]), 0);
    EXPECT_NE(FindByPath(back["ui"], "FarmFlowerPot"), nullptr);
    EXPECT_EQ(SpawnedSlots(back["record"]), 2);
    EXPECT_TRUE(back["log"].empty()) << back["log"].dump(1);
}

// Leaves the game for ten hours and later for one, then checks the fruits grown, the stats drained
// and that a restart changes nothing. The leaving time and the end of the food come from the dump
// made at the pause, so the expectations follow the state actually saved.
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
    // The part of the absence after the food ran out. With food lasting three hours past the
    // moment of leaving, 36000 - 10800 leaves 25200 seconds without food and 10800 fed. Food that
    // outlasts the absence gives 0, so the whole time counts as fed.
    const int starved = std::max(0, leave + away - food);
    const int fed = away - starved;
    const int spawnSec = ConfigValue("grassSpawnSec");
    // The fed time is divided by the interval, rounded up, and one is taken off. At 60 seconds,
    // 600 fed seconds give 10 - 1 = 9 fruits and 610 give 11 - 1 = 10. The clamp holds the result
    // between an empty tree and its 30 slots, so no fed time gives 0 and three fed hours give 30.
    const int expected = std::clamp((fed + spawnSec - 1) / spawnSec - 1, 0, 30);
    // The catch-up has to be complete in the first frame after the return, on screen as well as in
    // the record, and not arrive bit by bit.
    auto firstFrame = dump("first_frame.json");
    EXPECT_EQ(SpawnedSlots(firstFrame["record"]), expected);
    EXPECT_EQ(FruitsShown(firstFrame["ui"]), expected);
    EXPECT_EQ(SpawnedSlots(after["record"]), expected);
    // One notice sums up the absence, with the fruits that grew.
    const nlohmann::json* notice = FindByPath(after["ui"], "PopupCommon/descText");
    ASSERT_NE(notice, nullptr) << "the welcome-back notice is open";
    EXPECT_NE(notice->value("text", "").find(std::to_string(expected)), std::string::npos) << notice->dump();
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
    // Pairs a stat with the config key that holds its period in seconds.
    struct Drain {
        const char* name;
        const char* periodKey;
    };
    for (Drain d : {Drain{"_happiness", "HappinessSec"}, Drain{"_health", "HealthSec"}}) {
        double lost = stat(refilled, d.name) - stat(afterShort, d.name);
        // How many drains fit into the hour away. A period of 1000 seconds gives 3.6, so a loss
        // from 3 to 5 is accepted: the exact number depends on how far the running period had come
        // when the player left, and one more drain may fall into the time around the absence.
        double periods = 3600.0 / ConfigValue(d.periodKey);
        EXPECT_GE(lost, std::floor(periods)) << d.name;
        EXPECT_LE(lost, std::ceil(periods) + 1) << d.name;
    }
    // The third stat was not refilled, so it must stay at 0 and not drop below.
    EXPECT_EQ(stat(afterShort, "_fullness"), 0);

    auto restarted = dump("restarted.json");
    // Each member is compared whole, lists and maps included, with the last dump before the
    // restart. Only members that do not change with passing time are listed.
    for (const char* member : {"_nNyangCoin", "_catId", "_growStep", "_listCatFlowerData",
                               "_dicCatCollectData", "_catFlowerGrowData"})
        EXPECT_EQ(restarted["record"][member], afterShort["record"][member]) << member;
    EXPECT_TRUE(restarted["log"].empty()) << restarted["log"].dump(1);
}

namespace {

// Looks for the exact name at any depth. "Farm" therefore does not match "FarmFlowerPot", which
// the check of the way back from the tree relies on.
bool ActiveSomewhere(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return true;
        if (n.contains("children") && ActiveSomewhere(n["children"], name)) return true;
    }
    return false;
}

// Collects the text of each node with this name, parents before their children. A node without a
// text adds an empty string, so the size of the result is the number of such nodes in the dump.
std::vector<std::string> TextsOf(const nlohmann::json& nodes, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) out.push_back(n.value("text", ""));
        if (n.contains("children")) {
            auto more = TextsOf(n["children"], name);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

// The stored levels of one piece of equipment: {level, displayLevel}.
std::pair<int, int> EquipmentLevels(const nlohmann::json& record, const std::string& kind) {
    for (const auto& e : record["_listEquipmentData"])
        if (e.value("eEquipment", "") == kind) return {e.value("level", -1), e.value("displayLevel", -1)};
    return {-1, -1};
}

// Gives a marker with the path when the node is missing, so a comparison fails with a readable
// reason instead of following a null pointer.
std::string TextAt(const nlohmann::json& ui, const std::string& path) {
    const nlohmann::json* node = FindByPath(ui, path);
    return node ? node->value("text", "") : "<missing " + path + ">";
}

}  // namespace

TEST(SimDriver, ANewPlayersFirstDay) {
    Velqua::Test::TempDir tmp;
    SimRun r =
        RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/new_player.sim",
               tmp.str(), "", "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };

    // Caring for a seed shows no height mark ("MAX" over an empty pot).
    auto care = dump("seed_care.json");
    EXPECT_GT(care["record"]["_catFlowerGrowData"].value("_happiness", 0.0), 30.0);
    // If a mark is there, this reports the wrong text by itself; the next line is the stricter
    // check that no mark is active at all.
    for (const std::string& t : TextsOf(care["ui"], "EffectTallPlus")) EXPECT_NE(t, "MAX");
    EXPECT_FALSE(ActiveSomewhere(care["ui"], "EffectTallPlus")) << care["ui"].dump(1);

    // The planted seed survives the restart: no second seed question, same timer.
    auto restarted = dump("seed_restart.json");
    EXPECT_EQ(restarted["record"].value("_seedId", ""), "SEED-01");
    // The timer is compared with the value from before the restart: planting anew, or starting the
    // wait again, would change it.
    EXPECT_EQ(restarted["record"]["_growStepTimer"], care["record"]["_growStepTimer"]);
    EXPECT_FALSE(ActiveSomewhere(restarted["ui"], "PopupSelectSeed"));

    // The upgrade takes exactly the decrease its panel promised.
    auto before = dump("tree_before_upgrade.json");
    ASSERT_GE(before["record"].value("_nNyangCoin", 0), 20) << "enough for the first upgrade";
    auto after = dump("tree_after_upgrade.json");
    auto promised = TextsOf(before["ui"], "txtDecreaseSec");
    // There must be one such text on screen, or the comparison below could be made with the wrong
    // panel's promise.
    ASSERT_EQ(promised.size(), 1u);
    const double taken =
        before["record"].value("grassSpawnSec", 0.0) - after["record"].value("grassSpawnSec", 0.0);
    EXPECT_GT(taken, 0.0);
    // The intervals are read as floating-point numbers, so their difference can fall just short of
    // a whole second. Rounding to the nearest makes 1.9999 read "2s", where plain truncation would
    // give "1s".
    EXPECT_EQ(promised[0], std::to_string(static_cast<int>(std::lround(taken))) + "s");

    // Back on the tree goes to the pot without a question; back on the pot asks.
    auto treeBack = dump("tree_back.json");
    EXPECT_FALSE(ActiveSomewhere(treeBack["ui"], "Farm"));
    EXPECT_TRUE(ActiveSomewhere(treeBack["ui"], "FarmFlowerPot"));
    EXPECT_FALSE(ActiveSomewhere(treeBack["ui"], "PopupCommon"));
    auto potBack = dump("pot_back.json");
    EXPECT_TRUE(ActiveSomewhere(potBack["ui"], "PopupCommon"));
}

namespace {

// Position in the draw order of the first drawn picture or text whose path contains part.
long DrawIndex(const nlohmann::json& dump, const std::string& part) {
    const auto& order = dump["drawOrder"];
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].get<std::string>().find(part) != std::string::npos) return static_cast<long>(i);
    return -1;
}

}  // namespace

TEST(SimDriver, GardenMarksDrawUnderPopupsAndFlyingCoinsOverThem) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/effects_layering.sim", tmp.str(), "",
                      "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto marks = ReadDump(tmp.path() / "marks_under_popup.json");
    long mark = DrawIndex(marks, "EffectTallPlus");
    long cover = DrawIndex(marks, "PopupHappiness/dim");
    // Both must be found before they are compared. A missing mark would have position -1, which is
    // smaller than any cover's, and the test would pass without having seen a mark.
    ASSERT_GE(mark, 0) << "a height mark is showing";
    ASSERT_GE(cover, 0);
    EXPECT_LT(mark, cover) << "the mark is drawn under the popup's cover";

    auto coin = ReadDump(tmp.path() / "coin_over_popup.json");
    long flight = DrawIndex(coin, "EffectCoinCollect");
    long dialog = DrawIndex(coin, "PopupCommon");
    ASSERT_GE(flight, 0) << "a coin is in the air";
    ASSERT_GE(dialog, 0) << "the lack-of-coins notice is open";
    // The opposite order from the marks above: the first drawn part of the coin has to come after
    // the first drawn part of the notice.
    EXPECT_GT(flight, dialog) << "the coin flies over the notice";
}

// A long chain of purchases where each depends on the balance the previous one left. Where the
// script's harvests fix the amount the test expects an exact number, and further down it measures
// against a balance read from a dump.
TEST(SimDriver, CoinsBuyAnUpgradeABoosterAndFoodAndTheChoicesAreKept) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(),
                      std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/economy.sim", tmp.str());
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return ReadDump(tmp.path() / name); };

    // Four full trees and the first tree upgrade leave exactly the water's price.
    auto earned = dump("earned.json");
    ASSERT_EQ(earned["record"].value("_nNyangCoin", -1), 120);
    ASSERT_TRUE(earned["record"]["_dicCatCollectData"].contains("OWO-04")) << "the water's required cat";
    auto open = dump("upgrade_open.json");
    // 120 coins less the 20 of the first tree upgrade. The price on the button is the same 100, so
    // buying the water must bring the balance to exactly 0.
    ASSERT_EQ(open["record"].value("_nNyangCoin", -1), 100);
    EXPECT_EQ(TextAt(open["ui"], "PopupUpgrade/UpgradeElement1/buttonUpgrade/textCoin"), "100");
    EXPECT_EQ(TextAt(open["ui"], "PopupUpgrade/coinTop/textCoin"), "100");
    EXPECT_EQ(FindByPath(open["ui"], "Farm/imageWater"), nullptr) << "nothing placed yet";

    auto upgraded = dump("upgraded.json");
    EXPECT_EQ(upgraded["record"].value("_nNyangCoin", -1), 0);
    // The first number is the level owned and the second the level on display. Buying raises both,
    // while the arrows in the popup move only the second.
    EXPECT_EQ(EquipmentLevels(upgraded["record"], "WATER"), std::make_pair(2, 2));
    EXPECT_EQ(TextAt(upgraded["ui"], "PopupUpgrade/coinTop/textCoin"), "0");
    EXPECT_EQ(TextAt(upgraded["ui"], "textNyangCoin"), "0");
    EXPECT_EQ(TextAt(upgraded["ui"], "PopupUpgradeSuccess/textLevel"), "Lv.2");
    EXPECT_NE(FindByPath(upgraded["ui"], "PopupUpgradeSuccess/arrGoCircle1"), nullptr);
    EXPECT_EQ(FindByPath(upgraded["ui"], "PopupUpgradeSuccess/arrGoCircle2"), nullptr);
    EXPECT_NE(FindByPath(upgraded["ui"], "PopupUpgradeSuccess/arrGoThumb1"), nullptr);
    EXPECT_EQ(FindByPath(upgraded["ui"], "PopupUpgradeSuccess/arrGoThumb0"), nullptr);
    EXPECT_NE(FindByPath(upgraded["ui"], "Farm/imageWater"), nullptr) << "the garden shows the new water";
    // The next level's cat cannot have grown yet: the row names it.
    EXPECT_EQ(TextAt(upgraded["ui"], "PopupUpgrade/UpgradeElement1/buttonLock/textNextCatId"),
              "Harvest OWO-09 once to unlock this upgrade.");

    // Down to the first look and not below it; the garden takes the water away.
    for (const char* name : {"display_1.json", "display_still_1.json"}) {
        SCOPED_TRACE(name);
        auto d = dump(name);
        EXPECT_EQ(EquipmentLevels(d["record"], "WATER"), std::make_pair(2, 1));
        EXPECT_EQ(TextAt(d["ui"], "PopupUpgrade/UpgradeElement1/textLevel"), "Lv.1");
        EXPECT_EQ(FindByPath(d["ui"], "Farm/imageWater"), nullptr);
        EXPECT_FALSE(FindByPath(d["ui"], "UpgradeElement1/buttonLeft")->value("interactable", true));
        EXPECT_TRUE(FindByPath(d["ui"], "UpgradeElement1/buttonRight")->value("interactable", false));
    }
    EXPECT_EQ(TextAt(dump("condition.json")["ui"], "PopupUpgradeCondition/textCatId"), "OWO-09");

    // A restart keeps the look chosen; right goes up to the level owned and no further.
    auto restarted = dump("restarted.json");
    EXPECT_EQ(EquipmentLevels(restarted["record"], "WATER"), std::make_pair(2, 1));
    EXPECT_EQ(FindByPath(restarted["ui"], "Farm/imageWater"), nullptr);
    EXPECT_EQ(TextAt(dump("reopened.json")["ui"], "PopupUpgrade/UpgradeElement1/textLevel"), "Lv.1");
    auto display2 = dump("display_2.json");
    EXPECT_EQ(EquipmentLevels(display2["record"], "WATER"), std::make_pair(2, 2));
    EXPECT_EQ(TextAt(display2["ui"], "PopupUpgrade/UpgradeElement1/textLevel"), "Lv.2");
    EXPECT_FALSE(FindByPath(display2["ui"], "UpgradeElement1/buttonRight")->value("interactable", true));

    // The speed booster on an empty tree: refused, nothing spent.
    auto refused = dump("booster_refused.json");
    EXPECT_EQ(TextAt(refused["ui"], "PopupCommon/descText"), "There are no fruits on the tree yet.");
    EXPECT_EQ(FindByPath(refused["ui"], "PopupCommon/buttonRight"), nullptr) << "a notice, not a question";
    EXPECT_EQ(refused["record"].value("_nNyangCoin", -1), 0);
    // With fruits on the tree: confirmed, paid and applied.
    auto before = dump("before_booster.json");
    // The balance at this point is read and not assumed, and the checks after the purchase are
    // relative to it. It must cover the booster's 10 coins, and the tree must carry fruit, or the
    // booster would be refused as it was above.
    const int coins = before["record"].value("_nNyangCoin", -1);
    ASSERT_GE(coins, 10);
    ASSERT_GT(SpawnedSlots(before["record"]), 0);
    EXPECT_EQ(TextAt(dump("booster_confirm.json")["ui"], "PopupCommon/descText"), "Buy Bloom Dust?");
    auto bought = dump("booster_bought.json");
    EXPECT_EQ(bought["record"].value("_nNyangCoin", -1), coins - 10);
    EXPECT_EQ(FindByPath(bought["ui"], "PopupBooster"), nullptr);
    // The popups and the tree's fruit are built from the resource manager's templates (the
    // manager is new after the restart, so each dump lists what was served since).
    auto servedIn = [](const nlohmann::json& d) {
        std::map<std::string, std::string> served;
        for (const auto& entry : d["resources"]) served[entry.value("name", "")] = entry.value("from", "");
        return served;
    };
    // condition.json was written before the restart and booster_bought.json after it. Each list is
    // therefore held only against the templates used on its own side of the restart.
    auto beforeRestart = servedIn(dump("condition.json")), afterRestart = servedIn(bought);
    for (const char* name : {"CoinFruit", "PopupUpgrade", "PopupUpgradeSuccess", "PopupUpgradeCondition"})
        EXPECT_EQ(beforeRestart[name], "built-in") << name;
    for (const char* name : {"PopupBooster", "PopupCommon"})
        EXPECT_EQ(afterRestart[name], "built-in") << name;

    // Fed: the food chosen is the cat's food for its three hours, and the reminder is set.
    auto fed = dump("fed.json");
    EXPECT_EQ(fed["record"].value("_nFoodIndex", -1), 2);
    EXPECT_EQ(fed["record"].value("_nNyangCoin", -1), coins - 10) << "a free food";
    // The farm's once-a-second caption may already have ticked under the three hours.
    const std::string foodTime = TextAt(fed["ui"], "Farm/goFood/textFoodTime");
    EXPECT_TRUE(foodTime == "3h" || foodTime == "2h59m") << foodTime;
    // One reminder is set for the food: 10800 seconds are the three hours it lasts.
    ASSERT_EQ(fed["notifications"].size(), 1u) << fed["notifications"].dump(1);
    EXPECT_EQ(fed["notifications"][0].value("id", -1), 5);
    EXPECT_EQ(fed["notifications"][0].value("delaySeconds", -1), 10800);
    EXPECT_EQ(fed["notifications"][0].value("title", ""), "Velqua Garden");
    EXPECT_FALSE(fed["notifications"][0].value("text", "").empty());
    EXPECT_TRUE(fed["log"].empty()) << fed["log"].dump(1);
    // Leaving keeps the reminder and adds the four come-back reminders; coming back before the
    // food runs out cancels them all.
    auto left = dump("left.json");
    // Collected into a set because the order of the reminders does not matter. Id 5 is the food
    // reminder seen above, and 1 to 4 are added on leaving.
    std::set<int> leftIds;
    for (const auto& n : left["services"]["notifications"]) leftIds.insert(n.value("id", -1));
    EXPECT_EQ(leftIds, (std::set<int>{1, 2, 3, 4, 5})) << left["services"].dump(1);
    auto returned = dump("returned.json");
    EXPECT_TRUE(returned["notifications"].empty()) << returned["notifications"].dump(1);
    EXPECT_EQ(returned["record"].value("_nFoodIndex", -1), 2) << "the food bought lasts on";
}

TEST(SimDriver, TheShopGrantsWhatWasPaidForOnceAcrossQuitsAndRestarts) {
    Velqua::Test::TempDir tmp;
    SimRun r = RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/shop.sim",
                      tmp.str(), "", "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    // Returns an empty string when no dialog is open, so the table below can demand "no dialog"
    // simply by leaving the text empty.
    auto dialog = [](const nlohmann::json& d) {
        const nlohmann::json* n = FindByPath(d["ui"], "PopupCommon/descText");
        return n ? n->value("text", "") : std::string();
    };
    // One row gives the full state expected in one dump. The rows follow the order of play, so the
    // first row that fails shows where a purchase went wrong.
    struct Case {
        const char* file;
        int coins;
        bool iapLong;
        bool inShop;      // the shop is open in this dump
        bool longButton;  // the tall potion's buy button is shown
        std::string dialog;
        // The stored value of uid_shop_errMarket. A key that is not stored yet reads as 0, which
        // is what the first row expects.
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
    // The coins tell the story of the grants: 500 from the first purchase once it has landed,
    // unchanged by the cancelled one and by the potion, then 500 + 2750 = 3250 after the restart.
    // The second restart must still show 3250, since 6000 would mean that the paid purchase was
    // delivered twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto dump = ReadDump(tmp.path() / c.file);
        EXPECT_EQ(dump["record"].value("_nNyangCoin", -1), c.coins);
        EXPECT_EQ(dump["record"].value("isIapLong", !c.iapLong), c.iapLong);
        // Presence itself is compared with the expected flag, so a shop or a button that shows
        // when it should not fails just as a missing one does.
        EXPECT_EQ(FindByPath(dump["ui"], "PopupShop/goContents") != nullptr, c.inShop);
        EXPECT_EQ(FindByPath(dump["ui"], "goContentsRoot/iap_long/btnPurchase") != nullptr, c.longButton);
        EXPECT_EQ(dialog(dump), c.dialog);
        EXPECT_EQ(dump["prefs"].value("uid_shop_errMarket", 0), c.marker);
        EXPECT_TRUE(dump["log"].empty()) << dump["log"].dump();
    }
}

namespace {

// The active node named so under the node (depth-first), or none.
const nlohmann::json* FindNamed(const nlohmann::json& node, const std::string& name) {
    // The starting node counts as well, unlike in ChildNamed, which looks only at the direct
    // children.
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const auto& c : node["children"])
            if (auto* f = FindNamed(c, name)) return f;
    return nullptr;
}

// The active child named so (the entry's own lock, not the one of the cat's drawing).
const nlohmann::json* ChildNamed(const nlohmann::json& node, const std::string& name) {
    if (node.contains("children"))
        for (const auto& c : node["children"])
            if (c.value("name", "") == name) return &c;
    return nullptr;
}

std::string TextOf(const nlohmann::json* node) {
    return node ? node->value("text", "") : "";
}

// The cat-book entry on screen that shows the cat, or none.
const nlohmann::json* EntryOf(const nlohmann::json& dump, const std::string& catId) {
    // A page holds six entries. The cat is found by the id shown and not by its position, so the
    // tests need not know how a page is laid out. The result points into the dump passed in.
    for (int k = 0; k < 6; ++k) {
        const auto* e = FindByPath(dump["ui"], "PopupCatBook/CatBookElement" + std::to_string(k));
        if (e && TextOf(FindNamed(*e, "textId")) == catId) return e;
    }
    return nullptr;
}

// Takes what follows the dash: "OWO-07" gives "cat_face_07.svg".
std::string FaceFile(const std::string& catId) {
    return "cat_face_" + catId.substr(catId.find('-') + 1) + ".svg";
}

// Maps the first column of the string table to the third, so expected names come from the content.
// A line "Key,x,Name,y" gives Key -> Name.
std::map<std::string, std::string> EnglishStrings() {
    std::map<std::string, std::string> out;
    std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/text/String/stringtable.csv");
    std::string line;
    while (std::getline(in, line)) {
        auto a = line.find(','), b = line.find(',', a + 1);
        // Lines with fewer than two commas have no third column and are left out.
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string english = line.substr(b + 1);
        english = english.substr(0, english.find(','));
        out[line.substr(0, a)] = english;
    }
    return out;
}

}  // namespace

// Follows one script through the tree, the cat book and the pot book. Which cats turn up is not
// known beforehand, so the test reads the first catch and the harvested pot cat from the dumps and
// derives from them which entries must be known and which hidden.
TEST(SimDriver, TheBooksShowWhatTheTreeAndThePotCollectedWithTheirNotices) {
    Velqua::Test::TempDir tmp;
    SimRun r =
        RunSim((tmp.path() / "data").string(), std::string(VELQUA_SOURCE_DIR) + "/tests/e2e/collection.sim",
               tmp.str(), "", "--lang en");
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const std::string& name) { return ReadDump(tmp.path() / name); };
    auto strings = EnglishStrings();
    // Cuts off the four characters of "OWO-", so "OWO-07" looks up "Cat_Name_07". An id without a
    // string makes at() throw and fails the test.
    auto catName = [&](const std::string& id) { return strings.at("Cat_Name_" + id.substr(4)); };

    // Every fruit draws the cat of its own slot.
    auto tree = dump("tree.json");
    const auto& slots = tree["record"]["_listCatFlowerData"];
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Two digits with a leading zero, from CoinFruit00 to CoinFruit29, so that slot i of the
        // record and the object on screen can be compared one to one.
        std::snprintf(name, sizeof name, "CoinFruit%02d", i);
        const auto* fruit = FindByPath(tree["ui"], name);
        // A slot without a fruit has nothing to draw, so it is left out before the node is
        // required to exist.
        if (!slots[i].value("spawned", false)) continue;
        ASSERT_NE(fruit, nullptr) << name;
        EXPECT_EQ(FindNamed(*fruit, "imageFace")->value("sprite", ""), FaceFile(slots[i].value("catId", "")))
            << name;
    }

    // The first catch: the new-find notice of the cat of the fruit tapped, and the badge.
    const std::string first = slots[0].value("catId", "");
    ASSERT_FALSE(first.empty());
    auto caught = dump("first_catch.json");
    ASSERT_NE(FindByPath(caught["ui"], "PopupNewFind"), nullptr) << caught["ui"].dump(1);
    EXPECT_EQ(TextOf(FindByPath(caught["ui"], "PopupNewFind/textId")), first);
    EXPECT_EQ(FindByPath(caught["ui"], "PopupNewFind/imageFace")->value("sprite", ""), FaceFile(first));
    EXPECT_EQ(caught["record"]["_dicCatCollectData"][first].value("count", 0), 1);
    EXPECT_EQ(caught["prefs"].value("uid_acbib", 0), 1);
    EXPECT_NE(FindByPath(caught["ui"], "buttonCollection/goAlarmCatBookInButton"), nullptr)
        << "the book has something new";
    // The badge was there in the dump made after the catch. It must be gone in the one made with
    // the book open, so the opening clears it and not the catch.
    EXPECT_EQ(FindByPath(dump("book.json")["ui"], "buttonCollection/goAlarmCatBookInButton"), nullptr)
        << "opening it clears it";

    // Page 1 of the book: the caught cat with its name and NEW; the others not found yet.
    auto book = dump("book.json");
    EXPECT_EQ(TextOf(FindByPath(book["ui"], "PopupCatBook/textComplete")), "Collected 1/30");
    for (int n = 1; n <= 6; ++n) {
        std::string id = "OWO-0" + std::to_string(n);
        SCOPED_TRACE(id);
        const auto* e = EntryOf(book, id);
        ASSERT_NE(e, nullptr);
        // Only the cat caught may show its name, the NEW mark and its coloured drawing. The other
        // five show the "Not Found" text and the silhouette, whose face is a node of another name
        // but has the same picture file.
        bool isFirst = id == first;
        EXPECT_EQ(TextOf(FindNamed(*e, "textName")), isFirst ? catName(id) : strings.at("Not Found"));
        EXPECT_EQ(FindNamed(*e, "goNew") != nullptr, isFirst);
        EXPECT_EQ(ChildNamed(*e, "goLock"), nullptr) << "a fresh garden meets page 1's needs";
        const auto* fruit = FindNamed(*e, "catFlower");
        EXPECT_EQ(FindNamed(*fruit, "goDefault") != nullptr, isFirst) << "the others are silhouettes";
        const auto* face = FindNamed(*fruit, isFirst ? "imageFace" : "imageFaceLock");
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->value("sprite", ""), FaceFile(id));
    }

    // Each entry opened: the caught cat's detail, the undiscovered notice for the others.
    for (int k = 0; k < 6; ++k) {
        auto entry = dump("entry_" + std::to_string(k) + ".json");
        std::string id = "OWO-0" + std::to_string(k + 1);
        SCOPED_TRACE(id);
        if (id == first) {
            ASSERT_NE(FindByPath(entry["ui"], "PopupCatBookInfo"), nullptr);
            EXPECT_EQ(TextOf(FindByPath(entry["ui"], "PopupCatBookInfo/textCatId")), first);
            EXPECT_EQ(TextOf(FindByPath(entry["ui"], "PopupCatBookInfo/textName")), catName(first));
        } else {
            EXPECT_NE(FindByPath(entry["ui"], "PopupCatBookUndiscovered"), nullptr);
            EXPECT_EQ(FindByPath(entry["ui"], "PopupCatBookInfo"), nullptr);
        }
    }
    // NEW is gone for good.
    for (const char* file : {"book_viewed.json", "book_restarted.json"}) {
        auto d = dump(file);
        SCOPED_TRACE(file);
        const auto* e = EntryOf(d, first);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(FindNamed(*e, "goNew"), nullptr);
        EXPECT_TRUE(d["record"]["_dicCatCollectData"][first].value("isShowBook", false));
    }

    // The pages wrap around; the last page's cats are locked.
    auto page5 = dump("page5.json");
    EXPECT_EQ(TextOf(FindByPath(page5["ui"], "PopupCatBook/textPage")), "(5/5)");
    // Thirty cats at six a page make five pages, so the last one holds 25 to 30. No zero is needed
    // in the id, as these numbers already have two digits.
    for (int n = 25; n <= 30; ++n) {
        const auto* e = EntryOf(page5, "OWO-" + std::to_string(n));
        ASSERT_NE(e, nullptr) << n;
        EXPECT_NE(ChildNamed(*e, "goLock"), nullptr) << n;
    }
    EXPECT_EQ(TextOf(FindByPath(dump("page1.json")["ui"], "PopupCatBook/textPage")), "(1/5)");
    EXPECT_NE(EntryOf(dump("page1.json"), "OWO-01"), nullptr);
    EXPECT_NE(EntryOf(dump("page2.json"), "OWO-07"), nullptr);

    // OWO-07 needs the speaker at level 2: that line red with a cross and the speaker.
    auto condition = dump("condition.json");
    const auto* lines = FindByPath(condition["ui"], "PopupCatBookCondition");
    ASSERT_NE(lines, nullptr);
    // The rich text is compared because it carries the colour: red for the requirement not met,
    // and green further down for the two that are met.
    EXPECT_EQ(FindNamed(*lines, "arrTextLevel_0")->value("richText", ""), "<color=#E04245>Lv.2</color>");
    EXPECT_NE(FindNamed(*lines, "arrGoCheckX_0"), nullptr);
    EXPECT_EQ(FindNamed(*lines, "arrGoCheckV_0"), nullptr);
    EXPECT_EQ(FindNamed(*lines, "arrImageThumb_0")->value("sprite", ""), "speaker_2.svg");
    for (const char* n : {"1", "2"}) {
        EXPECT_EQ(FindNamed(*lines, std::string("arrTextLevel_") + n)->value("richText", ""),
                  "<color=#489B46>Lv.1</color>");
        EXPECT_NE(FindNamed(*lines, std::string("arrGoCheckV_") + n), nullptr);
        EXPECT_EQ(FindNamed(*lines, std::string("arrImageThumb_") + n), nullptr)
            << "level 1 needs no picture";
    }

    // The notices of the harvest rounds, each once; the medals of 10 harvests are bronze.
    std::set<std::string> notices;
    std::set<std::string> bronze;
    for (int round = 1; round <= 4; ++round)
        for (int i = 1;; ++i) {
            // The dumps of a round are numbered without gaps, so the first missing number ends the
            // round. The number of notices depends on which cats grew and is not fixed here.
            auto file = tmp.path() / ("round" + std::to_string(round) + "_" + std::to_string(i) + ".json");
            if (!std::filesystem::exists(file)) break;
            auto d = ReadDump(file);
            std::string key;
            if (FindByPath(d["ui"], "PopupMedalGet")) {
                std::string id = TextOf(FindByPath(d["ui"], "PopupMedalGet/textId"));
                std::string desc = TextOf(FindByPath(d["ui"], "PopupMedalGet/textDesc"));
                std::string medal = FindByPath(d["ui"], "PopupMedalGet/imageMedal")->value("sprite", "");
                // The description is part of the key because one cat can earn several medals in
                // turn, and only the same medal twice is a repeat. A new find is known by its cat
                // alone. An unlock is told apart only by its place in the run.
                key = "medal " + id + " " + desc;
                // The spaces keep 10 from matching inside a longer number such as 100.
                if (desc.find(" 10 ") != std::string::npos) {
                    EXPECT_EQ(medal, "medal_bronze.svg") << id;
                    bronze.insert(id);
                }
            } else if (FindByPath(d["ui"], "PopupNewFind")) {
                key = "new " + TextOf(FindByPath(d["ui"], "PopupNewFind/textId"));
            } else if (FindByPath(d["ui"], "PopupUnlockEquipment")) {
                key = "unlock " + std::to_string(round) + " " + std::to_string(i);
            }
            ASSERT_FALSE(key.empty()) << file << " shows no notice";
            EXPECT_TRUE(notices.insert(key).second) << key << " came twice";
            EXPECT_EQ(notices.count("new " + first), 0u) << "its first catch was before";
        }
    // Without this the medal checks above could pass by never having run. Spread over six cats,
    // 120 harvests give at least one of them 20, well past the ten needed.
    ASSERT_FALSE(bronze.empty()) << "120 harvests bring a cat to 10";
    auto medals = dump("book_medals.json");
    for (int n = 1; n <= 6; ++n) {
        std::string id = "OWO-0" + std::to_string(n);
        SCOPED_TRACE(id);
        const auto* e = EntryOf(medals, id);
        ASSERT_NE(e, nullptr);
        int count = medals["record"]["_dicCatCollectData"][id].value("count", 0);
        // The medals are numbered backwards: index 2 belongs to 10 harvests, 1 to 20 and 0 to 30.
        // They add up, so a cat at 25 shows 2 and 1 but not 0, and one at 9 shows none.
        EXPECT_EQ(FindNamed(*e, "arrGoMedal_2") != nullptr, count >= 10);
        EXPECT_EQ(FindNamed(*e, "arrGoMedal_1") != nullptr, count >= 20);
        EXPECT_EQ(FindNamed(*e, "arrGoMedal_0") != nullptr, count >= 30);
        // The reverse direction: a cat announced with the ten-harvest medal must have at least ten
        // in the record.
        if (bronze.count(id)) {
            EXPECT_GE(count, 10);
        }
    }

    // The pot book opens on the first group; the harvested pot cat opens its detail.
    auto potbook = dump("potbook.json");
    const auto& harvests = potbook["record"]["_dicHarvestCount"];
    // The script harvested the pot once, so the map has one entry and its key names the cat that
    // grew.
    ASSERT_EQ(harvests.size(), 1u) << harvests.dump();
    const std::string potCat = harvests.begin().key();
    // The total on the progress line counts the first group's cats of age 2 and above, not all
    // rows of the group.
    int group1 = 0;
    for (const auto& row : ContentRows("Cat_Pot"))
        if (row.at("group") == "1" && std::stoi(row.at("age")) >= 2) ++group1;
    // The harvested cat adds to the first group's progress only if it belongs to that group, so
    // either 0 or 1 is right, depending on what grew.
    int collected1 = 0;
    for (const auto& row : ContentRows("Cat_Pot"))
        if (row.at("id") == potCat && row.at("group") == "1") collected1 = 1;
    EXPECT_EQ(TextOf(FindByPath(potbook["ui"], "PopupCatPotBook/txtProgress")),
              "Complete " + std::to_string(collected1) + "/" + std::to_string(group1));
    EXPECT_NE(FindByPath(potbook["ui"], "btnCatTaps_0/goCatOnTaps"), nullptr);
    EXPECT_EQ(FindByPath(potbook["ui"], "btnCatTaps_1/goCatOnTaps"), nullptr);
    int best = potbook["record"]["_dicBestTall"].value(potCat, 0);
    // Builds the height the way the detail shows it, leaving out a part that is zero: 106 gives
    // "1m 6cm" and 45 gives "45cm".
    std::string meters = (best >= 100 ? std::to_string(best / 100) + "m " : "") +
                         (best % 100 ? std::to_string(best % 100) + "cm" : "");
    // The script tries three entries and does not know which one was harvested. Dumps without the
    // detail are passed over, and the count must come to one: 0 would mean that the harvested cat
    // did not open, and 2 that a cat never grown did.
    int details = 0;
    for (int t = 0; t < 3; ++t) {
        auto d = dump("pot_detail_" + std::to_string(t) + ".json");
        if (!FindByPath(d["ui"], "PopupCatBookInfo")) continue;
        ++details;
        EXPECT_EQ(TextOf(FindByPath(d["ui"], "PopupCatBookInfo/textCatId")), potCat);
        EXPECT_EQ(TextOf(FindByPath(d["ui"], "rowCollectCount/textCollectCount")), "1");
        EXPECT_EQ(TextOf(FindByPath(d["ui"], "rowMaxTall/textMaxTall")), meters);
        EXPECT_TRUE(d["log"].empty()) << d["log"].dump(1);
    }
    EXPECT_EQ(details, 1) << "only the harvested cat opens its detail";
    EXPECT_TRUE(potbook["log"].empty()) << potbook["log"].dump(1);
}

// The dump's device services: the reminders scheduled with their due time and title, whether
// analytics runs and may collect, and the network status (offline: no game server here).
TEST(SimDriver, TheDumpListsTheScheduledRemindersAnalyticsAndReachability) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "services.sim";
    std::ofstream(script) << "wait 1.5s\nclick buttonStart\nwait 1.5s\ndump playing.json\n"
                             "app pause\ndump away.json\napp resume\nwait 0.5s\ndump back.json\n";
    // The fixed clock makes the due times below predictable to the second; with the real time they
    // would differ on each run.
    SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str(), "",
                      "--lang en --clock 2026-12-24T10:00:00");
    ASSERT_EQ(r.status, 0) << r.out;
    auto dump = [&](const char* name) { return nlohmann::json::parse(std::ifstream(tmp.path() / name)); };
    auto playing = dump("playing.json");
    const auto& services = playing["services"];
    EXPECT_TRUE(services["notifications"].empty()) << services.dump(1);
    EXPECT_EQ(services["analytics"].value("initialized", false), true) << services.dump(1);
    EXPECT_EQ(services["analytics"].value("on", true), false) << "off until the player turns it on";
    EXPECT_EQ(services["analytics"].value("events", -1), 0);
    EXPECT_EQ(services.value("reachability", -1), 0);

    auto away = dump("away.json");
    // The script waits 1.5 s twice before it leaves, so the player goes at 10:00:03. The four
    // reminders fall one hour, six hours, one day and four days after that moment.
    const std::map<int, std::string> due = {{1, "2026-12-24T11:00:03"},
                                            {2, "2026-12-24T16:00:03"},
                                            {3, "2026-12-25T10:00:03"},
                                            {4, "2026-12-28T10:00:03"}};
    ASSERT_EQ(away["services"]["notifications"].size(), due.size()) << away["services"].dump(1);
    for (const auto& n : away["services"]["notifications"]) {
        int id = n.value("id", -1);
        SCOPED_TRACE(id);
        ASSERT_TRUE(due.count(id));
        // The first 19 characters are the date and the time down to the second; whatever follows
        // them is not compared.
        EXPECT_EQ(n.value("due", "").substr(0, 19), due.at(id));
        EXPECT_EQ(n.value("title", ""), "Velqua Garden");
    }
    EXPECT_TRUE(dump("back.json")["services"]["notifications"].empty());
}

// The frame timings: one line a frame, numbered in order, under the label of the last mark;
// drawing at a smaller size leaves input and dumps in design coordinates.
TEST(SimDriver, FrameTimesListEveryFrameUnderItsMarkAtAnyDrawingSize) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "frames.sim";
    // Each mark line labels the frames after it until the next mark. The five frames of waiting
    // fall under "before", the click under "start" and the rest of the run under "-".
    std::ofstream(script) << "wait 1.5s\nmark before\nwait 5f\nmark start\nclick buttonStart\nmark -\n"
                             "wait 1s\ndump started.json\n";
    auto times = tmp.path() / "frames.tsv";
    SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str(), "",
                      "--size 540x960 --frame-times '" + times.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    auto started = nlohmann::json::parse(std::ifstream(tmp.path() / "started.json"));
    // The drawing is 540x960 here, but the click still has to hit: if input were taken in the
    // smaller picture's coordinates, the title would still be up.
    EXPECT_EQ(FindByPath(started["ui"], "InitScreen"), nullptr) << "the click missed the start button";
    std::ifstream in(times);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# frame\tms\tmark");
    std::map<std::string, int> perMark;
    long last = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long frame;
        double ms;
        std::string mark;
        ASSERT_TRUE(fields >> frame >> ms >> mark) << line;
        // Counting starts at 1 because last begins at 0. A skipped, repeated or reordered frame
        // breaks the sequence at its own line.
        EXPECT_EQ(frame, last + 1) << line;
        EXPECT_GE(ms, 0.0);
        last = frame;
        // A label is created at 0 on first use. One that never occurs in the file also reads as 0
        // below, so its lower bound fails.
        ++perMark[mark];
    }
    // Five frames' time: fewer steps when nothing moves (the driver jumps to the next deadline).
    EXPECT_GE(perMark["before"], 1);
    EXPECT_LE(perMark["before"], 5);
    EXPECT_EQ(perMark["start"], 2);  // the press and the release
    EXPECT_GT(perMark["-"], 2);
}

TEST(SimDriver, ABadDrawingSizeIsRefused) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "s.sim";
    std::ofstream(script) << "wait 1f\n";
    // One example for each kind of mistake: no second number, a width of zero, no numbers at all,
    // and text left over after a valid size.
    for (const char* size : {"540", "0x960", "axb", "540x960x2"}) {
        SimRun r = RunSim((tmp.path() / "data").string(), script.string(), tmp.str(), "",
                          std::string("--size ") + size);
        EXPECT_EQ(r.status, 2) << size << ": " << r.out;
    }
}

// A seed makes a run repeatable: the coin tree's fruits (which cat each is, where it hangs)
// come out the same in two runs with one seed, to the pixel, and otherwise with another.
TEST(SimDriver, RunsWithTheSameSeedPlayAndDrawTheSameScenes) {
    Velqua::Test::TempDir tmp;
    auto script = tmp.path() / "tree.sim";
    std::ofstream(script) << "wait 1.5s\nclick buttonStart\nwait 1s\nclick PopupSelectSeed/btnFree\nwait 1s\n"
                             "click btnCoinTree\nwait 1.5s\nshot tree.png\ndump tree.json\n";
    struct Run {
        nlohmann::json ui;
        std::string png;
    };
    // Plays the script in a directory of its own for each run. The runs write files of the same
    // names, and a shared data directory would let the second run continue the first one's garden
    // instead of starting anew.
    auto run = [&](const std::string& name, const std::string& seed) {
        auto dir = tmp.path() / name;
        std::filesystem::create_directories(dir);
        SimRun r = RunSim((dir / "data").string(), script.string(), dir.string(), "", "--seed " + seed);
        EXPECT_EQ(r.status, 0) << r.out;
        Run out;
        std::ifstream dump(dir / "tree.json");
        // If the dump is missing the tree stays null and the picture empty. The assertions after
        // the runs catch that; otherwise two failed runs would compare as equal.
        if (dump) out.ui = nlohmann::json::parse(dump)["ui"];
        std::ifstream png(dir / "tree.png", std::ios::binary);
        out.png.assign(std::istreambuf_iterator<char>(png), {});
        return out;
    };
    // The first two share a seed and the third has another. Without the third, a tree that ignored
    // the seed and came out the same every time would pass.
    const Run a = run("a", "7"), b = run("b", "7"), c = run("c", "8");
    ASSERT_FALSE(a.png.empty());
    ASSERT_FALSE(a.ui.is_null());
    EXPECT_EQ(a.ui, b.ui);
    // Compared inside EXPECT_TRUE so that a difference prints the message and not the raw bytes of
    // two pictures.
    EXPECT_TRUE(a.png == b.png) << "the same seed drew another picture";
    EXPECT_NE(a.ui, c.ui) << "another seed grew the same tree";
}

namespace {

// The driver in its interactive mode, answering each line as it is sent; its process can be
// looked at between two lines.
class InteractiveSim {
public:
    // Starts the driver with its standard input and output on two pipes held by the test. Its
    // standard error stays that of the test program. If a pipe or the fork fails, no driver is
    // running, and a Send then returns an empty answer.
    InteractiveSim(const std::string& dataDir, const std::string& cwd) {
        // A driver that has gone fails the next Send, not the whole test program.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The child must give up its copies of the parent's ends. If it kept the writing end
            // of its own input, it would never see the end of file when the test closes its side,
            // and the destructor would wait forever.
            close(in[1]);
            close(out[0]);
            // _exit leaves at once. A plain exit in the forked child would run the test program's
            // exit handlers and write out its copied buffers a second time.
            if (chdir(cwd.c_str()) != 0) _exit(126);
            execl(SimPath().c_str(), "velqua-sim", "--data", dataDir.c_str(), "--script", "-", nullptr);
            _exit(127);
        }
        // The parent lets go of the child's ends for the same reason: with the writing end of the
        // output still open here, reading would block instead of reporting the end when the driver
        // has gone.
        close(in[0]);
        close(out[1]);
        _to = fdopen(in[1], "w");
        _from = fdopen(out[0], "r");
    }
    ~InteractiveSim() {
        // The order matters. Closing the driver's input is what tells it to end, and only then is
        // it waited for. There is no time limit, so the destructor relies on the driver leaving
        // once its input has ended.
        if (_to) fclose(_to);
        if (_from) fclose(_from);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }
    // The driver's answer to the line ("ok" or its error); empty when it has gone.
    std::string Send(const std::string& line) {
        if (!_to || !_from) return {};
        fprintf(_to, "%s\n", line.c_str());
        // The stream to a pipe is buffered. Without the flush the line would stay on this side,
        // and the test and the driver would wait for each other.
        fflush(_to);
        char buf[4096];
        while (fgets(buf, sizeof buf, _from)) {
            std::string l(buf);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            // Other lines the driver prints are read and dropped, so the next Send starts right
            // behind this answer.
            if (l == "ok" || l.rfind("error:", 0) == 0) return l;
        }
        return {};
    }
    // Whether a library whose file name holds the text is mapped into the process now.
    bool HasLoaded(const std::string& name) const {
        // Read afresh on each call, because libraries can be mapped while the process runs. This
        // is Linux's list of a process's mappings; if it cannot be opened the loop finds nothing
        // and the result is false.
        std::ifstream maps("/proc/" + std::to_string(_pid) + "/maps");
        std::string l;
        while (std::getline(maps, l))
            if (l.find(name) != std::string::npos) return true;
        return false;
    }

private:
    pid_t _pid = -1;
    FILE* _to = nullptr;
    FILE* _from = nullptr;
};

}  // namespace

TEST(SimDriver, PlaysAndDumpsWithoutLoadingTheDrawingLibrariesUntilAFrameIsDrawn) {
    Velqua::Test::TempDir tmp;
    // Declared after tmp and therefore destroyed before it: the driver has ended by the time the
    // destructor of its working directory runs.
    InteractiveSim sim((tmp.path() / "data").string(), tmp.str());
    // SDL, SDL_ttf, the installed fonts' finder and libpng (the shot is written as a PNG).
    const char* const drawing[] = {"libSDL2-2.0.so", "libSDL2_ttf-2.0.so", "libfontconfig.so", "libpng16.so"};
    // The libraries are checked after each line and not just at the end, so a failure names the
    // step that first loaded one.
    for (const char* line : {"wait 1.5s", "click buttonStart", "wait 1s", "click PopupSelectSeed/btnFree",
                             "wait 1s", "click btnCoinTree", "wait 1s", "dump before.json"}) {
        ASSERT_EQ(sim.Send(line), "ok") << line;
        for (const char* library : drawing)
            EXPECT_FALSE(sim.HasLoaded(library)) << library << " after " << line;
    }
    ASSERT_EQ(sim.Send("shot tree.png"), "ok");
    // This also backs up the checks before it: a misspelt library name would never be found, which
    // would pass as "not loaded" above but fails here.
    for (const char* library : drawing) EXPECT_TRUE(sim.HasLoaded(library)) << library << " after the shot";
    ASSERT_EQ(sim.Send("dump after.json"), "ok");
    auto before = nlohmann::json::parse(std::ifstream(tmp.path() / "before.json"));
    auto after = nlohmann::json::parse(std::ifstream(tmp.path() / "after.json"));
    EXPECT_TRUE(after["log"].empty()) << after["log"].dump(1);
    // The shot lies between the two dumps and nothing else does, so a difference in the nodes
    // comes from the drawing.
    EXPECT_EQ(before["ui"], after["ui"]) << "drawing changed what the dump shows";
    EXPECT_GT(std::filesystem::file_size(tmp.path() / "tree.png"), 10000u);
    // The answer is not looked at. The destructor then closes the pipes and waits for the process
    // to end.
    sim.Send("app quit");
}
