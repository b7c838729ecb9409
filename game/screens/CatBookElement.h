// One entry of the cat book: a tree cat's picture (its face, or its silhouette while never
// harvested), id, name, the NEW badge until its detail has been opened once, a lock while
// the equipment it needs is missing and it was never harvested, and the medals its
// harvest count has earned. A tap opens the detail, the requirements or the notice that
// the cat is still to be found.
#pragma once

#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velqua {

class CoinFruit;

class CatBookElement : public Engine::Component {
public:
    // Scene references, set by the template. Medals: 0 gold, 1 silver, 2 bronze.
    Engine::GameObject* _goNew = nullptr;
    Engine::Text* _textId = nullptr;
    CoinFruit* _catFlower = nullptr;
    std::array<Engine::GameObject*, 3> _arrGoMedal{};
    Engine::Text* _textName = nullptr;
    Engine::Button* _button = nullptr;
    Engine::GameObject* _goLock = nullptr;

    void SetData(const std::string& strCatId);
    void OnClickButton();

    const std::string& strCatId() const { return _strCatId; }
    bool isDiscovery() const { return _bDiscovery; }
    bool isRequared() const { return _bRequared; }

protected:
    void OnCreate() override;

private:
    std::string _strCatId;
    bool _bDiscovery = false;
    bool _bRequared = false;
};

}  // namespace Velqua
