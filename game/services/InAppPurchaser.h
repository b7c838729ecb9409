// The game's one gateway to the platform store. It initialises the store with the fixed
// list of products, starts purchases for the shop screens under the purchase cover, turns
// every store failure into a one-button message, and hands each delivered purchase to the
// caller's completion callback. It keeps the "shop_errMarket" marker that tells the next
// start whether a purchase was left half-way. Store events may arrive on any thread; they
// are run on the main thread. What a product gives is the callers' business
// (PurchaseGrant); the purchaser only records each delivered order as owed before the store
// is told the purchase is finished, so a kill in between never loses it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Store.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

// A product the game registers with the store.
struct ProductID {
    std::string id;
    Engine::ProductType productType = Engine::ProductType::Consumable;
};

// The store receipt of a delivered purchase, and the purchase data inside its payload.
struct PurchaseResult {
    std::string Store;
    std::string TransactionID;
    std::string Payload;
};
struct PurchasePayloadJson {
    std::string orderId;
    std::string packageName;
    std::string productId;
    int purchaseTime = 0;
    int purchaseState = 0;
    std::string purchaseToken;
};

// A receipt taken apart: the receipt, the payload's "json" text and its "signature".
struct DecodedReceipt {
    PurchaseResult result;
    std::string json;
    std::string signature;
    PurchasePayloadJson payload;
};

class InAppPurchaser : public SceneSingleton<InAppPurchaser> {
public:
    using CompletePurchase = std::function<void(const std::string& productId)>;

    static constexpr const char* CP_COIN_1 = "cp_coin_1";
    static constexpr const char* CP_COIN_2 = "cp_coin_2";
    static constexpr const char* CP_COIN_3 = "cp_coin_3";
    static constexpr const char* CP_COIN_4 = "cp_coin_4";
    static constexpr const char* CP_COIN_5 = "cp_coin_5";
    static constexpr const char* CP_COIN_6 = "cp_coin_6";
    static constexpr const char* IAP_LONG = "iap_long";
    static constexpr const char* IAP_SPPED = "iap_spped";
    // Not registered with the store.
    static constexpr const char* PRODUCT_REVIVE = "cf_revive";
    static constexpr const char* PRODUCT_RARE_PLUS = "cf_rare_plus";

    // What "shop_errMarket" holds while no purchase is under way, and while one is.
    static constexpr int MARKER_NONE = -999;
    static constexpr int MARKER_PURCHASING = 1;

    // When true, a delivered purchase waits for the game server's verification.
    static inline bool SEND_RECEIPT_TO_GAME_SERVER = false;

    // Set on a successful initialisation, dropped by Clear.
    static inline std::shared_ptr<Engine::StoreController> storeController;
    static inline std::shared_ptr<Engine::StoreExtensions> extensionProvider;

    void VelqAwake() override;
    void Term() override;

    const std::vector<ProductID>& productIDList() const { return _listProductID; }

    // Ignored, callbacks included, while an earlier initialisation's callback is pending.
    void Initialize(std::function<void()> onInitialize_, CompletePurchase onCompletePurchase_,
                    bool bShowLoading_);
    static bool IsInitialized() { return storeController && extensionProvider; }
    void Purchase(const std::string& productId_, CompletePurchase onCompletePurchase_);

    std::string GetPriceString(const std::string& strProductID_) const;
    double GetPrice(const std::string& strProductID_) const;
    std::string GetCurrencyString(const std::string& strProductID_) const;
    std::optional<Engine::Product> GetProduct(const std::string& strProductID_) const;
    std::optional<ProductID> GetProductID(const std::string& strProductID_) const;

    static void Clear();

    void ShowErrorPopup(const std::string& strMessage_);
    void HideNetworkLoading();
    void OnFailConfirmPendingPurchase();

    // The end point of the game server's verification; the sending steps are empty.
    void OnSendPurchaseDataToGameServer(const std::string& strProductID_);
    void SendPurchaseDataToGameServer(const std::string& strProductID_, const std::string& strSignature_,
                                      const std::string& strPurchaseData_) {}
    void SetDataAtPurchase(const std::string& strProductID_) {}
    void OnCompletePurchase() {}

    // The store listener's events, on the main thread.
    void OnInitialized(std::shared_ptr<Engine::StoreController> controller_,
                       std::shared_ptr<Engine::StoreExtensions> extensions_);
    void OnInitializeFailed(Engine::InitializationFailureReason error_);
    Engine::PurchaseProcessingResult ProcessPurchase(const Engine::Product& product_);
    void OnPurchaseFailed(const Engine::Product& product_, Engine::PurchaseFailureReason reason_);

    // Takes a receipt apart and checks its signature with the build's store key; none (with
    // the reason) when it does not decode or the signature does not match.
    static std::optional<DecodedReceipt> DecodeReceipt(const std::string& receipt_, std::string& reason_);

    bool isInitializePending() const { return static_cast<bool>(_onInitialize); }
    bool wasInitialized() const { return _bInitialized; }

private:
    void DefaultProducts();
    class Listener;

    std::vector<ProductID> _listProductID;
    std::function<void()> _onInitialize;
    // The store package's default reason until a failure is reported.
    Engine::InitializationFailureReason _initializeFailReason =
        Engine::InitializationFailureReason::PurchasingUnavailable;
    bool _bInitialized = false;
    std::vector<Engine::ProductDefinition> builder;
    CompletePurchase _onCompletePurchase;
    std::shared_ptr<Listener> _listener;
};

}  // namespace Velqua
