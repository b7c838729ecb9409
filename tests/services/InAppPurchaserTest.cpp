// The purchaser between the store and the screens: the one-initialisation-at-a-time rule,
// each store failure's message and what it leaves behind (the marker, the cover), and the
// receipts it accepts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/crypto/ReceiptSignature.h"
#include "game/ui/LocalText.h"
#include "tests/support/StoreFixture.h"

namespace Velqua::Test {
namespace {

using Engine::InitializationFailureReason;
using nlohmann::json;

// Adds the game's text tables to the store fixture, so most messages are compared by text id and
// not with copies of their wording.
class Purchaser : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        LoadTables();
    }
    std::string Text(const std::string& id) { return LocalText::Get(id); }
    // Buys and lets the store answer; the product ids handed to the completion callback.
    std::vector<std::string> Buy(InAppPurchaser* p, const std::string& id) {
        // The callback writes to this local list, so the store has to answer within the second
        // that is pumped.
        std::vector<std::string> got;
        p->Purchase(id, [&got](const std::string& productId) { got.push_back(productId); });
        Pump(1.0);
        return got;
    }
};

TEST_F(Purchaser, AnInitialisationAskedForWhileAnotherIsPendingIsIgnoredCallbacksIncluded) {
    InAppPurchaser* p = InAppPurchaser::Instance();
    int first = 0, second = 0;
    std::vector<std::string> firstBought, secondBought;
    // Nothing is pumped between the two calls, so the store has not answered the first when the
    // second arrives.
    p->Initialize([&] { ++first; }, [&](const std::string& id) { firstBought.push_back(id); }, true);
    p->Initialize([&] { ++second; }, [&](const std::string& id) { secondBought.push_back(id); }, true);
    EXPECT_TRUE(CoverManager::Instance()->IsHeld(CoverManager::E_Type::PURCHASE_INITIALIZE));
    Pump(0.3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(CoverUp());

    // The first call's completion callback is the one kept.
    p->Purchase(InAppPurchaser::CP_COIN_1, nullptr);
    // No initialisation is pending this time, so the new callback is taken, even with a purchase
    // under way. The prefix tells it from the first one, which would have added a plain cp_coin_1.
    p->Initialize(
        nullptr, [&](const std::string& id) { firstBought.push_back("via " + id); }, false);
    Pump(1.0);
    EXPECT_TRUE(secondBought.empty());
    EXPECT_EQ(firstBought, std::vector<std::string>{"via cp_coin_1"});
}

TEST_F(Purchaser, OnceTheStoreIsReadyAnInitialisationCallsBackAtOnceWithoutACover) {
    InAppPurchaser* p = InitializedPurchaser();
    int done = 0;
    p->Initialize([&] { ++done; }, nullptr, true);
    // Nothing was pumped since the call, so the callback ran inside Initialize.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(CoverUp());
    EXPECT_EQ(p->GetPriceString("cp_coin_3"), "$4.99");
    EXPECT_DOUBLE_EQ(p->GetPrice("cp_coin_3"), 4.99);
    EXPECT_EQ(p->GetCurrencyString("cp_coin_3"), "USD");
    // A product that is not on sale gives an empty price and not an error.
    EXPECT_EQ(p->GetPriceString(InAppPurchaser::PRODUCT_REVIVE), "");
    EXPECT_TRUE(p->GetProductID("iap_spped").has_value());
    EXPECT_FALSE(p->GetProductID(InAppPurchaser::PRODUCT_RARE_PLUS).has_value());
    // Compared in order as well as in content; PRODUCT_REVIVE and PRODUCT_RARE_PLUS are not among
    // them.
    std::vector<std::string> ids;
    for (const ProductID& id : p->productIDList()) ids.push_back(id.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"cp_coin_1", "cp_coin_2", "cp_coin_3", "cp_coin_4", "cp_coin_5",
                                             "cp_coin_6", "iap_long", "iap_spped"}));
}

