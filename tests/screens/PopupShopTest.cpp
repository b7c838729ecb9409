// The shop on the lobby with the scripted store: the loading state until the store
// answers, the list's container after the show animation, boosters owned for good, guards
// that restart from now, and coin packs whose coins are the player's when they land.
#include <gtest/gtest.h>

#include "game/effects/EffectCoinCollect.h"
#include "game/effects/EffectManager.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/garden/LobbyBuilder.h"
#include "game/screens/PopupShop.h"
#include "game/services/PurchaseGrant.h"
#include "game/startup/Container.h"
#include "game/startup/InitScreenBuilder.h"
#include "game/ui/LocalText.h"
#include "tests/support/StoreFixture.h"

namespace Velqua::Test {
namespace {

using State = PurchaseLedger::E_State;

// Presses the shop's own buttons on a freshly built lobby and follows what comes of it in three
// places: the popup's widgets, the player's record and the purchase ledger. A purchase passes
// through stages (pressed, answered by the store, landed as coins), and the seconds a test pumps
// decide which stage it looks at. Store outcomes are set before the step that triggers them. The
// helpers find rows by id and reduce the ledger to its states, so the tests do not depend on the
// order of the rows.
class Shop : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        LoadTables();
        BuildUICamera(Engine::GameObject::Create("Cameras"));
        lobby = LobbyBuilder::Build(MakeCanvas());
        Settle();
        // Settle has just run half a second of frames, and Run moves the device clock and the
        // advert network but not the store. Without this step the store would start a test behind
        // the game's time.
        store->Advance(Engine::Time::time());  // the store's clock is the game's
    }
    // Pumps long enough for both the show animation and the store's first answer, so callers get a
    // filled list whose buttons can be pressed. A test of the loading or animating state has to
    // call Show itself.
    PopupShop* OpenShop() {
        PopupShop* shop = PopupManager::Instance()->Show<PopupShop>();
        EXPECT_NE(shop, nullptr);
        Pump(0.6);
        return shop;
    }
    ShopItemBooster* Booster(PopupShop* shop, const std::string& id) {
        for (ShopItemBooster* b : shop->_boosters)
            if (b->_boosterId == id) return b;
        // ASSERT and FAIL need a function returning void, so the missing id is reported with
        // ADD_FAILURE and the null return follows.
        ADD_FAILURE() << "no booster row " << id;
        return nullptr;
    }
    ShopItemCoin* Coin(PopupShop* shop, const std::string& id) {
        for (ShopItemCoin* c : shop->_coins)
            if (c->_id == id) return c;
        ADD_FAILURE() << "no coin pack " << id;
        return nullptr;
    }
    // Keeps only the states, in ledger order. Comparing the result with a one-element vector
    // therefore checks the number of entries too: a purchase entered twice would fail as well as
    // one in the wrong state.
    std::vector<State> LedgerStates() {
        std::vector<State> out;
        for (const auto& e : PurchaseLedger::Instance().entries()) out.push_back(e.state);
        return out;
    }
    Lobby* lobby = nullptr;
};

TEST_F(Shop, OpeningShowsTheLoadingStateUntilTheStoreAnswersThenTheFilledList) {
    // Show is called directly because OpenShop would already have pumped past the loading state.
    PopupShop* shop = PopupManager::Instance()->Show<PopupShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->_goLoading->activeSelf());
    EXPECT_FALSE(shop->_goContents->activeSelf());
    Pump(0.05);
    EXPECT_TRUE(shop->_goLoading->activeSelf()) << "the store has not answered yet";
    Pump(0.5);
    EXPECT_FALSE(shop->_goLoading->activeSelf());
    EXPECT_TRUE(shop->_goContents->activeInHierarchy());
    EXPECT_TRUE(shop->_goContentsRoot->activeInHierarchy());
    EXPECT_FALSE(CoverUp());

    ASSERT_EQ(shop->_coins.size(), 6u);
    EXPECT_EQ(Coin(shop, "cp_coin_1")->_txtPrice->text(), "$0.99");
    EXPECT_EQ(Coin(shop, "cp_coin_1")->_txtAmount->text(), "x500");
    EXPECT_EQ(Coin(shop, "cp_coin_6")->_txtAmount->text(), "x35,000");
    ShopItemBooster* longRow = Booster(shop, "iap_long");
    // A row shows one price tag or the other: cash for a booster sold through the store, coins for
    // a guard paid from the player's balance.
    EXPECT_TRUE(longRow->_goCash->activeSelf());
    EXPECT_FALSE(longRow->_goCoin->activeSelf());
    EXPECT_EQ(longRow->_txtCash->text(), "$1.99");
    EXPECT_EQ(longRow->_txtTitle->text(), LocalText::Get("Booster_Long_Name"));
    ShopItemBooster* guard = Booster(shop, "HealthGuard");
    EXPECT_TRUE(guard->_goCoin->activeSelf());
    EXPECT_FALSE(guard->_goCash->activeSelf());
    EXPECT_EQ(guard->_txtCoin->text(), "40");
}

