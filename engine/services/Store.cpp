#include "engine/services/Store.h"

#include "engine/services/ScriptedStore.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<Store>& Slot() {
    static std::shared_ptr<Store> s = std::make_shared<ScriptedStore>();
    return s;
}
}  // namespace

Store& Store::Current() {
    return *Slot();
}

void Store::SetCurrent(std::shared_ptr<Store> store) {
    Slot() = store ? std::move(store) : std::make_shared<ScriptedStore>();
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
