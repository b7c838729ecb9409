// What harvests tell the player: the first catch of a cat, its medals at 10, 20 and 30
// harvests and the first catch of the cat an upgrade waits for become notices, each once
// and in harvest order, shown one after another once the finger has left the tree and
// the last coin has landed; the badges of the book and the upgrades go up with them.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/garden/CollectionAlarm.h"
#include "game/garden/Lobby.h"
#include "game/garden/LobbyBuilder.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupMedalGet.h"
#include "game/screens/PopupNewFind.h"
#include "game/screens/PopupUnlockEquipment.h"
#include "game/ui/PopupManager.h"
#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

// The shipped equipment table: the speaker's level 1 waits for OWO-03, the water's for
// OWO-04, the fence's for OWO-05; the speaker's level 2 for OWO-07.
class CollectionAlarmTest : public CoinTreeFixture {
protected:
    void SetUp() override {
        CoinTreeFixture::SetUp();
        lobby = Engine::GameObject::Create("Lobby")->AddComponent<Lobby>();
        lobby->_farm = farm;
    }
    static std::vector<std::string> Describe(const std::vector<SequenceAlarmParam>& alarms) {
        std::vector<std::string> out;
        for (const auto& a : alarms)
            out.push_back(a.popupName + " " + a.strCatId + " " + std::to_string(a.additioalIndex));
        return out;
    }
    std::vector<std::string> Queue() const {
        return Describe({lobby->alarmQueue().begin(), lobby->alarmQueue().end()});
    }
    // The notice on screen, as "name id".
    std::string OnScreen() const {
        AbstractPopup* p = lobby->currentAlarmPopup();
        if (!p || !p->isShow()) return "";
        std::string id;
        if (auto* find = dynamic_cast<PopupNewFind*>(p)) id = find->_textId->text();
        return p->registryName() + (id.empty() ? "" : " " + id);
    }
    void CloseNotice() {
        auto* p = dynamic_cast<AlarmSequencePopup*>(lobby->currentAlarmPopup());
        ASSERT_NE(p, nullptr);
        if (auto* find = dynamic_cast<PopupNewFind*>(p)) find->_buttonApply->Press();
        if (auto* unlock = dynamic_cast<PopupUnlockEquipment*>(p)) unlock->_buttonApply->Press();
        RunFor(0.5);
    }

    Lobby* lobby = nullptr;
};

TEST_F(CollectionAlarmTest, EachHarvestCountAndCatGivesItsNotices) {
    record->GetEquipmentData(E_Equipment::SPEAKER)->level = 2;  // OWO-03 no longer unlocks anything
    struct Case {
        const char* cat;
        int count;
        std::vector<std::string> alarms;
    } cases[] = {
        {"OWO-12", 1, {"PopupNewFind OWO-12 0"}},
        {"OWO-04", 1, {"PopupNewFind OWO-04 0", "PopupUnlockEquipment OWO-04 1"}},
        {"OWO-07", 1, {"PopupNewFind OWO-07 0", "PopupUnlockEquipment OWO-07 0"}},
        {"OWO-03", 1, {"PopupNewFind OWO-03 0"}},
        {"OWO-04", 2, {}},
        {"OWO-12", 9, {}},
        {"OWO-12", 10, {"PopupMedalGet OWO-12 2"}},
        {"OWO-12", 11, {}},
        {"OWO-12", 19, {}},
        {"OWO-12", 20, {"PopupMedalGet OWO-12 1"}},
        {"OWO-12", 29, {}},
        {"OWO-12", 30, {"PopupMedalGet OWO-12 0"}},
        {"OWO-12", 31, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cat) + " " + std::to_string(c.count));
        EXPECT_EQ(Describe(CollectionAlarm::ForHarvest(*record, c.cat, c.count)), c.alarms);
    }
    // At the top level a piece waits for nobody.
    record->GetEquipmentData(E_Equipment::WATER)->level = 4;
    EXPECT_EQ(Describe(CollectionAlarm::ForHarvest(*record, "OWO-04", 1)),
              std::vector<std::string>{"PopupNewFind OWO-04 0"});
}

TEST_F(CollectionAlarmTest, ASwipeQueuesEachNoticeOnceInHarvestOrderAndRaisesTheBadges) {
    record->GetCatCollectData("OWO-03").count = 9;
    Hang(0, "OWO-05");
    Hang(1, "OWO-04");
    Hang(2, "OWO-05");
    Hang(3, "OWO-03");
    Drag(FruitCentre(0).x - 40, 530, FruitCentre(3).x + 40, 530, 8);
    ASSERT_EQ(OnTree(), 0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"PopupNewFind OWO-05 0", "PopupUnlockEquipment OWO-05 2",
                                                 "PopupNewFind OWO-04 0", "PopupUnlockEquipment OWO-04 1",
                                                 "PopupMedalGet OWO-03 2"}));
    EXPECT_EQ(PlayerPrefsManager::GetInt("acbib", 0), 1);
    EXPECT_EQ(PlayerPrefsManager::GetInt("auib", 0), 1);
}

