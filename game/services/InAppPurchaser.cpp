/*
 * Runs in-app purchases from store start-up to delivery, granting a product only on a receipt that
 * decodes, carries a matching signature and names that product. Initialize registers the product
 * list with a Listener, which moves the store's events to the main thread and back into this
 * class. Purchase starts a sale, and its outcome arrives later in ProcessPurchase or
 * OnPurchaseFailed. ProcessPurchase answers Complete when the store may finish the purchase and
 * Pending when it must keep it, so each early exit there decides whether the purchase is offered
 * again. The ledger of order ids stops one order being delivered twice by this path.
 */
#include "game/services/InAppPurchaser.h"

#include <nlohmann/json.hpp>

#include "engine/crypto/ReceiptSignature.h"
#include "game/garden/SequenceNotice.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/PurchaseLedger.h"
#include "game/shell/Debug.h"
#include "game/shell/MainThreadQueue.h"
#include "game/ui/CoverManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

using Engine::InitializationFailureReason;
using Engine::PurchaseFailureReason;
using Engine::PurchaseProcessingResult;
using nlohmann::json;

constexpr float COVER_ICON_DELAY = 0.5f;

void SetMarker(int value) {
    PlayerPrefsManager::SetInt(PlayerPrefsManager::PURCHASE_ERROR_MARKET, value);
}

void HideCover(CoverManager::E_Type type) {
    if (CoverManager* cover = CoverManager::InstanceIfExists()) cover->Hide(type);
}

// Reads a string member; false when it is missing or not a string.
bool ReadString(const json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Refuses a value outside 32 bits instead of cutting it down: 2147483647 is accepted, 2147483648
// gives false. A number written with a fraction, such as 1.0, is not an integer here and is
// refused too. On false, out keeps its old value.
bool ReadInt32(const json& j, const char* name, int& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Parsing runs with exceptions off, so broken text gives a discarded value rather than a throw.
// That, and valid JSON that is not an object, both come back as null, which is the one case
// callers test for.
json ParseObject(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_object() ? j : json();
}

}  // namespace

// Receives the store's events on whatever thread raises them and runs each on the main
// thread, on the purchaser that asked, if it is still there.
class InAppPurchaser::Listener final : public Engine::StoreListener {
public:
    explicit Listener(InAppPurchaser* owner) : _owner(owner) {}

    void OnInitialized(std::shared_ptr<Engine::StoreController> controller,
                       std::shared_ptr<Engine::StoreExtensions> extensions) override {
        OnMain([controller, extensions](InAppPurchaser& p) { p.OnInitialized(controller, extensions); });
    }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        OnMain([reason](InAppPurchaser& p) { p.OnInitializeFailed(reason); });
    }
    void ProcessPurchase(const Engine::Product& product,
                         std::function<void(PurchaseProcessingResult)> reply) override {
        // The task captures copies of the handle, product and reply, not this listener, so it can
        // still run after the event has returned or the listener is gone.
        Engine::Handle<InAppPurchaser> owner = _owner;
        MainThreadQueue::Instance()->AddThread([owner, product, reply] {
            InAppPurchaser* p = owner.Get();
            // Nobody to hand it to: the store keeps it for the next initialisation.
            PurchaseProcessingResult result =
                p ? p->ProcessPurchase(product) : PurchaseProcessingResult::Pending;
            if (reply) reply(result);
        });
    }
    void OnPurchaseFailed(const Engine::Product& product, PurchaseFailureReason reason) override {
        OnMain([product, reason](InAppPurchaser& p) { p.OnPurchaseFailed(product, reason); });
    }

private:
    // Unlike ProcessPurchase, these events need no answer, so they are simply dropped when the
    // purchaser no longer exists.
    void OnMain(std::function<void(InAppPurchaser&)> action) {
        Engine::Handle<InAppPurchaser> owner = _owner;
        MainThreadQueue::Instance()->AddThread([owner, action] {
            if (InAppPurchaser* p = owner.Get()) action(*p);
        });
    }
    Engine::Handle<InAppPurchaser> _owner;
};

void InAppPurchaser::VelqAwake() {
    DefaultProducts();
}

void InAppPurchaser::Term() {
    _onInitialize = nullptr;
    _onCompletePurchase = nullptr;
    // The store's session answers this purchaser's listener only; the next purchaser
    // initialises the store again.
    Clear();
}

