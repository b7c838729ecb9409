// The sandbox stores as a game sees them through the store interface: prices from the
// catalogue, signed receipts, and purchases kept until the game finishes them, across a
// new store (a new process) on the same data folder.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/crypto/ReceiptSignature.h"
#include "engine/services/DesktopStore.h"
#include "engine/services/ScriptedStore.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoreFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua::Engine;
using nlohmann::json;

namespace {

// Returns the first match over the loaded scenes, root by root, or null when there is none; a null
// answer is how the desktop test sees that the sheet has closed.
GameObject* FindActive(const char* name) {
    for (Scene* sc : World::loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i)
            if (GameObject* g = sc->GetRoot(i)->FindDeep(name, false)) return g;
    return nullptr;
}

// Records what the store says, from whatever thread, and answers deliveries as told.
class RecordingListener : public StoreListener {
public:
    // Read at the moment of delivery, so a test sets it before the store delivers. Pending leaves
    // the purchase with the store, to be delivered again by the next one; Complete finishes it.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;

    // The controller is kept because the tests start purchases through it; it stays null until the
    // store reports that it is ready.
    void OnInitialized(std::shared_ptr<StoreController> c, std::shared_ptr<StoreExtensions>) override {
        std::lock_guard lock(mutex);
        controller = std::move(c);
        events.push_back("initialized");
    }
    void OnInitializeFailed(InitializationFailureReason r) override {
        std::lock_guard lock(mutex);
        events.push_back(std::string("init failed ") + ToString(r));
    }
    void ProcessPurchase(const Product& p, std::function<void(PurchaseProcessingResult)> reply) override {
        {
            // The lock ends before reply is called: the reply runs store code that may call this
            // listener again, and a std::mutex must not be locked twice by one thread.
            std::lock_guard lock(mutex);
            delivered.push_back(p);
            events.push_back("delivered " + p.definitionId);
        }
        reply(answer);
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        std::lock_guard lock(mutex);
        events.push_back("failed " + p.definitionId + " " + ToString(r));
    }

    std::mutex mutex;
    std::shared_ptr<StoreController> controller;
    std::vector<std::string> events;
    std::vector<Product> delivered;
};

std::vector<ProductDefinition> Products() {
    return {{"cp_coin_1", ProductType::Consumable, {}}, {"iap_long", ProductType::Consumable, {}}};
}

// The stores made here share one folder, so making another one within a test stands for a new
// process. The folder is a member of the fixture, so each test has its own.
struct SandboxStores : Velqua::Test::EngineFixture {
    Velqua::Test::TempDir dir;
    std::shared_ptr<ScriptedStore> Scripted() {
        auto s = std::make_shared<ScriptedStore>();
        s->SetDataFolder(dir.str());
        // The fixed false picks dollar prices whatever the device's language, so a test can expect
        // "$0.99".
        s->SetCatalogue(SandboxStore::ParseCatalogue(Velqua::Test::ReadCatalogue(), false));
        return s;
    }
    std::shared_ptr<DesktopStore> Desktop() {
        auto s = std::make_shared<DesktopStore>();
        s->SetDataFolder(dir.str());
        s->SetCatalogue(SandboxStore::ParseCatalogue(Velqua::Test::ReadCatalogue(), false));
        return s;
    }
    // Initialises and lets the store answer.
    std::shared_ptr<RecordingListener> Start(const std::shared_ptr<ScriptedStore>& s, double t = 1) {
        // The time t is a point on the store's running clock, not a step, so a test that goes on
        // passes Advance a later value than the 1 used here by default.
        auto l = std::make_shared<RecordingListener>();
        s->Initialize(Products(), l);
        s->Advance(t);
        return l;
    }
};

}  // namespace

