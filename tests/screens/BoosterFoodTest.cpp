// The booster and food popups on the real garden. Coin boosters check their precondition
// before the price, confirm before spending and act on the tree; the store products ask
// the store, which does not sell them. Foods show their stars, price and time, and a
// bought food becomes the cat's food for its own time with the reminder scheduled for
// when it runs out. Prices and times come from the shipped item and food tables.
#include <gtest/gtest.h>

#include "engine/services/ScriptedStore.h"
#include "game/screens/PopupBooster.h"
#include "game/screens/PopupFood.h"
#include "game/screens/ScreenTemplates.h"
#include "game/services/InAppPurchaser.h"
#include "game/shell/CommonResource.h"
#include "game/timers/TimerManager.h"
#include "tests/screens/EconomyFixture.h"

namespace Velqua::Test {
namespace {

// Shared steps for the booster tests. OpenPopup sets the popup pointer that Offer reads, so it
// must come before any Offer call.
class Boosters : public EconomyFixture {
protected:
    // Finds a row by its offer id. A missing id is recorded as a failure but does not stop the
    // test, so callers that use the result without a null check rely on the offer being there.
    BoosterElement* Offer(const std::string& id) {
        for (BoosterElement* e : popup->_arrBoosterElement)
            if (e->offerId() == id) return e;
        ADD_FAILURE() << "no offer " << id;
        return nullptr;
    }
    // Read from the loaded item row, so the expected sums follow the table when a price changes.
    // The id must exist there.
    int Price(const std::string& id) { return TableManager::Instance()->GetItemRow(id)->price; }
    void OpenPopup() { popup = Open<PopupBooster>(); }
    int Hanging() { return static_cast<int>(tree->catFlowerSpawned().size()); }

    PopupBooster* popup = nullptr;
};

TEST_F(Boosters, ThePopupOffersTheThreeCoinBoostersAtTheirPrices) {
    OpenPopup();
    // The exact size, together with the three lookups below, shows that no other row is listed.
    ASSERT_EQ(popup->_arrBoosterElement.size(), 3u) << "the store does not sell the two products";
    for (const char* id : {"BoosterRare", "BoosterSpeed", "BoosterLife"}) {
        SCOPED_TRACE(id);
        BoosterElement* offer = Offer(id);
        ASSERT_NE(offer, nullptr);
        EXPECT_FALSE(offer->_isPurchase);
        EXPECT_TRUE(Visible(offer->_goCoin));
        EXPECT_FALSE(Visible(offer->_goIAP));
        EXPECT_EQ(offer->_textPriceCoin->text(), std::to_string(Price(id)));
    }
}

TEST_F(Boosters, ABoosterWithoutItsPreconditionIsRefusedAndSpendsNothing) {
    struct Case {
        const char* id;
        int coins;
        const char* notice;
    } cases[] = {{"BoosterSpeed", 1000, "There are no fruits on the tree yet."},
                 {"BoosterLife", 1000, "There are no withered fruits to revive."},
                 // The refusal comes before the price is looked at.
                 {"BoosterSpeed", 0, "There are no fruits on the tree yet."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.coins));
        // An empty tree fails both preconditions: there is no fruit to speed up and no withered
        // one to revive. The third case has no coins either and still expects the fruit notice,
        // which shows the order of the two checks.
        ClearTree();
        SetCoins(c.coins);
        OpenPopup();
        Offer(c.id)->_buttonPurchase->Press();
        Settle();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->descText->text(), c.notice);
        EXPECT_TRUE(Visible(Dialog()->buttonOne)) << "a one-button notice";
        Dialog()->buttonOne->Press();
        EXPECT_EQ(record->nyangCoin(), c.coins);
        EXPECT_TRUE(Showing<PopupBooster>());
        EXPECT_EQ(Hanging(), 0);
        // The refusal leaves the boosters open, so they are closed here to let the next case start
        // from a fresh opening.
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(Boosters, ABoosterWithItsPreconditionIsConfirmedPaidAppliedAndClosesThePopup) {
    // Taken once, before any case runs. BoosterSpeed, the one case that compares with it, comes
    // first; placed later, clock time used up by the earlier cases would count against its
    // one-second allowance.
    const int now = CommonData::GetDiffFromStandard();
    // Speed and Life work on fruits that already hang, so their counts stay at 2 and 1. Rare
    // starts from an empty tree and adds five.
    struct Case {
        const char* id;
        int fruitsBefore;
        int fruitsAfter;
    } cases[] = {{"BoosterSpeed", 2, 2}, {"BoosterLife", 1, 1}, {"BoosterRare", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClearTree();
        for (int i = 0; i < c.fruitsBefore; ++i) GrowFruit();
        SetCoins(1000);
        OpenPopup();
        Offer(c.id)->_buttonPurchase->Press();
        Settle();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->descText->text(), "Buy " + Offer(c.id)->DisplayName() + "?");
        EXPECT_EQ(record->nyangCoin(), 1000) << "nothing is spent before the confirmation";
        Dialog()->buttonRight->Press();
        Settle();
        EXPECT_EQ(record->nyangCoin(), 1000 - Price(c.id));
        EXPECT_FALSE(Showing<PopupBooster>());
        EXPECT_EQ(Hanging(), c.fruitsAfter);
        for (CoinFruit* f : tree->catFlowerSpawned()) {
            // The id is a const char*, so it is wrapped in a string to compare the text and not
            // the pointers. For BoosterLife neither branch runs and only the count is checked.
            if (std::string(c.id) == "BoosterSpeed") {
                EXPECT_LE(f->data()->goalTime, now + 1) << "in bloom at once";
            }
            // None of the five new fruits may carry either of these two cats; which others appear
            // is left open.
            if (std::string(c.id) == "BoosterRare") {
                EXPECT_NE(f->data()->catId, "OWO-01");
                EXPECT_NE(f->data()->catId, "OWO-02");
            }
        }
    }
}

TEST_F(Boosters, TooFewCoinsOrACancelledConfirmationSpendNothing) {
    // The fruit meets BoosterSpeed's precondition, so the press gets as far as the price. Without
    // it the answer would be the notice about missing fruits.
    GrowFruit();
    // One coin short is the closest balance that must still be refused.
    SetCoins(Price("BoosterSpeed") - 1);
    OpenPopup();
    Offer("BoosterSpeed")->_buttonPurchase->Press();
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->textTitle->text(), "Not Enough NyangCoins");
    // The whole sound log is compared, order included, so this has to stay ahead of the presses
    // that follow.
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "button", "sfx_ui_popup_open"}));
    Dialog()->buttonOne->Press();
    EXPECT_EQ(record->nyangCoin(), Price("BoosterSpeed") - 1);

    // Exactly the price is enough, so this press reaches the confirmation and the left button
    // cancels it.
    SetCoins(Price("BoosterRare"));
    Offer("BoosterRare")->_buttonPurchase->Press();
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->buttonLeft->Press();
    Settle();
    EXPECT_EQ(record->nyangCoin(), Price("BoosterRare"));
    // Still the one fruit grown at the start: the cancelled BoosterRare added none.
    EXPECT_EQ(Hanging(), 1);
    EXPECT_TRUE(Showing<PopupBooster>());
}