void InAppPurchaser::DefaultProducts() {
    // Emptied first so that a second call does not list each product twice.
    _listProductID.clear();
    for (const char* id :
         {CP_COIN_1, CP_COIN_2, CP_COIN_3, CP_COIN_4, CP_COIN_5, CP_COIN_6, IAP_LONG, IAP_SPPED})
        _listProductID.push_back(ProductID{id, Engine::ProductType::Consumable});
}

void InAppPurchaser::Initialize(std::function<void()> onInitialize_, CompletePurchase onCompletePurchase_,
                                bool bShowLoading_) {
    // A stored callback marks a start-up still under way. A call made meanwhile is ignored, and
    // neither of its callbacks is kept.
    if (_onInitialize) return;
    _onInitialize = std::move(onInitialize_);
    _onCompletePurchase = std::move(onCompletePurchase_);
    if (IsInitialized()) {
        // Moved out and cleared before the call, so the callback may itself call Initialize
        // without being stopped by the check above.
        auto done = std::move(_onInitialize);
        _onInitialize = nullptr;
        if (done) done();
        return;
    }
    if (bShowLoading_)
        CoverManager::Instance()->ShowDelay(CoverManager::E_Type::PURCHASE_INITIALIZE, true,
                                            COVER_ICON_DELAY);
    // The member list survives between calls, so a retry after a failure would otherwise append
    // the products again.
    builder.clear();
    for (const ProductID& p : _listProductID)
        builder.push_back(
            Engine::ProductDefinition{p.id, p.productType, {{"AppleAppStore", p.id}, {"GooglePlay", p.id}}});
    _listener = std::make_shared<Listener>(this);
    Engine::Store::Current().Initialize(builder, _listener);
}

void InAppPurchaser::Purchase(const std::string& productId_, CompletePurchase onCompletePurchase_) {
    // An exception from the store or the steps after it ends in the same popup as other errors,
    // and ShowErrorPopup also takes down the cover and resets the marker.
    try {
        if (IsInitialized()) {
            std::optional<Engine::Product> product = storeController->WithID(productId_);
            if (product && product->availableToPurchase) {
                // Replaced only once the product is known to be for sale; a refused request leaves
                // the earlier callback in place for purchases the store still delivers.
                _onCompletePurchase = std::move(onCompletePurchase_);
                storeController->InitiatePurchase(productId_);
                // The marker stays set until a receipt is accepted in ProcessPurchase or
                // ShowErrorPopup resets it.
                SetMarker(MARKER_PURCHASING);
                CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::IN_APP_PURCHASE, true);
            } else {
                ShowErrorPopup(LocalText::Get("120000"));
            }
        } else if (_bInitialized) {
            ShowErrorPopup(LocalText::Get("120001"));
        } else {
            // Replays the handler with the stored reason, so the player sees why the store did not
            // start.
            OnInitializeFailed(_initializeFailReason);
        }
    } catch (const std::exception& e) {
        Debug::LogException(e);
        ShowErrorPopup(LocalText::Get("120002"));
    }
}

// Searches the store's own products, so the result carries the store's price and receipt data.
// Without a controller, or with an unknown id, it is empty, and the three getters below turn that
// into an empty string or 0.0.
std::optional<Engine::Product> InAppPurchaser::GetProduct(const std::string& strProductID_) const {
    if (!storeController) return std::nullopt;
    for (Engine::Product& p : storeController->all())
        if (p.definitionId == strProductID_) return p;
    return std::nullopt;
}

std::string InAppPurchaser::GetPriceString(const std::string& strProductID_) const {
    std::optional<Engine::Product> p = GetProduct(strProductID_);
    return p ? p->localizedPriceString : std::string();
}

// A result of 0.0 also means that the product was not found, so it must not be read as a free
// product.
double InAppPurchaser::GetPrice(const std::string& strProductID_) const {
    std::optional<Engine::Product> p = GetProduct(strProductID_);
    return p ? p->localizedPrice : 0.0;
}

std::string InAppPurchaser::GetCurrencyString(const std::string& strProductID_) const {
    std::optional<Engine::Product> p = GetProduct(strProductID_);
    return p ? p->isoCurrencyCode : std::string();
}

// Looks in the list registered by this class, not in the store's, and gives nothing until the
// store is initialised.
std::optional<ProductID> InAppPurchaser::GetProductID(const std::string& strProductID_) const {
    if (!IsInitialized()) return std::nullopt;
    for (const ProductID& p : _listProductID)
        if (p.id == strProductID_) return p;
    return std::nullopt;
}