TEST(StoreCatalogue, PricesAreWonOnAKoreanDeviceAndDollarsElsewhere) {
    struct Case {
        bool korean;
        const char* id;
        const char* text;
        double price;
        const char* currency;
    } cases[] = {{true, "cp_coin_1", "₩1,200", 1200, "KRW"}, {true, "cp_coin_6", "₩55,000", 55000, "KRW"},
                 {false, "cp_coin_1", "$0.99", 0.99, "USD"}, {false, "cp_coin_6", "$49.99", 49.99, "USD"},
                 {false, "iap_spped", "$2.99", 2.99, "USD"}, {true, "iap_long", "₩2,200", 2200, "KRW"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.korean ? " ko" : " en"));
        // The flag picks the currency while the text is parsed, so the catalogue is parsed again
        // for each case. Won prices show no decimals and dollar prices two, as in "₩1,200" and
        // "$0.99".
        auto entries = SandboxStore::ParseCatalogue(Velqua::Test::ReadCatalogue(), c.korean);
        EXPECT_EQ(entries.size(), 8u) << "every product of the game is in the catalogue";
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const CatalogueEntry& e) { return e.id == c.id; });
        ASSERT_NE(it, entries.end());
        EXPECT_EQ(it->priceString, c.text);
        EXPECT_DOUBLE_EQ(it->price, c.price);
        EXPECT_EQ(it->currency, c.currency);
    }
}

TEST(StoreCatalogue, AProductWithoutAPriceInTheCurrencyIsNotOfferedAndBadTextGivesNothing) {
    // Product a has a price in won alone and the third product has no id, so b is what remains;
    // its price 1 is shown with the currency's two decimals as "$1.00".
    std::string text = R"({"currencies":{"USD":{"symbol":"$","decimals":2}},
        "products":[{"id":"a","prices":{"KRW":100}},{"id":"b","prices":{"USD":1}},{"prices":{"USD":1}}]})";
    auto entries = SandboxStore::ParseCatalogue(text, false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "b");
    EXPECT_EQ(entries[0].priceString, "$1.00");
    EXPECT_TRUE(SandboxStore::ParseCatalogue("{not json", false).empty());
}

