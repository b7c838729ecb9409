/*
 * Plays reward adverts through a scripted network and checks which callbacks reach the caller, how
 * often and in what order. The fixture installs the scripted network and native dialog before it
 * makes the manager, then gives it a unit id and lets the first advert load. A test picks the
 * behaviour of the next advert, shows it and runs frames, in which the engine steps first and the
 * network then raises what is due. The callbacks add their names to one shared list, which a test
 * has to clear before it shows another advert and compares again.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/NativeDialog.h"
#include "engine/services/ScriptedAdvertNetwork.h"
#include "game/services/ADMobManager.h"
#include "game/shell/MainThreadQueue.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;
using Behaviour = Engine::ScriptedAdvertNetwork::Behaviour;

namespace {

class Adverts : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        network = std::make_shared<Engine::ScriptedAdvertNetwork>();
        // The fixture keeps its own pointer to the network, so that tests can script it while the
        // manager uses it as the current one.
        Engine::AdvertNetwork::SetCurrent(network);
        dialog = std::make_shared<Engine::ScriptedNativeDialog>();
        Engine::NativeDialog::SetCurrent(dialog);
        MainThreadQueue::Instance();
        ADMobManager::NewInstance();
        ads().SetUnitIdsForTest({"reward-unit"});
        ads().CreateList();  // the first advert starts loading
        Run(0.5);
    }
    void TearDown() override {
        // The current network and dialog are set through static calls, so they are taken back here
        // or the next test would meet them.
        Engine::AdvertNetwork::SetCurrent(nullptr);
        Engine::NativeDialog::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    static ADMobManager& ads() { return ADMobManager::Instance(); }
    // Frames at 60 fps; the network raises what is due after each.
    void Run(double seconds) {
        // Measured in engine time, so nothing waits for real: Run(0.05) is about three frames. The
        // network gets the time after the step, so what it raises in one frame can be followed up
        // by the engine in the next.
        double end = Engine::Time::time() + seconds;
        while (Engine::Time::time() < end) {
            Engine::World::Step(1.0 / 60.0);
            network->Advance(Engine::Time::time());
        }
    }
    void Show() {
        // Index 0 is the only unit the fixture sets up.
        ads().ShowRewardAD(
            0, [this] { events.push_back("reward"); }, [this] { events.push_back("closed"); },
            [this] { events.push_back("failed"); });
    }
    std::shared_ptr<Engine::ScriptedAdvertNetwork> network;
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(Adverts, EventOrdersPayTheRewardOnceAndReportCloseAsTheyCome) {
    // Fail expects no entry at all, not even "failed": that callback is for a request that found
    // no advert, as in the test further down. A reward that arrives after the close is still paid.
    struct Case {
        Behaviour behaviour;
        std::vector<std::string> expected;
    } cases[] = {
        {Behaviour::Watch, {"reward", "closed"}},
        {Behaviour::WatchCloseFirst, {"closed", "reward"}},
        {Behaviour::CloseEarly, {"closed"}},
        {Behaviour::Fail, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        network->SetNext(c.behaviour);
        Show();
        Run(3);
        EXPECT_EQ(events, c.expected) << static_cast<int>(c.behaviour);
        EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupCommon>())
            << "no message for an advert that was shown";
        Run(1);  // the next advert loads
    }
}

TEST_F(Adverts, ASkippedAdvertLeavesItsCloseSoTheNextPaysOnItsRewardEvent) {
    network->SetNext(Behaviour::CloseEarly);
    Show();
    Run(2);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    // The close came without a reward and its flag stays on the unit, so the next advert begins
    // with it already set.
    EXPECT_EQ(ads().rewardUnit(0)->callbackFlags(), RewardAD::CLOSE);
    events.clear();
    network->SetNext(Behaviour::Watch);
    Show();
    Run(3);
    // The reward is paid on the earned-reward event, before this advert's close.
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(Adverts, NoAdvertReadyGivesOneMessagePerRequestAndOnlyOneLoad) {
    network->SetNext(Behaviour::None);
    // The fixture has already loaded an advert, so the loads are counted from here.
    int loadsBefore = network->loadCount();
    Show();
    // Only about three frames, so the second request comes close behind the first. Both must be
    // answered while a single load is made.
    Run(0.05);
    Show();
    Run(1);
    EXPECT_EQ(network->loadCount() - loadsBefore, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "failed"}));
    // The game's dialog shows the no-advert message (its id while no string table is loaded).
    ASSERT_TRUE(PopupManager::Instance()->IsShow<PopupCommon>());
    PopupCommon* popup = PopupManager::Instance()->Get<PopupCommon>();
    EXPECT_NE(popup->descText->text().find("130001"), std::string::npos);
    EXPECT_FALSE(CoverManager::Instance()->IsShowInHierarchy()) << "the advert cover is gone";
}

TEST_F(Adverts, CallbacksAreClearedAfterUseSoALateSecondCloseCallsNobody) {
    Show();
    Run(3);
    // The reward and the close have both been delivered, so the callbacks have been used before
    // the stray events come.
    ASSERT_EQ(events.size(), 2u);
    // A stray event of the same advert, as a network might send twice.
    ads().rewardUnit(0)->SetADCallback(RewardAD::CLOSE);
    // Raised on the unit directly, past the scripted network. Both kinds are repeated, so a reward
    // paid twice would show as well as a second close.
    ads().rewardUnit(0)->SetADCallback(RewardAD::REWARD);
    Run(1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Adverts, AMissingUnitIdIsLoggedAndTheShowReportsNoAdvert) {
    // The capture has to be in place before the id is replaced and the advert shown, or the error
    // could be logged unseen.
    Engine::LogCapture log(Engine::LogLevel::Error);
    ads().SetUnitIdsForTest({""});
    Show();
    Run(0.5);
    EXPECT_TRUE(log.Contains("AdUnitId"));
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
}