// The store products, on rows a template could list: the store does not carry them, so
// the purchase layer's notice is all a player gets, and the rare-plus row shows ownership.
class BoosterProducts : public Boosters {
protected:
    // The scripted store must be the current one before the purchaser initialises, and its answer
    // only arrives while RunStore advances it. The popup opens after that, with the purchaser
    // ready.
    void SetUp() override {
        Boosters::SetUp();
        store = std::make_shared<Engine::ScriptedStore>();
        store->SetSameThread(true);
        Engine::Store::SetCurrent(store);
        InAppPurchaser::Instance()->Initialize(nullptr, nullptr, false);
        RunStore();
        ASSERT_TRUE(InAppPurchaser::IsInitialized());
        OpenPopup();
    }
    void TearDown() override {
        Engine::Store::SetCurrent(nullptr);
        Boosters::TearDown();
    }
    // Sixty frames of 1/60 s make one second of game time. The store is moved to the engine's time
    // after each frame, so an answer it gives can be handled by the next one. Settle is not used
    // for store steps because the store needs this push.
    void RunStore() {
        for (int i = 0; i < 60; ++i) {
            Run(1.0 / 60);
            store->Advance(Engine::Time::time());
        }
    }
    // A product row on the open popup, built inactive as a template is.
    BoosterElement* ProductRow(int index) {
        // The holder hangs under the popup, so it is shown and hidden with it. A test can take one
        // row away by switching off the row's parent.
        Engine::GameObject* holder = Engine::GameObject::CreateRect("products", popup->gameObject(), {0, 0});
        // The holder is off while the row is built and goes on only afterwards, so the row becomes
        // active complete.
        holder->SetActive(false);
        BoosterElement* row = ScreenTemplates::BuildBoosterRow(holder, true, index, 0);
        holder->SetActive(true);
        return row;
    }
    std::shared_ptr<Engine::ScriptedStore> store;
};

