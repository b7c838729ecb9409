// One page of the pot book: the cats of one group, each item carrying its own id.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/screens/CatPotBookCollectionItem.h"

namespace Velqua {

class CatPotBookCollection : public Engine::Component {
public:
    std::vector<CatPotBookCollectionItem*> _items;

    void SetData(int group);
};

}  // namespace Velqua
