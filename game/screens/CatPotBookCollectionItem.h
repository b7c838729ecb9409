// One cat of the pot book: its face and rarity stars; a lock over the final cats never
// harvested; the NEW badge on a harvested final cat until its detail has been opened.
// Only harvested final cats open their detail.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Velqua {

class CatPotBookCollectionItem : public Engine::Component {
public:
    // The final stage of the pot: only its cats are harvested and open a detail.
    static constexpr int FINAL_AGE = 3;

    // Set in the template.
    std::string _id;
    Engine::GameObject* _goNew = nullptr;
    Engine::Image* _imgFace = nullptr;
    std::vector<Engine::GameObject*> _goStars;
    Engine::Button* _btnDetailView = nullptr;
    Engine::GameObject* _goLock = nullptr;

    void SetData();
    void OnClickDetailView();

protected:
    void OnCreate() override;
};

}  // namespace Velqua
