// One offer of the booster popup: a coin booster that acts on the coin tree at once, or a
// store product. Each time the popup opens it shows the offer's price in coins or the
// store's price text, and for the rare-plus product whether the player owns it already.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velqua {

struct Table_ItemRow;

class BoosterElement : public Engine::Component {
public:
    // Which offer, set in the template: products 1 and 2, coin boosters 3 to 5.
    bool _isPurchase = false;
    int _index = 0;

    // Scene references, set by the template.
    Engine::Button* _buttonPurchase = nullptr;
    Engine::Text* _textPriceCoin = nullptr;
    Engine::Text* _textPriceIAP = nullptr;
    Engine::GameObject* _goCoin = nullptr;
    Engine::GameObject* _goIAP = nullptr;
    Engine::GameObject* _goCompleted = nullptr;  // may be absent

    // The offer's id: the store product id or the coin booster's item id; empty for a
    // combination that names no offer.
    static std::string OfferId(bool isPurchase, int index);
    std::string offerId() const { return OfferId(_isPurchase, _index); }
    // The item row of the offer (a product's row is its id in capitals), or none.
    const Table_ItemRow* ItemRow() const;
    // The offer's name in the player's language.
    std::string DisplayName() const;

    void SetDisplay();
    void OnClickPurchase();

protected:
    void OnCreate() override;
    void OnEnable() override { SetDisplay(); }

private:
    void PurchaseCoin();
    void PurchaseProduct();
};

}  // namespace Velqua