TEST(StoreCatalogue, ACurrencyOrPriceOfTheWrongKindIsWarnedAboutAndTheRestStillReads) {
    // A currency with a bad member stays in use: without a usable symbol the price starts with
    // "USD ", and without usable decimals it shows none, so 3 reads "$3". A whole number written
    // as 2.0 is accepted. A bad price, by contrast, takes its product off the offer.
    struct Case {
        const char* name;
        const char* currency;  // the USD entry of "currencies"
        const char* price;     // the USD price of product "a"
        const char* shown;     // its price text, or "" when it is not offered
        bool warns;
    } cases[] = {
        {"symbol a number", R"({"symbol":0,"decimals":2})", "1", "USD 1.00", true},
        {"symbol an object", R"({"symbol":{},"decimals":2})", "1", "USD 1.00", true},
        {"decimals a text", R"({"symbol":"$","decimals":"2"})", "3", "$3", true},
        {"decimals huge", R"({"symbol":"$","decimals":1e300})", "3", "$3", true},
        {"decimals as 2.0", R"({"symbol":"$","decimals":2.0})", "3", "$3.00", false},
        {"price negative", R"({"symbol":"$","decimals":2})", "-1", "", true},
        {"price past any cent count", R"({"symbol":"$","decimals":2})", "1e300", "", true},
        {"price large but real", R"({"symbol":"$","decimals":0})", "1000000", "$1,000,000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = std::string(R"({"currencies":{"USD":)") + c.currency +
                           R"(},"products":[{"id":"a","prices":{"USD":)" + c.price +
                           R"(}},{"id":"b","prices":{"USD":2}}]})";
        LogCapture log(LogLevel::Warning);
        std::vector<CatalogueEntry> entries;
        ASSERT_NO_THROW(entries = SandboxStore::ParseCatalogue(text, false));
        if (*c.shown) {
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].priceString, c.shown);
        } else {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_TRUE(log.Contains("price of a is out of range"));
        }
        EXPECT_EQ(entries.back().id, "b") << "the other product is still offered";
        // Both products use the currency, yet a bad member of it may be warned about just once.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u);
    }
}

TEST_F(SandboxStores, ADeliveredReceiptIsSignedWithTheBuildsKeyAndAnAlteredOneIsNot) {
    auto s = Scripted();
    auto l = Start(s);
    Product p = s->MakeDelivery("cp_coin_1");
    // The payload and the order data are each stored as text, so every layer is parsed on its own.
    // The data is then kept as the string it came in, since that is what the signature covers.
    json receipt = json::parse(p.receipt);
    EXPECT_EQ(receipt["Store"], "GooglePlay");
    EXPECT_EQ(receipt["TransactionID"], p.transactionID);
    json payload = json::parse(receipt["Payload"].get<std::string>());
    std::string data = payload["json"], signature = payload["signature"];
    EXPECT_EQ(json::parse(data)["productId"], "cp_coin_1");
    EXPECT_TRUE(ReceiptSignature::Verify(data, signature));
    std::string altered = data;
    // Both ids have nine characters, so the altered text keeps its length and differs in one
    // digit, which is enough to break the signature.
    altered.replace(altered.find("cp_coin_1"), 9, "cp_coin_6");
    EXPECT_FALSE(ReceiptSignature::Verify(altered, signature));
    // The first text is well-formed base64 but no signature of the data, the second is not base64
    // at all; both must answer false.
    EXPECT_FALSE(ReceiptSignature::Verify(data, "AAAA"));
    EXPECT_FALSE(ReceiptSignature::Verify(data, "not base64!"));
    EXPECT_NE(s->MakeDelivery("cp_coin_1").transactionID, p.transactionID) << "every purchase has its own id";
}

TEST_F(SandboxStores, APurchaseLeftPendingIsDeliveredAgainByTheNextStoreUntilItIsFinished) {
    auto first = Scripted();
    auto l1 = Start(first);
    ASSERT_TRUE(l1->controller);
    l1->controller->InitiatePurchase("cp_coin_1");
    first->Advance(2);
    ASSERT_EQ(l1->delivered.size(), 1u);
    EXPECT_EQ(first->unfinished().size(), 1u);

    // The game did not finish it: a new process's store delivers it again.
    auto second = Scripted();
    // This listener also answers Pending by default, so the purchase stays with the store and the
    // third one gets it once more.
    auto l2 = Start(second);
    ASSERT_EQ(l2->delivered.size(), 1u);
    // The repeated delivery carries the same transaction id and receipt, which lets a game tell it
    // from a second purchase.
    EXPECT_EQ(l2->delivered[0].transactionID, l1->delivered[0].transactionID);
    EXPECT_EQ(l2->delivered[0].receipt, l1->delivered[0].receipt);

    // Finished this time: nothing more to deliver.
    auto third = Scripted();
    auto l3 = std::make_shared<RecordingListener>();
    l3->answer = PurchaseProcessingResult::Complete;
    third->Initialize(Products(), l3);
    third->Advance(1);
    EXPECT_EQ(l3->delivered.size(), 1u);
    // This store is never initialised, so what it lists can come from the folder alone: the finish
    // has been written there.
    EXPECT_TRUE(Scripted()->unfinished().empty());
    auto fourth = Scripted();
    EXPECT_TRUE(Start(fourth)->delivered.empty());
}

TEST_F(SandboxStores, AnApprovedPurchaseIsPaidBeforeItIsAnsweredSoQuittingInBetweenKeepsIt) {
    auto first = Scripted();
    auto l1 = Start(first);
    l1->controller->InitiatePurchase("cp_coin_1");
    // The clock has not moved since the purchase was started, so the payment is stored ahead of
    // the answer, and dropping the answer does not lose it.
    EXPECT_EQ(first->unfinished().size(), 1u) << "paid at once";
    first->DropPending();  // the game quits before the store answers
    EXPECT_TRUE(l1->delivered.empty());
    auto l2 = Start(Scripted());
    EXPECT_EQ(l2->delivered.size(), 1u);
}

TEST_F(SandboxStores, EachScriptedOutcomeEndsThePurchaseItsOwnWay) {
    using O = ScriptedStore::Outcome;
    struct Case {
        O outcome;
        const char* event;
    } cases[] = {{O::Approve, "delivered cp_coin_1"},
                 {O::Cancel, "failed cp_coin_1 UserCancelled"},
                 {O::Fail, "failed cp_coin_1 PaymentDeclined"},
                 {O::Pending, "failed cp_coin_1 ExistingPurchasePending"},
                 {O::Duplicate, "failed cp_coin_1 DuplicateTransaction"},
                 {O::Unavailable, "failed cp_coin_1 ProductUnavailable"}};
    double t = 1;
    auto s = Scripted();
    auto l = Start(s, t);
    l->answer = PurchaseProcessingResult::Complete;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        l->events.clear();
        s->SetNext(c.outcome);
        l->controller->InitiatePurchase("cp_coin_1");
        // With A for ANSWER_SECONDS, the first purchase starts at 1; the clock goes to 1 + A/2,
        // too early for an answer, then to 1 + 3A/2, past it. The next case goes on from there, as
        // t is never set back.
        s->Advance(t += ScriptedStore::ANSWER_SECONDS / 2);
        EXPECT_TRUE(l->events.empty()) << "the answer takes its time";
        s->Advance(t += ScriptedStore::ANSWER_SECONDS);
        EXPECT_EQ(l->events, std::vector<std::string>{c.event});
        EXPECT_TRUE(s->unfinished().empty());
    }
}

