// The page turner of a how-to book: shows one page at a time with its number as "(2/3)",
// steps back and forward with the two arrows, wrapping at both ends, and opens on the
// first page each time the book becomes visible.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velqua {

class TutoPage : public Engine::Component {
public:
    // Scene references, set by the book's template.
    Engine::Button* _buttonLeft = nullptr;
    Engine::Button* _buttonRight = nullptr;
    Engine::Text* _textPage = nullptr;
    std::vector<Engine::GameObject*> _arrGoPage;

    // Shows only the current page and its number.
    void SetDisplay();
    void OnClickLeft();
    void OnClickRight();

    int currentPage() const { return _nCurrentPage; }
    int totalPage() const { return _nTotalPage; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    int _nCurrentPage = 1;
    int _nTotalPage = 0;
};

}  // namespace Velqua
