// Paid goods are given exactly once, whatever moment a kill cuts in: the order noted as
// owed, the goods in memory, the ledger noting the record about to be written, the record
// written, the order marked granted. A kill is a grant stopped at that step followed by a
// start that opens the record from its file again, without saving.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/crypto/ReceiptSignature.h"
#include "game/garden/SequenceNotice.h"
#include "game/save/RecordFile.h"
#include "game/services/PurchaseGrant.h"
#include "game/startup/Container.h"
#include "game/ui/LocalText.h"
#include "tests/support/StoreFixture.h"

namespace Velqua::Test {
namespace {

using nlohmann::json;
using Step = PurchaseGrant::E_Step;
using State = PurchaseLedger::E_State;

// A delivery of the order as the store would make it.
Engine::Product Delivery(const std::string& orderId, const std::string& productId) {
    // The receipt nests JSON as text: the order data inside the payload, the payload inside the
    // receipt. The signature covers the exact text of data.dump(), so the "json" member must hold
    // that same text; data is unchanged between the two dumps.
    json data = {{"orderId", orderId},     {"packageName", "com.velqua.garden"},
                 {"productId", productId}, {"purchaseTime", 1000},
                 {"purchaseState", 0},     {"purchaseToken", "t"}};
    json payload = {{"json", data.dump()}, {"signature", Engine::ReceiptSignature::Sign(data.dump())}};
    Engine::Product p;
    p.definitionId = productId;
    p.transactionID = "tx-" + orderId;
    p.receipt =
        json{{"Store", "GooglePlay"}, {"TransactionID", p.transactionID}, {"Payload", payload.dump()}}.dump();
    return p;
}

// Stops a grant at a chosen step and starts again from the saved record. A test notes an order
// with AddOwed, calls StopAt and Grant, then Restart, and compares the coins or flags in record
// with the order's state in the ledger.
class GrantOnce : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        LoadTables();
        record->Save();  // the player's record is on disk, with no coins
    }
    // The hook and the file writer are static and would outlive the test, so both are put back;
    // otherwise the next test could meet a stopped grant or a failing disk.
    void TearDown() override {
        PurchaseGrant::stepHook = nullptr;
        RecordFile::SetFileWriter({});
        StoreFixture::TearDown();
    }
    // The process dies and starts again: the record comes from its file.
    void Restart() {
        // The hook goes first, or SettleAtStartup could be stopped at the same step as the grant
        // before it.
        PurchaseGrant::stepHook = nullptr;
        UserData::NewInstance();
        UserData::Instance().Initialize();
        // NewInstance has replaced the user data, so record is fetched again; the old pointer
        // would not show what was loaded. Settling comes last since it works on the loaded record.
        record = UserData::Instance().commonData();
        PurchaseGrant::SettleAtStartup();
    }
    void StopAt(Step step) {
        // The hook answers false at the chosen step alone, which ends the grant there after the
        // earlier steps have run.
        PurchaseGrant::stepHook = [step](Step s) { return s != step; };
    }
    State StateOf(const std::string& order) {
        const PurchaseLedger::Entry* e = PurchaseLedger::Instance().Find(order);
        EXPECT_NE(e, nullptr);
        return e ? e->state : State::OWED;
    }
    // The store delivers the order again at a start; the game must finish it without goods.
    void Redeliver(const std::string& order, const std::string& product) {
        InAppPurchaser* p = InitializedPurchaser();
        int handed = 0;
        p->Initialize(
            nullptr,
            [&](const std::string& id) {
                // The handler really grants what it is given, so an order handed over twice would
                // show in the coins as well as in this count.
                ++handed;
                PurchaseGrant::GrantOwed(id);
            },
            false);
        EXPECT_EQ(p->ProcessPurchase(Delivery(order, product)), Engine::PurchaseProcessingResult::Complete);
        EXPECT_EQ(handed, 0);
    }
};

