/*
 * Checks the queue of notices worked off at start-up. Making a new SequenceNotice fills the queue
 * from the purchase mark in the preferences, and ShowBySequence works it off and calls the
 * completion callback when nothing is left. The order therefore matters: preferences open first,
 * then store and mark, then the instance, its callback and the start. The last test stands apart
 * and holds the tutorial hooks to declining what they are offered.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/ScriptedStore.h"
#include "game/garden/SequenceNotice.h"
#include "game/garden/TutorialManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/services/InAppPurchaser.h"
#include "game/ui/CoverManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua;
using E = SequenceNotice::E_Type;

namespace {

class StartupNotices : public Velqua::Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Preferences::Open((dir.path() / "prefs.json").string());
        PlayerPrefsManager::SetUID("uid");
    }
    // The manager lets go of its state while the preferences are still open; the engine goes last.
    void TearDown() override {
        PlayerPrefsManager::Reset();
        Engine::Preferences::Close();
        EngineFixture::TearDown();
    }
    Velqua::Test::TempDir dir;
};

}  // namespace

TEST_F(StartupNotices, WithNoPendingPurchaseTheSequenceCompletesAtOnceAndOnlyOnce) {
    SequenceNotice::NewInstance();
    int done = 0;
    SequenceNotice::Instance().SetOnComplete([&] { ++done; });
    SequenceNotice::Instance().ShowBySequence();
    EXPECT_EQ(done, 1);
    SequenceNotice::Instance().ShowBySequence();
    EXPECT_EQ(done, 1);
}

TEST_F(StartupNotices, APendingPurchaseIsListedAndWorkedOffUnderTheCoverOnceTheStoreIsReady) {
    auto store = std::make_shared<Engine::ScriptedStore>();
    store->SetDataFolder(dir.str());
    store->SetSameThread(true);
    Engine::Store::SetCurrent(store);
    InAppPurchaser::Clear();
    PlayerPrefsManager::SetInt(PlayerPrefsManager::PURCHASE_ERROR_MARKET, 1);
    SequenceNotice::NewInstance();
    // The mark has to be set before NewInstance, which reads it to build this list.
    EXPECT_EQ(SequenceNotice::Instance().queue(), std::vector<E>{E::REMAIN_TRANSACTION_ERROR_MARKET});
    int done = 0;
    SequenceNotice::Instance().SetOnComplete([&] { ++done; });
    SequenceNotice::Instance().ShowBySequence();
    EXPECT_EQ(done, 0) << "start-up waits for the store";
    EXPECT_TRUE(CoverManager::Instance()->IsHeld(CoverManager::E_Type::IN_APP_PURCHASE_CONSUME));
    // Frames and the store's clock are stepped in turn, because the purchase needs both to move
    // on. Thirty rounds bound the wait.
    for (int i = 0; i < 30 && !done; ++i) {
        RunFrames(1);
        store->Advance(Engine::Time::time());
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(SequenceNotice::Instance().queue().empty());
    EXPECT_FALSE(CoverManager::Instance()->IsShowInHierarchy());
    // Purchaser and store are global, so both are cleared for the tests that follow.
    InAppPurchaser::Clear();
    Engine::Store::SetCurrent(nullptr);
}

TEST_F(StartupNotices, AddAndInsertNeverListANoticeTwice) {
    SequenceNotice::NewInstance();
    auto& n = SequenceNotice::Instance();
    n.Add(E::REMAIN_TRANSACTION_ERROR_MARKET);
    n.Add(E::REMAIN_TRANSACTION_ERROR_MARKET);
    n.Insert(E::REMAIN_TRANSACTION_ERROR_MARKET);
    EXPECT_EQ(n.queue().size(), 1u);
}

TEST(TutorialHooks, EveryOfferIsDeclined) {
    // Covers the values 0 to 6; a type added beyond them needs a higher bound.
    for (int t = 0; t <= 6; ++t) {
        EXPECT_FALSE(TutorialManager::CheckAndExecute(static_cast<TutorialManager::E_Type>(t)));
        EXPECT_FALSE(TutorialManager::IsAvailable(static_cast<TutorialManager::E_Type>(t)));
    }
}
