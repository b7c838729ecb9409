// What the two sandbox stores share. Prices and titles come from the catalogue in the
// packaged data (won for a Korean device, US dollars otherwise). A purchase the player
// pays for gets a receipt signed with the build's store key and is kept in a file of
// unfinished purchases in the data folder until the game finishes it, so a purchase the
// game did not finish is delivered again at the next initialisation.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Store.h"

namespace Velqua::Engine {

// One product's entry in the catalogue.
struct CatalogueEntry {
    std::string id;
    std::string title;
    std::string priceString;
    double price = 0;
    std::string currency;
};

class SandboxStore : public Store, public std::enable_shared_from_this<SandboxStore> {
public:
    static constexpr const char* STORE_NAME = "GooglePlay";
    static constexpr const char* PACKAGE_NAME = "com.velqua.garden";
    static constexpr const char* UNFINISHED_FILE = "Store/unfinished.json";
    static constexpr const char* CATALOGUE_FILE = "Store/catalogue.json";

    // Reads the catalogue text for a Korean or another device; entries in their order.
    // Logs and returns what it could read.
    static std::vector<CatalogueEntry> ParseCatalogue(const std::string& text, bool korean);
    // The catalogue of the packaged data, in the device's language.
    static std::vector<CatalogueEntry> LoadPackagedCatalogue();

    // Tests may give a catalogue of their own; empty means the packaged one.
    void SetCatalogue(std::vector<CatalogueEntry> catalogue) { _catalogue = std::move(catalogue); }
    // Where the unfinished purchases are kept; default: the persistent data folder.
    void SetDataFolder(std::string folder) { _dataFolder = std::move(folder); }

    void Initialize(std::vector<ProductDefinition> products,
                    std::shared_ptr<StoreListener> listener) override;

    // Purchases paid for and not finished by the game, as kept on disk.
    std::vector<Product> unfinished() const;
    // Receipt of a purchase of that product paid now (for tests of the receipt reader).
    Product MakeDelivery(const std::string& productId) const;

    // ---- used by the store controller ----
    std::vector<Product> Products() const;
    void StartPurchase(const std::string& productId);
    void Confirm(const Product& product);

protected:
    // Runs an event of the current initialisation after delaySeconds; events of an earlier
    // initialisation are dropped.
    virtual void Post(double delaySeconds, std::function<void()> event) = 0;
    // The player's answer to a purchase of an available product: call Pay and Deliver, or Fail.
    virtual void AskPlayer(const Product& product) = 0;
    // The catalogue when none is given and the packaged one is missing.
    virtual std::vector<CatalogueEntry> FallbackCatalogue(const std::vector<ProductDefinition>&) {
        return {};
    }
    // Whether this initialisation fails, and why.
    virtual std::optional<InitializationFailureReason> InitializationFailure() { return std::nullopt; }

    // Takes the payment: the purchase is kept as unfinished from now on.
    Product Pay(const std::string& productId);
    // Hands the purchase to the game; a Complete answer finishes it.
    void Deliver(const Product& paid);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    uint64_t session() const { return _session.load(); }

private:
    std::string FilePath() const;
    void WriteUnfinished(const std::vector<Product>& list) const;
    std::vector<Product> ReadUnfinished() const;
    void Finish(const std::string& transactionId);
    Product Find(const std::string& productId) const;

    mutable std::mutex _mutex;
    std::vector<CatalogueEntry> _catalogue;
    std::vector<Product> _products;
    std::shared_ptr<StoreListener> _listener;
    std::string _dataFolder;
    std::atomic<uint64_t> _session = 0;
};

}  // namespace Velqua::Engine