TEST_F(Shop, TheListsContainerAppearsOnlyOnceTheShowAnimationHasEndedOnEveryOpening) {
    InitializedPurchaser();
    // The second round matters because the first leaves the container active; each opening has to
    // hide it again before animating.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        PopupShop* shop = PopupManager::Instance()->Show<PopupShop>();
        EXPECT_FALSE(shop->_goLoading->activeSelf()) << "the store is ready: filled at once";
        EXPECT_TRUE(shop->_goContents->activeSelf());
        // The list is already filled here, but its container is held back separately, so the two
        // objects are checked on their own.
        EXPECT_FALSE(shop->_goContentsRoot->activeSelf());
        Pump(0.1);
        EXPECT_FALSE(shop->_goContentsRoot->activeSelf()) << "still animating in";
        Pump(0.5);
        EXPECT_TRUE(shop->_goContentsRoot->activeInHierarchy());
        shop->_btnClose->Press();
        Pump(0.6);
        EXPECT_FALSE(shop->gameObject()->activeSelf());
    }
}

TEST_F(Shop, AfterAFailedInitialisationTheListShowsWithEmptyStorePrices) {
    // Opening the shop starts the initialisation, so the failure has to be set up before OpenShop.
    store->SetNextInitializeFailure(Engine::InitializationFailureReason::AppNotKnown);
    PopupShop* shop = OpenShop();
    EXPECT_EQ(DialogText(), LocalText::Get("120003"));
    EXPECT_FALSE(shop->_goLoading->activeSelf());
    EXPECT_TRUE(shop->_goContents->activeSelf());
    // Only the price depends on the store's answer; the amount still shows without it.
    EXPECT_EQ(Coin(shop, "cp_coin_2")->_txtPrice->text(), "");
    EXPECT_EQ(Coin(shop, "cp_coin_2")->_txtAmount->text(), "x1,500");
}

TEST_F(Shop, APermanentBoosterBoughtHidesItsButtonAtOnceAndOnEveryLaterOpening) {
    PopupShop* shop = OpenShop();
    ShopItemBooster* longRow = Booster(shop, "iap_long");
    longRow->_btnPurchase->Press();
    // The cover is up from the press itself, before the store has answered.
    EXPECT_TRUE(CoverUp());
    Pump(1.0);
    EXPECT_TRUE(record->isIapLong);
    EXPECT_FALSE(record->isIapSpeed);
    EXPECT_FALSE(longRow->_btnPurchase->gameObject()->activeSelf());
    // The other permanent booster keeps its button, so buying one does not mark both as owned.
    EXPECT_TRUE(Booster(shop, "iap_spped")->_btnPurchase->gameObject()->activeSelf());
    EXPECT_EQ(DialogText(), "Thanks for buying " + LocalText::Get("Booster_Long_Name") + "!");
    EXPECT_EQ(LedgerStates(), std::vector<State>{State::GRANTED});
    CloseDialog();
    shop->_btnClose->Press();
    Pump(0.6);
    // A new opening fills the rows again, which shows that the hidden button follows from the
    // record and not just from the purchase that has just ended.
    shop = OpenShop();
    EXPECT_FALSE(Booster(shop, "iap_long")->_btnPurchase->gameObject()->activeSelf());
}

TEST_F(Shop, AGuardBoughtAgainRunsFromNowInsteadOfAddingUp) {
    struct Case {
        const char* id;
        // A pointer to member lets one loop body check both guards, each against its own end time
        // in the record.
        Engine::DateTime CommonData::*end;
    } cases[] = {{"HealthGuard", &CommonData::defendHealthTime},
                 {"HappinessGuard", &CommonData::defendHappinessTime}};
    // Both guards last 240 minutes and cost 40 coins (Booster table).
    PopupShop* shop = OpenShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Adding the difference sets the balance to exactly 100 whatever the previous guard left:
        // the second pass starts from 20 and adds 80.
        record->AddCoin(100 - record->nyangCoin());
        ShopItemBooster* row = Booster(shop, c.id);
        row->_btnPurchase->Press();
        // Exact equality works because no frames run between the press and the check, so Now is
        // still the moment of purchase.
        EXPECT_EQ(record->*c.end, Now().AddMinutes(240));
        EXPECT_EQ(record->nyangCoin(), 60);
        EXPECT_EQ(shop->_coinForPopup->_textCoin->text(), "60");
        EXPECT_EQ(DialogText(),
                  "Thanks for buying " + LocalText::Get(std::string("Booster_") + c.id + "_Name") + "!");
        CloseDialog();
        // Moving the clock tells the two rules apart: restarting ends 240 minutes from the new
        // now, while adding up would end 480 minutes after the first purchase.
        stores.Advance(3600);
        row->_btnPurchase->Press();
        EXPECT_EQ(record->*c.end, Now().AddMinutes(240)) << "from now, not 240 more";
        EXPECT_EQ(record->nyangCoin(), 20);
        CloseDialog();
        // The end time is kept because the refused purchase must leave it as it was, along with
        // the 20 coins.
        Engine::DateTime end = record->*c.end;
        row->_btnPurchase->Press();  // 20 coins: too few
        EXPECT_EQ(record->*c.end, end);
        EXPECT_EQ(record->nyangCoin(), 20);
        EXPECT_EQ(DialogText(), LocalText::Get("Coin_Notice_Info"));
        CloseDialog();
    }
}

