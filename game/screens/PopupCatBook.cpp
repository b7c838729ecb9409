/*
 * Shows the cat book one page at a time. Show counts the collected cats and returns to page 1, and
 * the arrows change the page number and call SetPage, which gives each entry the id computed by
 * CatIdAt. The collected total is worked out only in Show, so turning a page leaves it alone.
 */
#include "game/screens/PopupCatBook.h"

#include <cstdio>

#include "engine/util/CompositeFormat.h"
#include "game/save/UserData.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupCatBook::VelqAwake() {
    if (_buttonX) _buttonX->onClick.AddListener([this] { OnClickX(); });
    if (_buttonLeft) _buttonLeft->onClick.AddListener([this] { OnClickLeft(); });
    if (_buttonRight) _buttonRight->onClick.AddListener([this] { OnClickRight(); });
}

std::string PopupCatBook::CatIdAt(int nPage, int k) {
    char id[16];
    // Numbers run on across pages and start at 1: page 1, entry 0 is OWO-01, and page 5, entry 5
    // is 4 * 6 + 5 + 1, or OWO-30.
    std::snprintf(id, sizeof id, "OWO-%02d", (nPage - 1) * PAGE_SIZE + k + 1);
    return id;
}

void PopupCatBook::Show() {
    AnimatorPopup::Show();
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_Cat* cats = tables ? tables->GetCat() : nullptr;
    int collected = 0;
    for (const auto& [id, entry] : UserData::Record().catCollectDataDic())
        if (entry.count > 0 && cats && cats->dicCatRow.Find(id)) ++collected;
    int total = cats ? static_cast<int>(cats->dicCatRow.size()) : 0;
    if (_textComplete)
        _textComplete->SetText(
            Engine::CompositeFormat(LocalText::Get("CatBook_Complete"), {collected, total}));
    _nCurrentPage = 1;
    SetPage();
}

void PopupCatBook::SetPage() {
    if (_textPage) _textPage->SetText(Engine::CompositeFormat("({0}/{1})", {_nCurrentPage, MAX_PAGE}));
    for (int k = 0; k < PAGE_SIZE; ++k)
        if (CatBookElement* element = _arrCatBook[static_cast<size_t>(k)])
            element->SetData(CatIdAt(_nCurrentPage, k));
}

void PopupCatBook::OnClickLeft() {
    SoundManager::PlayButtonSound();
    // Going left from page 1 lands on page 5, and OnClickRight wraps the opposite way, so the page
    // number passed to SetPage stays within 1 to MAX_PAGE.
    if (--_nCurrentPage < 1) _nCurrentPage = MAX_PAGE;
    SetPage();
}

void PopupCatBook::OnClickRight() {
    SoundManager::PlayButtonSound();
    if (++_nCurrentPage > MAX_PAGE) _nCurrentPage = 1;
    SetPage();
}

void PopupCatBook::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