TEST_F(Purchaser, EachInitialisationFailureShowsItsMessageRunsTheCallbackAndIsReplayedByAPurchase) {
    // Three reasons have a text of their own; Other gets a line made from the name of the reason.
    struct Case {
        InitializationFailureReason reason;
        std::string text;
    } cases[] = {
        {InitializationFailureReason::PurchasingUnavailable, Text("120009")},
        {InitializationFailureReason::NoProductsAvailable, Text("120005")},
        {InitializationFailureReason::AppNotKnown, Text("120003")},
        {InitializationFailureReason::Other, "OnInitializeFailed InitializationFailureReason:Other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case takes a new purchaser, so the failure replayed below cannot be one kept from
        // the case before.
        InAppPurchaser::Release();
        store->SetNextInitializeFailure(c.reason);
        InAppPurchaser* p = InAppPurchaser::Instance();
        int done = 0;
        p->Initialize([&] { ++done; }, nullptr, true);
        Pump(0.3);
        EXPECT_EQ(done, 1) << "a waiting screen never hangs";
        EXPECT_EQ(DialogText(), c.text);
        EXPECT_EQ(Marker(), InAppPurchaser::MARKER_NONE);
        CloseDialog();
        EXPECT_FALSE(CoverUp());
        // Nothing is pumped after this call: the kept failure is shown from within Purchase,
        // without waiting for the store.
        p->Purchase(InAppPurchaser::CP_COIN_1, nullptr);
        EXPECT_EQ(DialogText(), c.text) << "never initialised: the failure is shown again";
        CloseDialog();
        EXPECT_FALSE(CoverUp());
    }
}

TEST_F(Purchaser, EachFailedPurchaseShowsItsMessageClearsTheMarkerAndLeavesNoCover) {
    struct Case {
        Outcome outcome;
        std::string text;
    } cases[] = {{Outcome::Cancel, Text("120010")},
                 {Outcome::Fail, Text("120010")},
                 {Outcome::Unavailable, Text("120010")},
                 {Outcome::Duplicate, Text("120008")}};
    // One purchaser goes through all the cases, so each also shows that the failure before it did
    // not block the next purchase.
    InAppPurchaser* p = InitializedPurchaser();
    int coins = record->nyangCoin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->SetNext(c.outcome);
        bool called = false;
        p->Purchase(InAppPurchaser::CP_COIN_1, [&](const std::string&) { called = true; });
        // Looked at before the store answers: the marker and the cover stand only while the
        // purchase is open.
        EXPECT_EQ(Marker(), InAppPurchaser::MARKER_PURCHASING);
        EXPECT_TRUE(CoverUp());
        Pump(1.0);
        EXPECT_FALSE(called);
        EXPECT_EQ(DialogText(), c.text);
        EXPECT_EQ(Marker(), InAppPurchaser::MARKER_NONE);
        // The purchase has let go of the cover while its message is still open. Whether the cover
        // is down altogether is asked only after the dialog is closed, since a dialog may hold it
        // too.
        EXPECT_FALSE(CoverManager::Instance()->IsHeld(CoverManager::E_Type::IN_APP_PURCHASE));
        CloseDialog();
        EXPECT_FALSE(CoverUp());
        EXPECT_EQ(record->nyangCoin(), coins);
    }
}

TEST_F(Purchaser, ProductsTheStoreCannotSellAndDroppedHandlesGiveTheirMessagesWithoutACover) {
    InAppPurchaser* p = InitializedPurchaser();
    // Both are real product ids of the game, but the store does not offer them, so the purchase
    // ends in a message before any cover is held.
    for (const char* id : {InAppPurchaser::PRODUCT_RARE_PLUS, InAppPurchaser::PRODUCT_REVIVE}) {
        SCOPED_TRACE(id);
        p->Purchase(id, nullptr);
        EXPECT_EQ(DialogText(), Text("120000"));
        EXPECT_FALSE(CoverManager::Instance()->IsHeld(CoverManager::E_Type::IN_APP_PURCHASE));
        CloseDialog();
    }
    // p stays usable after Clear: a purchase gives a message of its own instead of reaching the
    // store, and a later Initialize makes buying work again.
    InAppPurchaser::Clear();
    p->Purchase(InAppPurchaser::CP_COIN_1, nullptr);
    EXPECT_EQ(DialogText(), Text("120001"));
    CloseDialog();
    EXPECT_FALSE(CoverUp());
    // None of the three refused purchases got as far as the store.
    EXPECT_EQ(store->purchaseCount(), 0);
    // The next initialisation brings the store back.
    p->Initialize(nullptr, nullptr, false);
    Pump(0.3);
    EXPECT_EQ(Buy(p, InAppPurchaser::CP_COIN_1), std::vector<std::string>{"cp_coin_1"});
}