TEST_F(Shop, ACoinPacksCoinsArriveOnlyWhenTheirFlightLands) {
    PopupShop* shop = OpenShop();
    Coin(shop, "cp_coin_4")->_btnBuy->Press();
    // The extra 0.1 s carries the frames just past the store's answer. The pack is then OWED: paid
    // for, but its 6000 coins are pending and not yet in the balance.
    Pump(Engine::ScriptedStore::ANSWER_SECONDS + 0.1);  // delivered: the coins take off
    EXPECT_FALSE(CoverUp());
    EXPECT_EQ(EffectCoinCollect::pendingCoins(), 6000);
    EXPECT_EQ(LedgerStates(), std::vector<State>{State::OWED});
    // About 0.1 s of flight has already passed, so this stops roughly 0.1 s short of landing, and
    // the 0.3 s below carries on past it.
    Pump(EffectCoinCollect::DELAY - 0.2);
    EXPECT_EQ(record->nyangCoin(), 0) << "still in the air";
    // Forgets the sounds of the purchase, so the count below covers only the landing.
    device->ClearPlayed();
    Pump(0.3);
    EXPECT_EQ(record->nyangCoin(), 6000);
    EXPECT_EQ(shop->_coinForPopup->_textCoin->text(), "6,000");
    EXPECT_EQ(StartsOf("sfx_coin_get"), 1);
    EXPECT_EQ(LedgerStates(), std::vector<State>{State::GRANTED});
    // Runs on well past the landing to show that nothing adds the coins a second time.
    Pump(3);
    EXPECT_EQ(record->nyangCoin(), 6000);
}

TEST_F(Shop, CoinsInTheAirWhenTheGameSavesAreGrantedThenAndNotAgainOnLanding) {
    PopupShop* shop = OpenShop();
    Coin(shop, "cp_coin_1")->_btnBuy->Press();
    Pump(Engine::ScriptedStore::ANSWER_SECONDS + 0.1);
    // Saving turns the pending coins into a grant at once, so the ledger reads GRANTED while the
    // effect is still flying. The landing that follows must then add nothing.
    Container::SaveAll();  // the player leaves while the coins fly
    EXPECT_EQ(record->nyangCoin(), 500);
    EXPECT_EQ(LedgerStates(), std::vector<State>{State::GRANTED});
    Pump(3);
    EXPECT_EQ(record->nyangCoin(), 500);
    // Stands in for a restart: a new UserData loads what was saved, and the startup settlement
    // must find nothing left to grant. The balance is read through UserData because record points
    // into the replaced instance.
    UserData::NewInstance();
    UserData::Instance().Initialize();
    PurchaseGrant::SettleAtStartup();
    EXPECT_EQ(UserData::Instance().commonData()->nyangCoin(), 500);
}

TEST_F(Shop, ACancelledCoinPackShowsItsMessageAndChangesNothing) {
    PopupShop* shop = OpenShop();
    store->SetNext(Outcome::Cancel);
    Coin(shop, "cp_coin_1")->_btnBuy->Press();
    Pump(2.5);
    EXPECT_EQ(DialogText(), LocalText::Get("120010"));
    EXPECT_EQ(record->nyangCoin(), 0);
    // No ledger entry, no marker and no unfinished transaction: a cancelled purchase leaves
    // nothing for a later start to settle.
    EXPECT_TRUE(PurchaseLedger::Instance().entries().empty());
    EXPECT_EQ(Marker(), InAppPurchaser::MARKER_NONE);
    EXPECT_TRUE(store->unfinished().empty());
}

TEST_F(Shop, TheCoinCounterPlusAndThePotsShopButtonOpenTheShop) {
    for (Engine::Button* b : {lobby->_btnCoinPlus, lobby->FarmFlowerPot()->_btnShop}) {
        SCOPED_TRACE(b->gameObject()->name());
        clicks.clear();
        // Cleared on each pass, so each button has to account for exactly one click sound of its
        // own.
        device->ClearPlayed();
        b->Press();
        Pump(0.6);
        EXPECT_TRUE(ScreenFixture::Showing<PopupShop>());
        EXPECT_EQ(StartsOf("button"), 1);
        // The popup is closed before the next pass; otherwise the second button would seem to work
        // because the first had left the shop open.
        PopupManager::Instance()->Get<PopupShop>()->_btnClose->Press();
        Pump(0.6);
        EXPECT_FALSE(ScreenFixture::Showing<PopupShop>());
    }
}

}  // namespace
}  // namespace Velqua::Test
