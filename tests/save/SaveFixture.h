// A player-data test bench: a fresh data folder with the stores set to user "uid", the
// stored preferences open in it, a device clock that moves only when told, and tables
// with every row the record's arithmetic reads (values chosen to make the sums easy).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/time/Clock.h"
#include "game/save/LocalDataManager.h"
#include "game/save/LocalPacketManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/tables/TableManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayerStores.h"
#include "tests/support/TempDir.h"
#include "tests/tables/TableFixture.h"

namespace Velqua::Test {

// Starts from the SmallTables sheets and sets Config, Equipment, Food, Booster and Cat on top. An
// empty argument picks the default rows. A non-empty one takes the place of all the default rows
// of its sheet, not just the ids it names, so a caller who changes one value must repeat every row
// its test reads.
inline std::map<std::string, std::string> RecordTablesText(const std::string& config = "",
                                                           const std::string& equipment = "") {
    auto t = SmallTables();
    t["Config"] =
        Csv("id,value", "string,int",
            config.empty() ? "grassSpawnSec,60\ngrassGrowSec,600\nwitherSec,300\nHappinessSec,300\n"
                             "FoodSec,300\nHealthSec,300\ngrowStep1,30\ngrowStep2,600\ngrowStep3,1800\n"
                           : config);
    // The six columns need six fields in each row: the trailing comma of the default rows is an
    // empty required_cat.
    t["Equipment"] = Csv("id,type,price,level,value,required_cat", "string,string,int,int,float,string",
                         equipment.empty() ? "SPEAKER_1,SPEAKER,1,1,10,\nSPEAKER_2,SPEAKER,1,2,20,\n"
                                             "WATER_1,WATER,1,1,25,\nWATER_2,WATER,1,2,100,\n"
                                             "FENCE_1,FENCE,1,1,50,\nFENCE_2,FENCE,1,2,0,\n"
                                           : equipment);
    t["Food"] = Csv("id,type,name,price,rarity,value,time", "string,string,string,int,int,float,int",
                    "Food_3,MEAL,F_3,0,3,20,10800\n");
    t["Booster"] = Csv("id,name,description,type,iap_price,coin_price,is_ad,value,cooltime",
                       "string,string,string,string,int,int,int,int,int",
                       "iap_long,B_Long,B_Long_Desc,LONG,2200,0,0,3,0\n"
                       "iap_spped,B_Health,B_Health_Desc,SPEED,3300,0,0,20,0\n");
    // OWO-04 is rare (probability 2) and needs water level 2.
    t["Cat"] = Csv("id,name,description,price,probability,required_level,rarity",
                   "string,string,string,int,float,int list,int",
                   "OWO-01,C_01,C_01_Desc,1,5,\"1,1,1\",1\n"
                   "OWO-02,C_02,C_02_Desc,1,0,\"1,1,1\",1\n"
                   "OWO-03,C_03,C_03_Desc,1,2,\"1,1,1\",2\n"
                   "OWO-04,C_04,C_04_Desc,2,2,\"1,2,1\",2\n");
    return t;
}

class SaveFixture : public EngineFixture {
protected:
    // The engine comes up before the stores, and TearDown undoes them in the reverse order, so the
    // stores only exist while the engine does.
    void SetUp() override {
        EngineFixture::SetUp();
        stores.SetUp();
    }
    void TearDown() override {
        stores.TearDown();
        EngineFixture::TearDown();
    }

    // The fake assets live only until this method returns and the completion callback does
    // nothing, so the load has to finish inside LoadAllData. A failed assertion leaves this method
    // only; the calling test runs on.
    void LoadTables(std::map<std::string, std::string> texts = RecordTablesText()) {
        FakeAssets assets(std::move(texts));
        TableManager::Instance()->LoadAllData([] {});
        ASSERT_TRUE(TableManager::Instance()->isLoadComplete());
    }
    // A first-launch record installed as the player's record.
    CommonData& NewRecord() {
        auto data = std::make_shared<CommonData>();
        data->FirstLaunch();
        data->Initialize();
        // Installed last, when the record is fully set up. The reference returned owns nothing, so
        // use it only while this record is still the installed one.
        UserData::Instance().SetCommonData(data);
        return *data;
    }
    // Built from the fixture's own temp folder, so it does not follow a test that moves the stores
    // elsewhere.
    std::string RecordPath() const { return (dir.path() / "localdata/uid_uid/data/CommonData.dat").string(); }
    void Advance(double seconds) { stores.Advance(seconds); }
    static int Now() { return CommonData::GetDiffFromStandard(); }

    PlayerStores stores;
    // This reference and the clock below bind to members of stores, so stores must stay declared
    // above them.
    TempDir& dir = stores.dir;
    std::shared_ptr<Engine::VirtualClock>& clock = stores.clock;
};

}  // namespace Velqua::Test