TEST_F(Purchaser, ADeliveryIsHandedOverOnceSetsTheMarkerAndIsNotedAsOwed) {
    InAppPurchaser* p = InitializedPurchaser();
    EXPECT_EQ(Buy(p, InAppPurchaser::IAP_LONG), std::vector<std::string>{"iap_long"});
    EXPECT_EQ(Marker(), InAppPurchaser::MARKER_NONE);
    EXPECT_FALSE(CoverUp());
    EXPECT_TRUE(store->unfinished().empty()) << "finished at once";
    // The store has nothing left to deliver again, so this entry is now the record that the player
    // is still owed the product.
    auto entries = PurchaseLedger::Instance().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].productId, "iap_long");
    EXPECT_EQ(entries[0].state, PurchaseLedger::E_State::OWED) << "the caller grants it";
}

TEST_F(Purchaser, WithoutACompletionCallbackADeliveryStaysWithTheStore) {
    InAppPurchaser* p = InitializedPurchaser();
    p->Purchase(InAppPurchaser::CP_COIN_2, nullptr);
    Pump(1.0);
    // With nobody to take the product the order must stay unfinished, and the ledger must not list
    // it as owed. The store can then deliver it later, as the next test shows.
    EXPECT_EQ(store->unfinished().size(), 1u);
    EXPECT_TRUE(PurchaseLedger::Instance().entries().empty());
}

TEST_F(Purchaser, AnExistingPendingPurchaseIsHandedOverBeforeItIsConfirmedAndShowsNothing) {
    InAppPurchaser* p = InitializedPurchaser();
    p->Purchase(InAppPurchaser::CP_COIN_1, nullptr);  // paid, but nobody to take it
    Pump(1.0);
    ASSERT_EQ(store->unfinished().size(), 1u);
    // The store now answers that a purchase is already pending, and the purchaser reacts by
    // handing over the unfinished order from above.
    store->SetNext(Outcome::Pending);
    std::vector<std::string> got;
    p->Purchase(InAppPurchaser::CP_COIN_1, [&](const std::string& id) { got.push_back(id); });
    Pump(1.0);
    EXPECT_EQ(DialogText(), "");
    EXPECT_EQ(got, std::vector<std::string>{"cp_coin_1"}) << "paid for, so it is given, not dropped";
    EXPECT_TRUE(store->unfinished().empty()) << "confirmed once handed over";
    EXPECT_FALSE(CoverUp());
    // With nothing pending the confirmation is silent and changes nothing.
    store->SetNext(Outcome::Pending);
    p->Purchase(InAppPurchaser::CP_COIN_1, [&](const std::string& id) { got.push_back(id); });
    Pump(1.0);
    EXPECT_EQ(DialogText(), "");
    // The list still holds the entry of the first round, so a size of 1 means that nothing was
    // added.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(CoverUp());
}

// Receipts built the way the store builds them, with parts replaced.
std::string Receipt(const json& data, const std::string& signature, const std::string& store = "GooglePlay") {
    json payload = {{"json", data.dump()}, {"signature", signature}};
    // The payload is JSON text inside JSON: the data is dumped, put beside its signature, dumped
    // again and stored as a string. A signature has to match the exact text of the inner dump.
    return json{{"Store", store}, {"TransactionID", "tx-1"}, {"Payload", payload.dump()}}.dump();
}
// A complete set of fields from which the refusal cases remove or change one at a time.
json GoodData() {
    return {{"orderId", "GPA.1"},       {"packageName", "com.velqua.garden"},
            {"productId", "cp_coin_1"}, {"purchaseTime", 1766570400},
            {"purchaseState", 0},       {"purchaseToken", "tok"}};
}
// Signs the same dump that Receipt puts in. The signature therefore fits even when a field is bad,
// and the refusal has to come from the check of the fields.
std::string Signed(const json& data) {
    return Receipt(data, Engine::ReceiptSignature::Sign(data.dump()));
}

TEST(Receipts, AGoodReceiptDecodesIntoItsParts) {
    std::string reason;
    auto r = InAppPurchaser::DecodeReceipt(Signed(GoodData()), reason);
    ASSERT_TRUE(r) << reason;
    EXPECT_EQ(r->result.Store, "GooglePlay");
    EXPECT_EQ(r->result.TransactionID, "tx-1");
    EXPECT_EQ(r->payload.orderId, "GPA.1");
    EXPECT_EQ(r->payload.packageName, "com.velqua.garden");
    EXPECT_EQ(r->payload.productId, "cp_coin_1");
    EXPECT_EQ(r->payload.purchaseTime, 1766570400);
    EXPECT_EQ(r->payload.purchaseState, 0);
    EXPECT_EQ(r->payload.purchaseToken, "tok");
}

