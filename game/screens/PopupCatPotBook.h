// The pot book: the cats raised in the flower pot, one tab and one page per group, with the
// group's completion (harvested cats of the group out of its cats).
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/CatPotBookCollection.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupCatPotBook : public AnimatorPopup {
public:
    // Scene references, set by the template: one tab, two looks and one page per group.
    Engine::Button* _btnClose = nullptr;
    std::vector<Engine::Button*> _btnCatTaps;
    std::vector<Engine::GameObject*> _goCatOnTaps;
    std::vector<Engine::GameObject*> _goCatOffTaps;
    std::vector<CatPotBookCollection*> _catPotBookCollections;
    Engine::Text* _txtProgress = nullptr;

    void VelqAwake() override;
    void Show() override;
    void OnClickTap(int index);
    void OnClickClose();

    int index() const { return _index; }

private:
    int _index = 0;
};

}  // namespace Velqua