TEST_F(GrantOnce, AKillAtAnyStepOfACoinGrantEndsWithTheCoinsGivenOnce) {
    struct Case {
        const char* name;
        std::optional<Step> stop;  // none: the grant runs to its end
        bool grant = true;         // false: killed right after the order was noted
    } cases[] = {{"after the order was noted", std::nullopt, false},
                 {"with the coins in memory only", Step::APPLIED},
                 {"after the ledger noted the record write", Step::LEDGER_APPLYING},
                 {"after the record was written", Step::RECORD_WRITTEN},
                 {"after the order was marked granted", std::nullopt}};
    // Orders of earlier cases stay in the ledger, so each case needs its own order id. The coins
    // add up as well: the five cases begin at 0, 500, 1000, 1500 and 2000.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string order = "GPA.kill-" + std::to_string(++n);
        const int before = record->nyangCoin();
        ASSERT_TRUE(PurchaseLedger::Instance().AddOwed(order, "cp_coin_1"));
        if (c.grant) {
            if (c.stop) StopAt(*c.stop);
            PurchaseGrant::Grant(order);
        }
        // The stops need different answers from the start. After APPLIED the file still lacks the
        // coins, so they must be given; after RECORD_WRITTEN the file already has them, and giving
        // them again would end at before + 1000.
        Restart();
        EXPECT_EQ(record->nyangCoin(), before + 500);
        EXPECT_EQ(StateOf(order), State::GRANTED);
        Restart();
        EXPECT_EQ(record->nyangCoin(), before + 500) << "a second start gives nothing more";
        Redeliver(order, "cp_coin_1");
        EXPECT_EQ(record->nyangCoin(), before + 500) << "the store's second delivery gives nothing more";
        record->Save();
    }
}

TEST_F(GrantOnce, TheBoosterFlagsAreGrantedOnceAcrossAKillToo) {
    for (const char* product : {"iap_long", "iap_spped"}) {
        SCOPED_TRACE(product);
        std::string order = std::string("GPA.") + product;
        ASSERT_TRUE(PurchaseLedger::Instance().AddOwed(order, product));
        // At this stop the ledger says the record is about to be written while the file still has
        // no flag, so the start must see that the write never happened and grant again.
        StopAt(Step::LEDGER_APPLYING);
        PurchaseGrant::Grant(order);
        Restart();
        EXPECT_EQ(StateOf(order), State::GRANTED);
    }
    EXPECT_TRUE(record->isIapLong);
    EXPECT_TRUE(record->isIapSpeed);
    EXPECT_EQ(record->nyangCoin(), 0);
}

TEST_F(GrantOnce, GoodsThatCouldNotBeWrittenLeaveTheRecordSoALaterSaveCannotCarryThemTwice) {
    ASSERT_TRUE(PurchaseLedger::Instance().AddOwed("GPA.full", "cp_coin_2"));
    RecordFile::SetFileWriter([](const std::string&, std::span<const uint8_t>, std::string& error) {
        error = "Disk full";
        return false;
    });
    EXPECT_FALSE(PurchaseGrant::Grant("GPA.full"));
    EXPECT_EQ(record->nyangCoin(), 0) << "taken back";
    RecordFile::SetFileWriter({});
    // Had the 1500 coins stayed in memory, this save would write 1507 with the order still owed,
    // and the next start would make it 3007. With the coins taken back, the save writes 7 and the
    // start brings it to 1507.
    record->AddCoin(7);  // the player plays on and the game saves
    record->Save();
    Restart();
    EXPECT_EQ(record->nyangCoin(), 7 + 1500);
    EXPECT_EQ(StateOf("GPA.full"), State::GRANTED);
}

// A damaged ledger: members of the wrong kind read as missing, the sound entries stay.
TEST_F(GrantOnce, ALedgerEntryWithAMemberOfTheWrongKindIsSkippedOrReadAsMissing) {
    ASSERT_TRUE(PurchaseLedger::Instance().AddOwed("GPA.good", "cp_coin_1"));
    // An entry whose order id or state cannot be read is skipped, while an unreadable product or
    // hash becomes empty text and the entry stays. Of the five, GPA.good, GPA.product and GPA.hash
    // remain.
    json doc = {
        {"orders",
         {{{"orderId", "GPA.good"}, {"productId", "cp_coin_1"}, {"state", "owed"}},
          {{"orderId", 7}, {"productId", "cp_coin_2"}, {"state", "owed"}},
          {{"orderId", "GPA.state"}, {"productId", "cp_coin_2"}, {"state", {{"x", 1}}}},
          {{"orderId", "GPA.product"}, {"productId", json::array()}, {"state", "granted"}},
          {{"orderId", "GPA.hash"}, {"productId", "cp_coin_3"}, {"state", "applying"}, {"recordHash", 5}}}}};
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before Reload reads it.
    std::ofstream(PurchaseLedger::Path(), std::ios::binary | std::ios::trunc) << doc.dump();
    PurchaseLedger::Instance().Reload();
    // The capture opens after Reload, so the six warnings counted below come from the single
    // entries() call.
    Engine::LogCapture log(Engine::LogLevel::Warning);
    std::vector<PurchaseLedger::Entry> entries;
    ASSERT_NO_THROW(entries = PurchaseLedger::Instance().entries());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].orderId, "GPA.good");
    EXPECT_EQ(entries[0].productId, "cp_coin_1");
    EXPECT_EQ(entries[1].orderId, "GPA.product");
    EXPECT_EQ(entries[1].productId, "");
    EXPECT_EQ(entries[1].state, State::GRANTED);
    EXPECT_EQ(entries[2].orderId, "GPA.hash");
    EXPECT_EQ(entries[2].state, State::APPLYING);
    EXPECT_EQ(entries[2].recordHash, "");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 6u)
        << "four members of the wrong kind, two entries skipped";
    EXPECT_EQ(PurchaseLedger::Instance().FirstOwed("cp_coin_1"), "GPA.good");
}