TEST(Receipts, MalformedOrWronglySignedReceiptsAreRefused) {
    json noOrder = GoodData();
    noOrder.erase("orderId");
    json emptyOrder = GoodData();
    emptyOrder["orderId"] = "";
    json bigTime = GoodData();
    // Above 2147483647 but still below 4294967295, so the refusal shows that the limit is that of
    // a signed 32-bit number.
    bigTime["purchaseTime"] = 4102444800LL;
    json textState = GoodData();
    // The right value in the wrong type: text is refused and not converted.
    textState["purchaseState"] = "0";
    json other = GoodData();
    // Sound data sent with a genuine signature of GoodData, so nothing but the comparison of the
    // two can find the fault.
    other["productId"] = "cp_coin_6";
    const std::string goodSig = Engine::ReceiptSignature::Sign(GoodData().dump());
    struct Case {
        const char* name;
        std::string receipt;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "{\"Store\":"},
        {"an array", "[1,2]"},
        {"no payload", json{{"Store", "GooglePlay"}, {"TransactionID", "t"}}.dump()},
        {"payload not JSON", json{{"Store", "GooglePlay"}, {"TransactionID", "t"}, {"Payload", "{"}}.dump()},
        {"payload without signature",
         json{{"Store", "GooglePlay"}, {"TransactionID", "t"}, {"Payload", json{{"json", "{}"}}.dump()}}
             .dump()},
        {"no order id", Signed(noOrder)},
        {"empty order id", Signed(emptyOrder)},
        {"time beyond 32 bits", Signed(bigTime)},
        {"state as text", Signed(textState)},
        {"signature of other data", Receipt(other, goodSig)},
        {"signature not base64", Receipt(GoodData(), "***")},
        {"no signature", Receipt(GoodData(), "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a reason left over from the one before cannot satisfy the check.
        std::string reason;
        EXPECT_FALSE(InAppPurchaser::DecodeReceipt(c.receipt, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(Purchaser, ADeliveryWhoseReceiptIsRefusedIsNeitherHandedOverNorFinished) {
    InAppPurchaser* p = InitializedPurchaser();
    std::vector<std::string> got;
    // The store is ready already, so this call only puts the completion callback in place.
    p->Initialize(
        nullptr, [&](const std::string& id) { got.push_back(id); }, false);
    struct Case {
        const char* name;
        Engine::Product product;
    };
    Engine::Product bad = store->MakeDelivery("cp_coin_1");
    // The data is in order and the signature does not belong to it.
    bad.receipt = Receipt(GoodData(), "AAAA");
    Engine::Product mismatch = store->MakeDelivery("cp_coin_6");
    // Only the id on the product changes. The receipt still belongs to the cp_coin_6 delivery, so
    // the two no longer agree.
    mismatch.definitionId = "cp_coin_1";  // a receipt of the cheap pack for the dear one
    Engine::Product garbled = store->MakeDelivery("cp_coin_1");
    garbled.receipt = "garbled";
    for (const Case& c :
         {Case{"bad signature", bad}, Case{"other product", mismatch}, Case{"garbled", garbled}}) {
        SCOPED_TRACE(c.name);
        // Set by hand, because ProcessPurchase is called directly and no Purchase has set it. A
        // refused delivery has to leave it standing.
        PlayerPrefsManager::SetInt(PlayerPrefsManager::PURCHASE_ERROR_MARKET,
                                   InAppPurchaser::MARKER_PURCHASING);
        // Pending leaves the order open at the store. Complete would end it with nothing handed
        // over.
        EXPECT_EQ(p->ProcessPurchase(c.product), Engine::PurchaseProcessingResult::Pending);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(Marker(), InAppPurchaser::MARKER_PURCHASING);
        EXPECT_TRUE(PurchaseLedger::Instance().entries().empty());
    }
}

TEST_F(Purchaser, AnOrderDeliveredAgainIsFinishedWithoutBeingHandedOverTwice) {
    InAppPurchaser* p = InitializedPurchaser();
    std::vector<std::string> got;
    p->Initialize(
        nullptr, [&](const std::string& id) { got.push_back(id); }, false);
    Engine::Product paid = store->MakeDelivery("cp_coin_4");
    EXPECT_EQ(p->ProcessPurchase(paid), Engine::PurchaseProcessingResult::Complete);
    // Complete again, though the callback does not run a second time: the order was handed over
    // before, and Pending would leave it open at the store.
    EXPECT_EQ(p->ProcessPurchase(paid), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(got, std::vector<std::string>{"cp_coin_4"});
}

}  // namespace
}  // namespace Velqua::Test
