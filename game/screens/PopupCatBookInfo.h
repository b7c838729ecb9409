// The detail of a cat, from the pot book or the cat book: id, name, rarity stars, face and
// body, description, how often it was harvested, its price and its best height.
#pragma once

#include <array>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupCatBookInfo : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    Engine::Text* _textCatId = nullptr;
    Engine::Text* _textName = nullptr;
    std::array<Engine::GameObject*, 3> _arrGoRarity{};
    Engine::Image* _imageCatFace = nullptr;
    Engine::Image* _imageCatBody = nullptr;
    Engine::Text* _textDesc = nullptr;
    Engine::Text* _textCollectCount = nullptr;
    Engine::Text* _textNyangCoin = nullptr;
    Engine::Text* _textMaxTall = nullptr;

    void VelqAwake() override;
    // The detail of a pot cat: the count is its harvests from the pot.
    void SetData(const std::string& strCatId);
    // The detail of a tree cat opened from the cat book: the count is its harvests from
    // the tree, the number the book shows and its medals are earned by.
    void SetDataForCatBook(const std::string& strCatId);

private:
    void SetCommon(const std::string& strCatId);
};

}  // namespace Velqua