void InAppPurchaser::Clear() {
    storeController.reset();
    extensionProvider.reset();
}

void InAppPurchaser::ShowErrorPopup(const std::string& strMessage_) {
    HideCover(CoverManager::E_Type::IN_APP_PURCHASE);
    SetMarker(MARKER_NONE);
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>()) popup->OneButton(strMessage_);
}

// Ends start-up for success and failure alike. The callback is taken out first, so it runs once
// and may start another Initialize. It receives no result, so a caller that cares has to ask
// whether the store is initialised.
void InAppPurchaser::HideNetworkLoading() {
    HideCover(CoverManager::E_Type::PURCHASE_INITIALIZE);
    auto done = std::move(_onInitialize);
    _onInitialize = nullptr;
    if (done) done();
}

void InAppPurchaser::OnFailConfirmPendingPurchase() {
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>())
        popup->OneButtonWithStringtable("120006", [] { SequenceNotice::Instance().ShowBySequence(); });
}

// Here the callback is moved out and so serves one delivery, while ProcessPurchase copies it and
// leaves it in place for later purchases.
void InAppPurchaser::OnSendPurchaseDataToGameServer(const std::string& strProductID_) {
    auto done = std::move(_onCompletePurchase);
    _onCompletePurchase = nullptr;
    if (done) done(strProductID_);
}

void InAppPurchaser::OnInitialized(std::shared_ptr<Engine::StoreController> controller_,
                                   std::shared_ptr<Engine::StoreExtensions> extensions_) {
    _bInitialized = true;
    // The controller is in place before HideNetworkLoading runs the waiting callback, which may
    // therefore ask for products and prices straight away.
    storeController = std::move(controller_);
    extensionProvider = std::move(extensions_);
    HideNetworkLoading();
}

void InAppPurchaser::OnInitializeFailed(Engine::InitializationFailureReason error_) {
    // Kept for Purchase, which shows the same message again when the store has never started.
    _initializeFailReason = error_;
    switch (error_) {
        case InitializationFailureReason::PurchasingUnavailable:
            ShowErrorPopup(LocalText::Get("120009"));
            break;
        case InitializationFailureReason::NoProductsAvailable:
            ShowErrorPopup(LocalText::Get("120005"));
            break;
        case InitializationFailureReason::AppNotKnown:
            ShowErrorPopup(LocalText::Get("120003"));
            break;
        default:
            ShowErrorPopup(std::string("OnInitializeFailed InitializationFailureReason:") +
                           Engine::ToString(error_));
            break;
    }
    HideNetworkLoading();
}

// Unpacks three layers of JSON, each held as a string inside the one before: the receipt holds
// Payload, Payload holds json and signature, and json holds the order itself. The first missing or
// mistyped field ends the work with an empty result and a reason for the log.
std::optional<DecodedReceipt> InAppPurchaser::DecodeReceipt(const std::string& receipt_,
                                                            std::string& reason_) {
    DecodedReceipt out;
    json receipt = ParseObject(receipt_);
    if (receipt.is_null() || !ReadString(receipt, "Store", out.result.Store) ||
        !ReadString(receipt, "TransactionID", out.result.TransactionID) ||
        !ReadString(receipt, "Payload", out.result.Payload)) {
        reason_ = "the receipt is not a store receipt";
        return std::nullopt;
    }
    json payload = ParseObject(out.result.Payload);
    if (payload.is_null() || !ReadString(payload, "json", out.json) ||
        !ReadString(payload, "signature", out.signature)) {
        reason_ = "the payload has no purchase data and signature";
        return std::nullopt;
    }
    json data = ParseObject(out.json);
    PurchasePayloadJson& p = out.payload;
    if (data.is_null() || !ReadString(data, "orderId", p.orderId) ||
        !ReadString(data, "packageName", p.packageName) || !ReadString(data, "productId", p.productId) ||
        !ReadInt32(data, "purchaseTime", p.purchaseTime) ||
        !ReadInt32(data, "purchaseState", p.purchaseState) ||
        !ReadString(data, "purchaseToken", p.purchaseToken)) {
        reason_ = "the purchase data is incomplete";
        return std::nullopt;
    }
    // The order id is the ledger's key; if empty ids were let through, the second such purchase
    // would look already delivered.
    if (p.orderId.empty()) {
        reason_ = "the purchase data has no order id";
        return std::nullopt;
    }
    // Checked against the json string exactly as received. Writing the parsed object out again
    // could change spacing or field order, and the signature would no longer match.
    if (!Engine::ReceiptSignature::Verify(out.json, out.signature)) {
        reason_ = "the signature does not match the purchase data";
        return std::nullopt;
    }
    return out;
}

