/*
 * Shows one booster offer and carries out its purchase. The template's flag and index give an
 * offer id, from which the item row, name and price follow. A click leads to one of two paths: a
 * coin offer is checked against the tree and the player's coins, then confirmed, paid and passed
 * to the lobby; a store product is confirmed, bought through InAppPurchaser and passed to the
 * lobby from the thanks dialog. The dialog callbacks capture values, not the element, so they do
 * not depend on it still existing.
 */
#include "game/screens/BoosterElement.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Handle.h"
#include "engine/util/CompositeFormat.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/garden/Tree.h"
#include "game/save/UserData.h"
#include "game/screens/PopupBooster.h"
#include "game/services/InAppPurchaser.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

std::string Capitals(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Null when the lobby, its farm or the tree is absent, so callers need a single test.
Tree* GardenTree() {
    Lobby* lobby = Lobby::InstanceIfExists();
    Farm* farm = lobby ? lobby->farm() : nullptr;
    return farm ? farm->tree() : nullptr;
}

}  // namespace

// Flag and index must agree: (true, 1) and (false, 3) name offers, but (true, 3) and (false, 1)
// give an empty id, which ItemRow and OnClickPurchase turn away.
std::string BoosterElement::OfferId(bool isPurchase, int index) {
    if (isPurchase) {
        if (index == 1) return InAppPurchaser::PRODUCT_RARE_PLUS;
        if (index == 2) return InAppPurchaser::PRODUCT_REVIVE;
        return {};
    }
    if (index == 3) return "BoosterRare";
    if (index == 4) return "BoosterSpeed";
    if (index == 5) return "BoosterLife";
    return {};
}

const Table_ItemRow* BoosterElement::ItemRow() const {
    std::string id = offerId();
    if (id.empty()) return nullptr;
    const TableManager* tables = TableManager::InstanceIfExists();
    return tables ? tables->GetItemRow(_isPurchase ? Capitals(id) : id) : nullptr;
}

std::string BoosterElement::DisplayName() const {
    const Table_ItemRow* row = ItemRow();
    if (!row) return offerId();
    return row->name_ref ? row->name_ref->GetLocalString() : LocalText::Get(row->name);
}

void BoosterElement::OnCreate() {
    // The listener holds a handle and asks it for the element at each click, so a click that
    // arrives after the element is gone does nothing.
    Engine::Handle<BoosterElement> self(this);
    if (_buttonPurchase)
        _buttonPurchase->onClick.AddListener([self] {
            if (BoosterElement* e = self.Get()) e->OnClickPurchase();
        });
}

void BoosterElement::SetDisplay() {
    SetActive(_goCoin, !_isPurchase);
    SetActive(_goIAP, _isPurchase);
    if (!_isPurchase) {
        const Table_ItemRow* row = ItemRow();
        if (!row) Debug::LogError("BoosterElement: no item row for offer " + std::to_string(_index));
        // With no row the price is blanked, so a text left from the template does not pass for a
        // real price.
        if (_textPriceCoin)
            _textPriceCoin->SetText(row ? Engine::CompositeFormat("{0:n0}", {row->price}) : "");
        return;
    }
    if (_textPriceIAP) _textPriceIAP->SetText(InAppPurchaser::Instance()->GetPriceString(offerId()));
    // Only the rare-plus product has an owned state. Its mark and the buy button are switched
    // oppositely, and both are left alone when the template has no mark. Without an open record
    // the product counts as not owned.
    if (_goCompleted && offerId() == InAppPurchaser::PRODUCT_RARE_PLUS) {
        const CommonData* record = UserData::Instance().commonData();
        bool owned = record && record->infiniteRarePlus();
        _goCompleted->SetActive(owned);
        if (_buttonPurchase) _buttonPurchase->gameObject()->SetActive(!owned);
    }
}

void BoosterElement::OnClickPurchase() {
    SoundManager::PlayButtonSound();
    if (offerId().empty()) {
        Debug::LogError("BoosterElement: offer " + std::to_string(_index) + " names nothing");
        return;
    }
    if (_isPurchase)
        PurchaseProduct();
    else
        PurchaseCoin();
}

void BoosterElement::PurchaseCoin() {
    const std::string key = offerId();
    // The tree is looked up before any coins are touched, so a missing tree costs the player
    // nothing.
    Tree* tree = GardenTree();
    if (!tree) {
        Debug::LogError("BoosterElement: no coin tree for " + key + "; nothing is bought");
        return;
    }
    // These two boosters need something on the tree to act on. The tree is asked before the price
    // is compared, so a player who is also short of coins gets this refusal, not the coin one.
    const char* refusal = nullptr;
    if (key == "BoosterLife" && !tree->IsValidWither()) refusal = "No_Wither";
    if (key == "BoosterSpeed" && !tree->IsValidGrass()) refusal = "No_Grass";
    if (refusal) {
        if (PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>())
            dialog->Set(LocalText::Get(refusal));
        return;
    }
    const Table_ItemRow* row = ItemRow();
    CommonData* record = UserData::Instance().commonData();
    if (!row || !record) {
        Debug::LogError("BoosterElement: no item row or player record for " + key + "; nothing is bought");
        return;
    }
    // Having exactly the price is enough: with a price of 300, 300 coins go on to the dialog and
    // 299 do not.
    if (record->nyangCoin() < row->price) {
        SoundManager::PlayButtonSound();
        PopupCommon::ShowLackCoin();
        return;
    }
    // Copied out of the row so that the callback charges the price compared here without holding a
    // table pointer.
    const int price = row->price;
    PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>();
    if (!dialog) return;
    dialog->TwoButton(Engine::CompositeFormat(LocalText::Get("Buy_Confirm"), {DisplayName()}), nullptr,
                      [key, price] {
                          // The record is fetched again because the dialog is answered later; if
                          // none is open then, the booster is not applied either.
                          CommonData* data = UserData::Instance().commonData();
                          if (!data) return;
                          data->ConsumeCoin(price);
                          if (Lobby* lobby = Lobby::InstanceIfExists()) lobby->OnPurchaseCoin(key);
                          PopupManager::Instance()->Hide<PopupBooster>();
                      });
}

void BoosterElement::PurchaseProduct() {
    const std::string productId = offerId();
    // Worked out now, while the element is certainly there, and copied through both callbacks for
    // the thanks text.
    const std::string name = DisplayName();
    PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>();
    if (!dialog) return;
    dialog->TwoButton(
        Engine::CompositeFormat(LocalText::Get("Buy_Confirm"), {name}), nullptr, [productId, name] {
            // The purchase layer holds the cover while the store works and reports failures itself.
            InAppPurchaser::Instance()->Purchase(productId, [name](const std::string& purchased) {
                PopupCommon* thanks = PopupManager::Instance()->Show<PopupCommon>();
                if (!thanks) return;
                // The lobby is told from this dialog's callback, after the booster popup is
                // hidden, and gets the id the purchase layer reported.
                thanks->OneButton(Engine::CompositeFormat(LocalText::Get("Buy_Thanks"), {name}), [purchased] {
                    PopupManager::Instance()->Hide<PopupBooster>();
                    if (Lobby* lobby = Lobby::InstanceIfExists()) lobby->OnPurchaseIAP(purchased);
                });
            });
        });
}

}  // namespace Velqua
