/*
 * Runs a rewarded advert of the desktop network through the engine's frames and records what it
 * reports. A test shows one advert through ShowOne, which must load it before showing it, then
 * advances time past or short of WATCH_SECONDS. It presses the close button found in the loaded
 * scenes and compares the recorded events, order included.
 */
#include <gtest/gtest.h>

#include "engine/services/DesktopAdvertNetwork.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua::Engine;

namespace {

GameObject* FindActive(const char* name) {
    for (Scene* sc : World::loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i)
            if (GameObject* g = sc->GetRoot(i)->FindDeep(name, false)) return g;
    return nullptr;
}

struct SponsorCard : Velqua::Test::EngineFixture {
    std::shared_ptr<DesktopAdvertNetwork> net = std::make_shared<DesktopAdvertNetwork>();
    std::vector<std::string> events;
    std::shared_ptr<RewardedAdvert> ShowOne() {
        auto ad = net->CreateRewarded("unit");
        ad->events.userEarnedReward = [this] { events.push_back("reward"); };
        ad->events.closed = [this] { events.push_back("closed"); };
        ad->Load();
        EXPECT_TRUE(ad->IsLoaded());
        ad->Show();
        return ad;
    }
};

}  // namespace

TEST_F(SponsorCard, WatchedToTheEndEarnsTheRewardThenClosesOnThePress) {
    auto ad = ShowOne();
    ASSERT_NE(FindActive("SponsorCard"), nullptr);
    // Stops half a second short of the full time; the next run ends half a second past it.
    RunFor(DesktopAdvertNetwork::WATCH_SECONDS - 0.5);
    EXPECT_TRUE(events.empty());
    RunFor(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"reward"});
    FindActive("buttonClose")->GetComponent<Button>()->Press();
    RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_EQ(FindActive("SponsorCard"), nullptr);
}

TEST_F(SponsorCard, ClosedEarlyGivesNoReward) {
    auto ad = ShowOne();
    RunFor(2);
    FindActive("buttonClose")->GetComponent<Button>()->Press();
    // Runs on for a whole WATCH_SECONDS after the close, so a reward still counting down would
    // show up.
    RunFor(DesktopAdvertNetwork::WATCH_SECONDS);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}