TEST_F(CollectionAlarmTest, NoticesWaitForTheDragToEndAndTheCoinsToLandThenComeOneAfterAnother) {
    Hang(0, "OWO-12");
    Hang(1, "OWO-13");
    Hang(12, "OWO-14");
    // The finger sweeps over the first two fruits and stays down.
    float y = 530;
    Engine::Input::QueuePointer(Engine::PointerAction::Down, {FruitCentre(0).x - 40, y});
    RunFrames(1);
    for (int i = 1; i <= 8; ++i) {
        Engine::Input::QueuePointer(
            Engine::PointerAction::Move,
            {FruitCentre(0).x - 40 + (FruitCentre(1).x - FruitCentre(0).x + 80) * i / 8.0f, y});
        RunFrames(1);
    }
    ASSERT_EQ(OnTree(), 1);
    RunFor(3.0);
    EXPECT_EQ(OnScreen(), "") << "the coins have landed but the finger is still on the tree";
    EXPECT_FALSE(lobby->IsQuietForAlarm());
    // The same finger reaches the third fruit later in the drag and lets go.
    Engine::Input::QueuePointer(Engine::PointerAction::Move, FruitCentre(12));
    RunFrames(1);
    Engine::Input::QueuePointer(Engine::PointerAction::Up, FruitCentre(12));
    RunFrames(1);
    ASSERT_EQ(OnTree(), 0);
    RunFor(1.0);
    EXPECT_EQ(OnScreen(), "") << "its coin is still in the air";
    RunFor(1.0);
    EXPECT_EQ(OnScreen(), "PopupNewFind OWO-12");
    CloseNotice();
    EXPECT_EQ(OnScreen(), "PopupNewFind OWO-13");
    CloseNotice();
    EXPECT_EQ(OnScreen(), "PopupNewFind OWO-14");
    CloseNotice();
    EXPECT_EQ(OnScreen(), "");
    EXPECT_TRUE(lobby->alarmQueue().empty());
}

TEST_F(CollectionAlarmTest, AHarvestDuringANoticeQueuesBehindItAndAMedalNoticeShowsItsMedal) {
    record->GetCatCollectData("OWO-12").count = 19;
    CoinFruit* fruit = Hang(0, "OWO-12");
    Tap(FruitCentre(0).x, FruitCentre(0).y);
    ASSERT_FALSE(fruit->gameObject()->activeSelf());
    RunFor(2.0);
    ASSERT_EQ(OnScreen(), "PopupMedalGet OWO-12");
    auto* medal = PopupManager::Instance()->Get<PopupMedalGet>();
    EXPECT_EQ(medal->_imageMedal->sprite().name(), "medal_silver.svg");
    // A harvest that comes while the notice is up waits for it to close.
    lobby->AddAlarmPopup({"PopupNewFind", "OWO-20", 0});
    RunFor(2.0);
    EXPECT_EQ(OnScreen(), "PopupMedalGet OWO-12");
    CloseNotice();
    EXPECT_EQ(OnScreen(), "PopupNewFind OWO-20");
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

class LobbyBadges : public GardenFixture {};

TEST_F(LobbyBadges, TheStoredBadgesShowAndTheBookButtonOpensTheBookAndClearsItsOwn) {
    PlayerPrefsManager::SetInt("acbib", 1);
    PlayerPrefsManager::SetInt("auib", 1);
    Lobby* lobby = LobbyBuilder::Build(canvas);
    lobby->Initialize();
    EXPECT_TRUE(lobby->_goAlarmCatBookInButton->activeSelf());
    EXPECT_TRUE(lobby->_goAlarmUpgradeInButton->activeSelf());
    lobby->_buttonCollection->Press();
    RunFor(0.5);
    EXPECT_TRUE(PopupManager::Instance()->IsShow<PopupCatBook>());
    EXPECT_FALSE(lobby->_goAlarmCatBookInButton->activeSelf());
    EXPECT_EQ(PlayerPrefsManager::GetInt("acbib", -1), 0);
    EXPECT_TRUE(lobby->_goAlarmUpgradeInButton->activeSelf())
        << "the upgrades' badge is the upgrade button's";
}

}  // namespace
}  // namespace Velqua::Test
