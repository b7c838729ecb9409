// Test helpers for the tables: a fake text-asset source that serves texts by asset
// name and records what was asked for and released, and a small, valid set of all ten
// tables to start from.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"

namespace Velqua::Test {

// Header rows are not read; these say what the columns are, as the content files do.
inline std::string Csv(const std::string& header, const std::string& types, const std::string& body) {
    // The body is appended as it stands, so its rows bring their own newlines. With two header
    // lines in front, the first body row has index 2, which is where the row numbers in the
    // expected error messages start.
    return header + "\n" + types + "\n" + body;
}

// Builds a new map on each call, so a test can erase or replace one entry without affecting other
// tests. The texts depend on each other: name and description cells hold ids that must exist in
// the string table built at the end.
inline std::map<std::string, std::string> SmallTables() {
    std::map<std::string, std::string> t;
    t["Booster"] = Csv("id,name,description,type,iap_price,coin_price,is_ad,value,cooltime",
                       "string,string,string,string,int,int,int,int,int",
                       "iap_long,B_Long,B_Long_Desc,LONG,2200,0,0,3,0\n"
                       "HealthGuard,B_Health,B_Health_Desc,HEALTH,0,50,0,180,0\n");
    // The quotes keep a comma-separated list inside one cell. The list needs exactly three entries
    // here; a row with "1,1" makes the load fail.
    t["Cat"] = Csv("id,name,description,price,probability,required_level,rarity",
                   "string,string,string,int,float,int list,int",
                   "OWO-01,C_01,C_01_Desc,1,10,\"1,1,1\",1\n"
                   "OWO-02,C_02,C_02_Desc,1,10,\"1,1,1\",1\n"
                   "OWO-03,C_03,C_03_Desc,1,8,\"1,1,1\",1\n"
                   "OWO-04,C_04,C_04_Desc,2,2.5,\"2,1,3\",2\n");
    // SEED-01 has no row in these tables, and neither has OWO-09 further down, yet the load
    // completes. The required_cat cells are kept as plain strings and need not match a row.
    t["Cat_Pot"] =
        Csv("id,name,description,age,rarity,required_cat,condition_score,group,price,max_height,max_price",
            "string,string,string,int,int,string,int,int,int,int,int",
            "OWO-01,C_01,C_01_Desc,1,1,SEED-01,0,1,1,50,1\n"
            "OWO-31,P_31,P_31_Desc,2,1,OWO-01,100,1,10,150,10\n"
            "OWO-32,P_32,P_32_Desc,2,2,OWO-01,200,1,20,200,20\n"
            "OWO-33,P_33,P_33_Desc,3,3,OWO-01,300,2,30,250,60\n");
    // The list and value cells pair up by position: Happiness_3 gives 60 to HAPPINESS and 10 to
    // HEALTH. Both cells of a pair must have the same number of entries, or both be empty.
    t["Command"] = Csv("id,type,buy_type,name,price,plus_list,plus_value,minus_list,minus_value,height_value",
                       "string,string,string,string,int,string list,int list,string list,int list,int",
                       "Happiness_1,HAPPINESS,BASIC,K_1,0,HAPPINESS,20,,,1\n"
                       "Happiness_3,HAPPINESS,COIN,K_3,40,\"HAPPINESS,HEALTH\",\"60,10\",FOOD,10,5\n");
    // The blanks around -30 are deliberate: number cells are read with surrounding blanks ignored.
    t["Config"] = Csv("id,value", "string,int", "grassSpawnSec,60\ngrowStep1, -30 \n");
    t["Equipment"] = Csv("id,type,price,level,value,required_cat", "string,string,int,int,float,string",
                         "SPEAKER_1,SPEAKER,150,1,0,OWO-03\n"
                         "WATER_1,WATER,100,1,0,OWO-04\n"
                         "WATER_2,WATER,300,2,12.5,OWO-09\n");
    t["Food"] = Csv("id,type,name,price,rarity,value,time", "string,string,string,int,int,float,int",
                    "Food_3,MEAL,F_3,0,3,10.5,10800\n");
    t["Item"] = Csv("id,type,name,price,value,time", "string,string,string,int,int,int",
                    "BoosterRare,COIN,I_Rare,60,5,0\n");
    t["Shop_Iap"] = Csv("id,title,iap_price_won,coin_value,sale_rate,sale_tag", "string,-,int,int,int,string",
                        "cp_coin_1,Handful of coins,1200,500,0,\n"
                        "cp_coin_2,Bag of coins,3300,1500,10,+10%\n");
    std::string strings;
    // Covers the text ids used in the tables above. When adding a row there, add its ids here too,
    // since looking up an unknown id gives none.
    for (const char* id :
         {"B_Long", "B_Long_Desc", "B_Health", "B_Health_Desc", "C_01", "C_01_Desc", "C_02", "C_02_Desc",
          "C_03",   "C_03_Desc",   "C_04",     "C_04_Desc",     "P_31", "P_31_Desc", "P_32", "P_32_Desc",
          "P_33",   "P_33_Desc",   "K_1",      "K_3",           "F_3",  "I_Rare"}) {
        // The texts differ by language, so a test can tell which column was read: K_1 becomes
        // "K_1,ko K_1,en K_1,ja K_1".
        strings += std::string(id) + ",ko " + id + ",en " + id + ",ja " + id + "\n";
    }
    // The row handed out when a string is asked for with an empty id.
    strings += "130004,(텍스트 없음),(no text),(no text)\n";
    t["stringtable"] = Csv("id,Korean,English,Japanese", "string,string,string,string", strings);
    return t;
}

// Returns the same static vector on each call, so iterators taken from separate calls belong to
// one sequence. The string table comes last although earlier tables refer to it, so their
// references can only be filled in after it is read.
inline const std::vector<std::string>& LoadOrder() {
    static const std::vector<std::string> order = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                                                   "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};
    return order;
}

// Installs itself as the text source for as long as it lives. The installed functions hold its
// address, which is why it can't be copied.
class FakeAssets {
public:
    explicit FakeAssets(std::map<std::string, std::string> texts) : texts(std::move(texts)) { Install(); }
    // Clears whatever source is installed at that moment, including one a test has put in place of
    // this one.
    ~FakeAssets() { TextAssetSource::Set(nullptr, nullptr); }
    FakeAssets(const FakeAssets&) = delete;
    FakeAssets& operator=(const FakeAssets&) = delete;

    void Install() {
        TextAssetSource::Set(
            [this](const std::string& name) -> std::optional<std::string> {
                // Recorded before the lookup, so a missing asset still shows up among the
                // requests, though not among the releases.
                requested.push_back(name);
                auto found = texts.find(name);
                if (found == texts.end()) return std::nullopt;
                return found->second;
            },
            [this](const std::string& name) { released.push_back(name); });
    }

    std::map<std::string, std::string> texts;
    std::vector<std::string> requested;
    std::vector<std::string> released;
};

// Resets every seam the tables read, so one test's installs never leak into the next.
class TablesTest : public ::testing::Test {
protected:
    // Keeps expected error lines out of the test output; a LogCapture still receives them.
    void SetUp() override { Engine::PlatformLog::SetEcho(false); }
    void TearDown() override {
        TextAssetSource::Set(nullptr, nullptr);
        Table_Cat::SetRequiredEquipmentCheck({});
        // The chosen language lives in the manager and the stored preferences.
        LocalizationManager::NewInstance();
        Engine::Preferences::Close();
        Engine::PlatformLog::SetEcho(true);
    }
};

}  // namespace Velqua::Test
