// What each store product gives, and the grant of it exactly once. Coin packs give the
// coins of their Shop_Iap row; "iap_long" and "iap_spped" set the permanent flags. A grant
// applies the goods to the open player record, notes in the purchase ledger the hash of
// the record bytes that hold them, writes the record file and then marks the order
// granted; at start-up, right after the record is opened, owed orders are granted and an
// order caught half-way is settled by comparing the record file with that hash. The shop,
// the lobby's start-up handler and the left-over purchase notice all grant through here.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Velqua {

class CommonData;

class PurchaseGrant {
public:
    struct Goods {
        int coins = 0;
        bool iapLong = false;
        bool iapSpeed = false;
    };
    // The goods of a store product; none for an id that gives nothing known.
    static std::optional<Goods> GoodsOf(const std::string& productId);

    // Grants one order now if it is not granted yet; true when its goods were applied.
    static bool Grant(const std::string& orderId);
    // Grants the oldest owed order of that product; true when one was granted.
    static bool GrantOwed(const std::string& productId);
    // The oldest owed order of that product, for goods that arrive later (flying coins).
    static std::optional<std::string> OwedOrder(const std::string& productId);
    // Right after the record is opened: settles orders a kill left half-way, grants owed ones.
    static void SettleAtStartup();

    // Steps of a grant, for tests that stop the game between them as a kill would.
    enum class E_Step { APPLIED, LEDGER_APPLYING, RECORD_WRITTEN };
    // Called after each step; returning false stops the grant there (nothing more is done).
    static inline std::function<bool(E_Step)> stepHook;
};

}  // namespace Velqua