TEST_F(BoosterProducts, AProductTheStoreDoesNotCarryEndsInTheStoresNoticeAndTheBoostersStayOpen) {
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        BoosterElement* row = ProductRow(index);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(Visible(row->_goIAP));
        EXPECT_FALSE(Visible(row->_goCoin));
        row->_buttonPurchase->Press();
        RunStore();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->descText->text(), "Buy " + row->DisplayName() + "?");
        // Confirming sends the request to the store. The next dialog must then be the store's
        // notice, with the text taken from the string table and no purchase counted.
        Dialog()->buttonRight->Press();
        RunStore();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->descText->text(), TableManager::Instance()->GetstringtableRow("120000")->English);
        EXPECT_EQ(store->purchaseCount(), 0);
        EXPECT_TRUE(Showing<PopupBooster>());
        Dialog()->buttonOne->Press();
        // Switches this row's holder off, since the popup stays open for the next product's row.
        row->gameObject()->parent()->SetActive(false);
    }
}

TEST_F(BoosterProducts, TheRarePlusRowShowsOwnershipInsteadOfItsBuyButton) {
    BoosterElement* row = ProductRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(Visible(row->_goCompleted));
    EXPECT_TRUE(Visible(row->_buttonPurchase));
    record->PurchaseRarePlus();
    // The purchase is recorded while the popup is open, and it is then closed and opened again so
    // that the row is shown afresh. The same row pointer is read afterwards, so the popup and the
    // rows added to it must outlive HideAll.
    PopupManager::Instance()->HideAll();
    OpenPopup();
    EXPECT_TRUE(Visible(row->_goCompleted));
    EXPECT_FALSE(Visible(row->_buttonPurchase));
}

TEST_F(BoosterProducts, TheLobbysBoosterButtonOpensThePopupOnceTheStoreIsReady) {
    // SetUp left the popup open and the purchaser ready. Both are undone here, otherwise the check
    // after the press would find the old popup and no wait for the store.
    PopupManager::Instance()->HideAll();
    InAppPurchaser::Clear();
    lobby->_buttonBooster->Press();
    EXPECT_FALSE(Showing<PopupBooster>()) << "not before the store answers";
    RunStore();
    EXPECT_TRUE(Showing<PopupBooster>());
}

class Foods : public EconomyFixture {
protected:
    // Foods are numbered from 1 and the array from 0, so Food(1) is element 0. Passing 0 would
    // wrap to a huge index.
    FoodElement* Food(int n) { return popup->_arrFoodElement[static_cast<size_t>(n - 1)]; }
    // Returns the live table row, not a copy, so the id must exist and a change made to the table
    // shows through.
    const Table_FoodRow& Row(int n) {
        return *TableManager::Instance()->GetFoodRow("Food_" + std::to_string(n));
    }
    void OpenPopup() { popup = Open<PopupFood>(); }
    // Counts each star's own switch, whether or not its parents are visible.
    int StarsShown(FoodElement* f) {
        int n = 0;
        for (Engine::GameObject* s : f->_arrStars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
    // Presses the food's button and confirms.
    void Buy(int n) {
        Food(n)->buttonApply->Press();
        Settle();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->textTitle->text(), "Feed Your Cat");
        EXPECT_EQ(Dialog()->descText->text(),
                  TableManager::Instance()->GetstringtableRow("Food_Info")->English);
        // Returns without settling, so the caller can read the full food time before any frame has
        // run.
        Dialog()->buttonRight->Press();
    }

    PopupFood* popup = nullptr;
};

TEST_F(Foods, EachFoodShowsItsStarsPriceOrFreeAndItsTime) {
    OpenPopup();
    ASSERT_EQ(popup->_arrFoodElement.size(), 5u);
    EXPECT_FALSE(Visible(popup->_goTutoArrow));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const Table_FoodRow& row = Row(n);
        // The addresses are compared: the element must point at the table's own row, not at a copy
        // of it.
        EXPECT_EQ(Food(n)->row(), &row);
        EXPECT_EQ(StarsShown(Food(n)), row.rarity);
        EXPECT_EQ(Food(n)->_textNyangCoin->text(), row.price <= 0 ? "Free" : std::to_string(row.price));
        // A free food shows the word in place of a number and hides the coin icon with it.
        EXPECT_EQ(Visible(Food(n)->_goCoinIcon), row.price > 0);
        EXPECT_EQ(Food(n)->_textTime->text(), TimerManager::GetRemainShortHHMM(row.time) + " of fullness");
    }
}

