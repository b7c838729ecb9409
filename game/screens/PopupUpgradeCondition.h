// Tells which cat must be collected before a piece of equipment can be upgraded: the
// cat's id with its face and body. Both buttons close it.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupUpgradeCondition : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    Engine::Button* _buttonApply = nullptr;
    Engine::Text* _textCatId = nullptr;
    Engine::Image* _imageFace = nullptr;
    Engine::Image* _imageBody = nullptr;

    void VelqAwake() override;
    void SetData(const std::string& strCatId);
    void OnClickClose();
};

}  // namespace Velqua
