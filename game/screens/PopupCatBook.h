// The cat book: the coin tree's thirty cats, six to a page over five pages that wrap
// around, with how many of them the player has collected. Every page turn reads the
// player record again.
#pragma once

#include <array>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/CatBookElement.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupCatBook : public AnimatorPopup {
public:
    static constexpr int MAX_PAGE = 5;
    static constexpr int PAGE_SIZE = 6;

    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    Engine::Text* _textComplete = nullptr;
    Engine::Text* _textPage = nullptr;
    Engine::Button* _buttonLeft = nullptr;
    Engine::Button* _buttonRight = nullptr;
    std::array<CatBookElement*, PAGE_SIZE> _arrCatBook{};

    void VelqAwake() override;
    void Show() override;
    void OnClickLeft();
    void OnClickRight();
    void SetPage();
    void OnClickX();

    int currentPage() const { return _nCurrentPage; }
    // The id of the cat at entry k (0 to 5) of a page: "OWO-" and its number in two digits.
    static std::string CatIdAt(int nPage, int k);

private:
    int _nCurrentPage = 1;
};

}  // namespace Velqua
