/*
 * Carries a paid order from owed to granted in an order of steps that survives a kill at any
 * point. Grant changes the record in memory, puts the hash of the encoded record in the ledger,
 * writes those same bytes to the file and marks the order last. SettleAtStartup reads the ledger
 * again and compares the file's hash with the noted one to tell whether the goods reached the
 * disk. Where encoding or either of the first two writes fails, Undo takes the goods out of memory
 * again.
 */
#include "game/services/PurchaseGrant.h"

#include <string_view>

#include "engine/crypto/Sha256.h"
#include "engine/util/AtomicFile.h"
#include "game/save/CommonData.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/LocalDataManager.h"
#include "game/save/PurchaseLedger.h"
#include "game/save/RecordFile.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

using E_State = PurchaseLedger::E_State;

bool Continue(PurchaseGrant::E_Step step) {
    return !PurchaseGrant::stepHook || PurchaseGrant::stepHook(step);
}

std::string RecordPath() {
    return LocalDataManager::Instance().GetPath(RecordCodec<CommonData>::Name());
}

// Grant hashes the encoded bytes and SettleAtStartup hashes the file it reads; both must cover the
// same raw bytes, or a finished grant would be repeated.
std::string HashOf(std::span<const uint8_t> bytes) {
    return Engine::Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// What the record held before the goods, to take them back when they cannot be kept.
struct Before {
    int coins;
    bool iapLong, iapSpeed;
};

void Apply(const PurchaseGrant::Goods& goods, CommonData& data) {
    if (goods.coins > 0) data.AddCoin(goods.coins);
    if (goods.iapLong) data.isIapLong = true;
    if (goods.iapSpeed) data.isIapSpeed = true;
}

// Coins go back by the difference: 100 before and 150 now consumes 50. The flags return to their
// earlier values instead of being cleared, so one that was already owned stays set.
void Undo(const Before& before, CommonData& data) {
    if (data.nyangCoin() > before.coins) data.ConsumeCoin(data.nyangCoin() - before.coins);
    data.isIapLong = before.iapLong;
    data.isIapSpeed = before.iapSpeed;
}

}  // namespace

std::optional<PurchaseGrant::Goods> PurchaseGrant::GoodsOf(const std::string& productId) {
    Goods goods;
    // The two flag products are matched before the table is asked, so they can be granted even
    // when no TableManager exists.
    if (productId == "iap_long") {
        goods.iapLong = true;
        return goods;
    }
    if (productId == "iap_spped") {
        goods.iapSpeed = true;
        return goods;
    }
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_Shop_IapRow* row = tables ? tables->GetShop_IapRow(productId) : nullptr;
    // A row without a positive coin value counts as no goods, which leaves the order owed instead
    // of marking it granted for nothing.
    if (!row || row->coin_value <= 0) return std::nullopt;
    goods.coins = row->coin_value;
    return goods;
}

bool PurchaseGrant::Grant(const std::string& orderId) {
    PurchaseLedger& ledger = PurchaseLedger::Instance();
    const PurchaseLedger::Entry* entry = ledger.Find(orderId);
    // This check makes a repeated call harmless: a granted order changes nothing and returns
    // false.
    if (!entry || entry->state == E_State::GRANTED) return false;
    const std::string productId = entry->productId;
    std::optional<Goods> goods = GoodsOf(productId);
    CommonData* data = UserData::Instance().commonData();
    if (!goods || !data) {
        // Kept owed: the next start grants it once the tables and the record are there.
        Debug::LogError("PurchaseGrant: order " + orderId + " of [" + productId + "] not granted now (" +
                        (goods ? "no player record" : "no goods known for the product") + ")");
        return false;
    }
    Before before{data->nyangCoin(), data->isIapLong, data->isIapSpeed};
    Apply(*goods, *data);
    if (!Continue(E_Step::APPLIED)) return true;

    // Comes before Encode, so that whatever it changes in the record is part of the bytes that are
    // hashed and written.
    data->MarkLeaveTime();
    std::string reason;
    auto bytes = RecordBytes::Encode(*data, reason);
    // The hash has to be in the ledger before the file is written. Otherwise a kill just after the
    // write would leave an owed order whose goods are already on disk, and the next start would
    // give them twice. If encoding fails, the ledger is not touched.
    if (!bytes || !ledger.SetApplying(orderId, HashOf(*bytes))) {
        Debug::LogError("PurchaseGrant: order " + orderId + " stays owed (" +
                        (bytes ? "ledger not written" : reason) + ")");
        Undo(before, *data);
        return false;
    }
    if (!Continue(E_Step::LEDGER_APPLYING)) return true;

    std::string error;
    auto verify = [](std::span<const uint8_t> current, std::string& why) {
        return RecordBytes::Parse(current, why).has_value();
    };
    if (!RecordFile::Write(RecordPath(), *bytes, verify, error)) {
        // The goods leave the record again, so no later save can carry them unnoted; the
        // hash in the ledger then matches no file and the next start grants the order.
        Debug::LogError("PurchaseGrant: record not written (" + error + "); order " + orderId +
                        " is granted at the next start");
        Undo(before, *data);
        return false;
    }
    if (!Continue(E_Step::RECORD_WRITTEN)) return true;
    // A failed mark still returns true, because the goods are on disk. The order stays APPLYING
    // with a matching hash, which start-up turns into GRANTED without applying anything.
    if (!ledger.SetState(orderId, E_State::GRANTED))
        Debug::LogError("PurchaseGrant: order " + orderId +
                        " granted but not marked; the next start settles it");
    return true;
}

bool PurchaseGrant::GrantOwed(const std::string& productId) {
    std::optional<std::string> order = OwedOrder(productId);
    return order && Grant(*order);
}

std::optional<std::string> PurchaseGrant::OwedOrder(const std::string& productId) {
    return PurchaseLedger::Instance().FirstOwed(productId);
}

void PurchaseGrant::SettleAtStartup() {
    PurchaseLedger& ledger = PurchaseLedger::Instance();
    ledger.Reload();
    // Taken once, before the loop, because a Grant inside it rewrites the record file. It stays
    // empty when the file cannot be read, and then no APPLYING order counts as finished.
    std::string fileHash;
    {
        std::string bytes;
        if (Engine::AtomicFile::Read(RecordPath(), bytes, RecordFile::MAX_RECORD_BYTES))
            fileHash = Engine::Sha256Hex(bytes);
    }
    for (const PurchaseLedger::Entry& e : ledger.entries()) {
        if (e.state == E_State::APPLYING) {
            if (!fileHash.empty() && e.recordHash == fileHash) {
                // The record on disk holds the goods: only the mark was missing.
                ledger.SetState(e.orderId, E_State::GRANTED);
                continue;
            }
            Debug::LogWarning("PurchaseGrant: order " + e.orderId + " was cut short; granting it again");
            ledger.SetState(e.orderId, E_State::OWED);
        }
        // The state is looked up again by id, so an order just moved back to OWED is granted in
        // the same pass.
        if (ledger.Find(e.orderId)->state == E_State::OWED) Grant(e.orderId);
    }
}

}  // namespace Velqua