TEST_F(SandboxStores, EachScriptedInitialisationFailureIsReportedOnceAndAProductTheStoreLacksIsUnavailable) {
    using R = InitializationFailureReason;
    for (R r : {R::PurchasingUnavailable, R::NoProductsAvailable, R::AppNotKnown, R::Other}) {
        auto s = Scripted();
        // The failure holds for one initialisation: the same store, started again at 2 because its
        // clock already stands at 1, succeeds.
        s->SetNextInitializeFailure(r);
        EXPECT_EQ(Start(s)->events, std::vector<std::string>{std::string("init failed ") + ToString(r)});
        EXPECT_EQ(Start(s, 2)->events, std::vector<std::string>{"initialized"}) << "the next one succeeds";
    }
    auto s = Scripted();
    auto l = std::make_shared<RecordingListener>();
    // The store does not offer cf_revive, but the controller still knows the product and marks it
    // unavailable, so buying it ends in a failure event.
    s->Initialize({{"cf_revive", ProductType::Consumable, {}}, {"cp_coin_1", ProductType::Consumable, {}}},
                  l);
    s->Advance(1);
    EXPECT_FALSE(l->controller->WithID("cf_revive")->availableToPurchase);
    l->controller->InitiatePurchase("cf_revive");
    s->Advance(2);
    EXPECT_EQ(l->events.back(), "failed cf_revive ProductUnavailable");
}

TEST_F(SandboxStores, TheDesktopSheetBuysOrCancelsAndABoughtPurchaseComesBackUntilFinished) {
    auto desk = Desktop();
    auto l = std::make_shared<RecordingListener>();
    // The desktop store answers within Initialize, with no clock to advance, so the controller is
    // there at once.
    desk->Initialize(Products(), l);
    ASSERT_TRUE(l->controller);
    l->controller->InitiatePurchase("cp_coin_1");
    // A frame is run after each purchase and each press, so that the sheet has opened or closed
    // before the test looks for it.
    RunFrames(1);
    ASSERT_NE(FindActive(DesktopStore::SHEET_NAME), nullptr);
    EXPECT_EQ(FindActive("price")->GetComponent<Text>()->text(), "$0.99");
    EXPECT_EQ(FindActive("productName")->GetComponent<Text>()->text(), "Handful of NyangCoins");
    FindActive("buttonCancel")->GetComponent<Button>()->Press();
    RunFrames(1);
    EXPECT_EQ(FindActive(DesktopStore::SHEET_NAME), nullptr);
    EXPECT_EQ(l->events.back(), "failed cp_coin_1 UserCancelled");

    l->controller->InitiatePurchase("cp_coin_1");
    RunFrames(1);
    // The listener still answers Pending, so the bought purchase stays in the folder for the next
    // desktop store. The cancelled one left nothing behind, hence the single delivery both here
    // and there.
    FindActive("buttonBuy")->GetComponent<Button>()->Press();
    RunFrames(1);
    ASSERT_EQ(l->delivered.size(), 1u);

    auto again = Desktop();
    auto l2 = std::make_shared<RecordingListener>();
    l2->answer = PurchaseProcessingResult::Complete;
    again->Initialize(Products(), l2);
    ASSERT_EQ(l2->delivered.size(), 1u) << "left pending, so delivered again at the next start";
    EXPECT_EQ(l2->delivered[0].transactionID, l->delivered[0].transactionID);
    EXPECT_TRUE(again->unfinished().empty());
}
