/*
 * Keeps a page number that starts at 1 and derives everything visible from it: enabling or an
 * arrow press changes the number, then SetDisplay switches the page objects and the label to
 * match. The total is counted once in OnCreate, so the list must be filled before then.
 */
#include "game/screens/TutoPage.h"

#include "engine/scene/Handle.h"
#include "engine/util/CompositeFormat.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void TutoPage::OnCreate() {
    _nTotalPage = static_cast<int>(_arrGoPage.size());
    if (_nTotalPage == 0) Debug::LogError("TutoPage: a book without pages on " + gameObject()->name());
    Engine::Handle<TutoPage> self(this);
    // The left arrow turns back and the right one forward, as a reader expects.
    if (_buttonLeft)
        _buttonLeft->onClick.AddListener([self] {
            if (TutoPage* p = self.Get()) p->OnClickLeft();
        });
    if (_buttonRight)
        _buttonRight->onClick.AddListener([self] {
            if (TutoPage* p = self.Get()) p->OnClickRight();
        });
}

void TutoPage::OnEnable() {
    _nCurrentPage = 1;
    SetDisplay();
}

void TutoPage::SetDisplay() {
    // Page numbers start at 1 and vector slots at 0, so page 2 is slot 1; empty slots are skipped.
    for (int i = 1; i <= static_cast<int>(_arrGoPage.size()); ++i)
        if (Engine::GameObject* page = _arrGoPage[static_cast<size_t>(i - 1)])
            page->SetActive(i == _nCurrentPage);
    if (_textPage) _textPage->SetText(Engine::CompositeFormat("({0}/{1})", {_nCurrentPage, _nTotalPage}));
}

void TutoPage::OnClickLeft() {
    SoundManager::PlayButtonSound();
    if (_nTotalPage <= 0) return;
    --_nCurrentPage;
    // With three pages, stepping back from 1 gives 0 and wraps to 3.
    if (_nCurrentPage < 1) _nCurrentPage = _nTotalPage;
    SetDisplay();
}

void TutoPage::OnClickRight() {
    SoundManager::PlayButtonSound();
    if (_nTotalPage <= 0) return;
    ++_nCurrentPage;
    if (_nCurrentPage > _nTotalPage) _nCurrentPage = 1;
    SetDisplay();
}

}  // namespace Velqua