// Called by the listener for a store delivery and by OnPurchaseFailed for a purchase still held.
// Complete tells the caller that the purchase may be finished; Pending leaves it with the store.
Engine::PurchaseProcessingResult InAppPurchaser::ProcessPurchase(const Engine::Product& product_) {
    HideCover(CoverManager::E_Type::IN_APP_PURCHASE);
    const std::string& strProductID = product_.definitionId;
    if (strProductID.empty()) Debug::LogError("strProductID is null!!!");

    std::string reason;
    std::optional<DecodedReceipt> receipt = DecodeReceipt(product_.receipt, reason);
    // A matching signature proves the purchase data, not that it belongs to this product. A
    // receipt for CP_COIN_1 arriving with CP_COIN_6 is rejected here.
    if (receipt && receipt->payload.productId != strProductID) {
        reason = "the receipt is for [" + receipt->payload.productId + "]";
        receipt.reset();
    }
    if (!receipt) {
        // Never granted on a receipt we cannot read; the store keeps the purchase.
        Debug::LogError("InAppPurchaser: the purchase of [" + strProductID + "] stays unfinished: " + reason);
        return PurchaseProcessingResult::Pending;
    }
    SetMarker(MARKER_NONE);

    // On this path the answer is Pending and the ledger is not touched; the purchase remains open
    // at the store when this method returns.
    if (SEND_RECEIPT_TO_GAME_SERVER) {
        SetDataAtPurchase(strProductID);
        SendPurchaseDataToGameServer(strProductID, receipt->signature, receipt->json);
        return PurchaseProcessingResult::Pending;
    }
    PurchaseLedger& ledger = PurchaseLedger::Instance();
    const std::string& orderId = receipt->payload.orderId;
    if (ledger.Find(orderId)) {
        // Delivered before and noted: finishing it again gives nothing more.
        Debug::Log("InAppPurchaser: order " + orderId + " of [" + strProductID + "] was delivered before");
        return PurchaseProcessingResult::Complete;
    }
    // Tested before the order is noted. Noting it first would make the next delivery find it in
    // the ledger and finish it without any callback having run.
    if (!_onCompletePurchase) return PurchaseProcessingResult::Pending;
    // The note comes before the callback, so an order that cannot be recorded is not granted, and
    // a repeat of a recorded one stops at the lookup above.
    if (!ledger.AddOwed(orderId, strProductID)) {
        Debug::LogError("InAppPurchaser: order " + orderId + " not noted; the purchase stays unfinished");
        return PurchaseProcessingResult::Pending;
    }
    // The callback may replace itself (a new purchase from inside it).
    CompletePurchase callback = _onCompletePurchase;
    callback(strProductID);
    // DefaultProducts registers consumables only, so a delivered purchase from that list ends as
    // Complete.
    return product_.type == Engine::ProductType::NonConsumable ? PurchaseProcessingResult::Pending
                                                               : PurchaseProcessingResult::Complete;
}

void InAppPurchaser::OnPurchaseFailed(const Engine::Product& product_,
                                      Engine::PurchaseFailureReason reason_) {
    HideCover(CoverManager::E_Type::IN_APP_PURCHASE);
    switch (reason_) {
        case PurchaseFailureReason::ExistingPurchasePending: {
            // The store still holds a paid purchase of this product. It is handed over like a
            // delivery, and confirmed only once the game has it, so nothing paid is dropped.
            std::optional<Engine::Product> pending =
                storeController ? storeController->WithID(product_.definitionId) : std::nullopt;
            if (!pending || !pending->hasReceipt()) {
                if (storeController) storeController->ConfirmPendingPurchase(product_);
                break;
            }
            // No reply function exists on this route, so a Complete result has to be passed on by
            // confirming the purchase here. On Pending nothing is confirmed and the store goes on
            // holding it.
            if (ProcessPurchase(*pending) == PurchaseProcessingResult::Complete && storeController)
                storeController->ConfirmPendingPurchase(*pending);
            break;
        }
        case PurchaseFailureReason::DuplicateTransaction:
            ShowErrorPopup(LocalText::Get("120008"));
            break;
        default:
            ShowErrorPopup(LocalText::Get("120010"));
            break;
    }
}

}  // namespace Velqua