TEST_F(GrantOnce, OnlyTheGameProductsGiveGoodsAndAnUnknownOneStaysOwed) {
    struct Case {
        const char* id;
        int coins;
        bool iapLong, iapSpeed;
    } cases[] = {{"cp_coin_1", 500, false, false},   {"cp_coin_2", 1500, false, false},
                 {"cp_coin_3", 2750, false, false},  {"cp_coin_4", 6000, false, false},
                 {"cp_coin_5", 20000, false, false}, {"cp_coin_6", 35000, false, false},
                 {"iap_long", 0, true, false},       {"iap_spped", 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto goods = PurchaseGrant::GoodsOf(c.id);
        ASSERT_TRUE(goods);
        EXPECT_EQ(goods->coins, c.coins);
        EXPECT_EQ(goods->iapLong, c.iapLong);
        EXPECT_EQ(goods->iapSpeed, c.iapSpeed);
    }
    // The revive product has no goods to give, so Grant refuses the order and leaves it owed
    // instead of marking a paid order as granted with nothing given.
    EXPECT_FALSE(PurchaseGrant::GoodsOf(InAppPurchaser::PRODUCT_REVIVE));
    ASSERT_TRUE(PurchaseLedger::Instance().AddOwed("GPA.x", "cf_revive"));
    EXPECT_FALSE(PurchaseGrant::Grant("GPA.x"));
    EXPECT_EQ(StateOf("GPA.x"), State::OWED);
}

TEST_F(GrantOnce, ADeliveryAtStartUpIsGrantedByTheLobbysHandlerAndTheLeftOverNoticeOnce) {
    // Paid, then the game died before the store answered.
    InAppPurchaser* p = InitializedPurchaser();
    p->Purchase(InAppPurchaser::CP_COIN_3, [](const std::string&) {});
    // The store keeps the payment but its answer is dropped, so the purchaser never hears the
    // outcome and its marker still reads as purchasing.
    store->DropPending();
    ASSERT_EQ(store->unfinished().size(), 1u);
    EXPECT_EQ(Marker(), InAppPurchaser::MARKER_PURCHASING);

    Restart();
    // The old purchaser is dropped and the new store made current before InitializeStore, so that
    // start-up works with the store that now holds the unfinished purchase.
    InAppPurchaser::Release();
    InAppPurchaser::Clear();
    store = MakeStore();
    Engine::Store::SetCurrent(store);
    Container::InitializeStore();  // start-up: the lobby's handler takes what the store owes
    Pump(0.5);
    EXPECT_EQ(record->nyangCoin(), 2750);
    EXPECT_TRUE(store->unfinished().empty());
    Restart();
    EXPECT_EQ(record->nyangCoin(), 2750);
}

TEST_F(GrantOnce, TheLeftOverNoticeGivesWhatTheStoreStillOwesOnceAndSaysSo) {
    InAppPurchaser* p = InitializedPurchaser();
    p->Purchase(InAppPurchaser::IAP_SPPED, [](const std::string&) {});
    p->Purchase(InAppPurchaser::CP_COIN_1, [](const std::string&) {});
    store->DropPending();  // both paid; the game is gone before the store answers
    Restart();
    InAppPurchaser::Release();
    store = MakeStore();
    Engine::Store::SetCurrent(store);
    SequenceNotice::NewInstance();
    // Two purchases are owed yet the queue holds one notice, which gives the goods of both; that
    // is why started ends at 1 and not 2.
    ASSERT_EQ(SequenceNotice::Instance().queue().size(), 1u);
    int started = 0;
    SequenceNotice::Instance().SetOnComplete([&] { ++started; });
    SequenceNotice::Instance().ShowBySequence();
    EXPECT_TRUE(CoverUp());
    Pump(0.5);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(record->isIapSpeed);
    EXPECT_EQ(record->nyangCoin(), 500);
    EXPECT_EQ(DialogText(), LocalText::Get("120007"));
    EXPECT_TRUE(store->unfinished().empty());
    CloseDialog();
    EXPECT_FALSE(CoverUp());
    Restart();
    EXPECT_EQ(record->nyangCoin(), 500);
}

}  // namespace
}  // namespace Velqua::Test
