/*
 * Holds the process's store and names the failure reasons. The slot is filled on first use and
 * refilled when the host passes null, so Current always has a store to return.
 */
#include "engine/services/Store.h"

#include "engine/services/ScriptedStore.h"

namespace Velqua::Engine {

namespace {
// Without a store of the host's, purchases are answered at once and approved.
std::shared_ptr<Store> MakeDefault() {
    auto store = std::make_shared<ScriptedStore>();
    // Nothing advances this store's clock, so queued events would never be raised.
    store->SetImmediate(true);
    return store;
}
std::shared_ptr<Store>& Slot() {
    static std::shared_ptr<Store> s = MakeDefault();
    return s;
}
}  // namespace

Store& Store::Current() {
    return *Slot();
}

void Store::SetCurrent(std::shared_ptr<Store> store) {
    // Replacing the store may destroy the old one, so a reference from Current must not be kept
    // across this call.
    Slot() = store ? std::move(store) : MakeDefault();
}

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
        case InitializationFailureReason::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new reason is not handled.
    return "Other";
}

const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace Velqua::Engine
