// The notice of a cat caught for the first time: its id, face and body, with the medal
// sound once the notice is up. Shown from the lobby's queue of notices.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AlarmSequencePopup.h"

namespace Velqua {

class PopupNewFind : public AlarmSequencePopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonApply = nullptr;
    Engine::Text* _textId = nullptr;
    Engine::Image* _imageFace = nullptr;
    Engine::Image* _imageBody = nullptr;
    // The cat's name (the book shows it beside the id).
    Engine::Text* _textName = nullptr;

    void VelqAwake() override;
    void OnShow() override;
    void SetData(const std::string& strCatId) override;
    void OnClickApply();
};

}  // namespace Velqua