TEST_F(Foods, AFoodOfAnHourAndAHalfShowsHoursAndMinutesAndRemindsAfterItsSeconds) {
    // Changed before the popup opens, so the row's text is made from the new time. 5400 s is one
    // hour (3600) and 1800 s more, which is 30 minutes, hence "1h30m".
    TableManager::Instance()->GetFood()->dicFoodRow.Find("Food_1")->time = 5400;
    OpenPopup();
    EXPECT_EQ(Food(1)->_textTime->text(), "1h30m of fullness");
    Buy(1);
    EXPECT_EQ(record->GetCoolTime(E_GoalTime::FOOD), 5400);
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    EXPECT_EQ(notifications->scheduled()[0].delaySeconds, 5400);
}

// The cases cover a balance that ends at 0 (food 5 at its exact price), one that leaves 7 (food
// 4), and a purchase with no coins at all, which works only because food 2 is free.
TEST_F(Foods, ABoughtFoodBecomesTheCatsFoodForItsTimeAndSchedulesTheReminder) {
    struct Case {
        int food;
        int coins;
    } cases[] = {{5, Row(5).price}, {4, Row(4).price + 7}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        // Cleared for each case, so that the single reminder expected below is the one from this
        // purchase.
        notifications->Clear();
        SetCoins(c.coins);
        OpenPopup();
        Buy(c.food);
        const Table_FoodRow& row = Row(c.food);
        // Checked before Settle: the remaining time equals the row's full time only while the
        // clock has not moved on. The balance, the food index and the closed popup are checked
        // after it.
        EXPECT_EQ(record->GetCoolTime(E_GoalTime::FOOD), row.time)
            << "the timer runs for the food's own time";
        EXPECT_EQ(farm->_textFoodTime->text(), TimerManager::GetRemainShortHHMM(row.time))
            << "the farm shows it";
        Settle();
        EXPECT_EQ(record->nyangCoin(), c.coins - row.price);
        EXPECT_EQ(record->foodIndex(), c.food);
        EXPECT_FALSE(Showing<PopupFood>());
        // The popup is already closed here but its object is still read, so closing must not
        // destroy it.
        EXPECT_EQ(popup->_coinTop->_textCoin->text(), std::to_string(c.coins - row.price))
            << "the closing popup shows the new balance";
        EXPECT_EQ(farm->_imageFood->sprite(), CommonResource::Instance()->GetFood(c.food));
        ASSERT_EQ(notifications->scheduled().size(), 1u);
        const Engine::LocalNotification& n = notifications->scheduled()[0];
        EXPECT_EQ(n.id, 5);
        EXPECT_EQ(n.delaySeconds, row.time);
        EXPECT_EQ(n.title, "Velqua Garden");
        EXPECT_EQ(n.text, "Your cat's bowl is empty! Come and fill it up.");
        EXPECT_FALSE(n.silent);
    }
    // A new feeding replaces the reminder under the same id.
    OpenPopup();
    // The reminder from the last case is deliberately not cleared, so a count of one shows
    // replacement, not addition. The balance is still 0, so this step also needs food 1 to be
    // free.
    Buy(1);
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    EXPECT_EQ(notifications->scheduled()[0].delaySeconds, Row(1).time);
}

TEST_F(Foods, TooFewCoinsOrACancelSpendNothingAndScheduleNothing) {
    // One coin below the price, so the refusal comes from the price check.
    SetCoins(Row(5).price - 1);
    OpenPopup();
    popup->SetActiveTutoArrow(true);
    Food(5)->buttonApply->Press();
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->textTitle->text(), "Not Enough NyangCoins");
    EXPECT_TRUE(Visible(popup->_goTutoArrow)) << "the pointer stays until a food is chosen";
    Dialog()->buttonOne->Press();

    SetCoins(Row(4).price);
    Food(4)->buttonApply->Press();
    Settle();
    // The arrow goes as soon as an affordable food is chosen, even though the confirmation is
    // cancelled next.
    EXPECT_FALSE(Visible(popup->_goTutoArrow));
    Dialog()->buttonLeft->Press();
    Settle();
    EXPECT_EQ(record->nyangCoin(), Row(4).price);
    // The index is still the record's starting value, so the cancel changed neither the food nor
    // the coins.
    EXPECT_EQ(record->foodIndex(), CommonData::FOOD_INDEX);
    EXPECT_TRUE(notifications->scheduled().empty());
    EXPECT_TRUE(Showing<PopupFood>());
}

TEST_F(Foods, TheLobbysFoodButtonOpensThePopupAndTakesItsArrowAway) {
    lobby->SetActiveFoodTutoArrow();
    lobby->_buttonFood->Press();
    Settle();
    EXPECT_TRUE(Showing<PopupFood>());
    // Reads the arrow's own switch, so the check cannot pass merely because a parent is hidden.
    EXPECT_FALSE(lobby->_goFoodTutoArrow->activeSelf());
}

}  // namespace
}  // namespace Velqua::Test
