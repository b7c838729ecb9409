// The platform store as the game sees it: initialise with a list of products and a
// listener, read the products (availability, localized price, receipt), start a purchase,
// and finish a delivered one. A delivered purchase stays unfinished until the listener
// answers Complete (or confirms it later); unfinished purchases are delivered again at the
// next initialisation, as a real store does. Listener events may arrive on any thread.
// Two implementations: a desktop purchase sheet where the player confirms or cancels a
// test purchase, and a scripted store for tests and the driver that plays every outcome.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velqua::Engine {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown, Other };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

enum class PurchaseProcessingResult { Complete, Pending };

// "PurchasingUnavailable", "UserCancelled"… as the store package names them.
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

// A product as the game registers it: its id, its type and its id in each store.
struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeIds;  // store name ("GooglePlay") → id there
};

// A product as the store knows it. The receipt is set on a delivered purchase.
struct Product {
    std::string definitionId;
    ProductType type = ProductType::Consumable;
    bool availableToPurchase = false;
    std::string title;
    std::string localizedPriceString;
    double localizedPrice = 0;
    std::string isoCurrencyCode;
    std::string transactionID;
    std::string receipt;
    bool hasReceipt() const { return !receipt.empty(); }
};

// What an initialised store offers; the listener gets it on success.
class StoreController {
public:
    virtual ~StoreController() = default;
    // A copy of every product, in registration order.
    virtual std::vector<Product> all() const = 0;
    virtual std::optional<Product> WithID(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Finishes a delivered purchase that was answered Pending.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// Store-specific extras; none are used on these stores.
class StoreExtensions {
public:
    virtual ~StoreExtensions() = default;
};

// Any thread may call these.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<StoreExtensions> extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    // A delivered purchase. `reply` is called once, from any thread, with Complete to
    // finish the purchase or Pending to keep it for later.
    virtual void ProcessPurchase(const Product& product,
                                 std::function<void(PurchaseProcessingResult)> reply) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual void Initialize(std::vector<ProductDefinition> products,
                            std::shared_ptr<StoreListener> listener) = 0;

    static Store& Current();
    static void SetCurrent(std::shared_ptr<Store> store);
};

}  // namespace Velqua::Engine
