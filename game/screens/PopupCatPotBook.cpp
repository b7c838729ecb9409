/*
 * Switches between the groups of the pot book. Opening the book and pressing a tab both go through
 * OnClickTap, which shows one page, updates the tab looks and writes the group's progress. Tabs
 * and pages are indexed from 0 and groups are numbered from 1, so tab 0 belongs to group 1.
 */
#include "game/screens/PopupCatPotBook.h"

#include "engine/util/CompositeFormat.h"
#include "game/save/UserData.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupCatPotBook::VelqAwake() {
    if (_btnClose) _btnClose->onClick.AddListener([this] { OnClickClose(); });
    // Each listener copies its own i, so it still knows its tab after the loop has ended.
    for (size_t i = 0; i < _btnCatTaps.size(); ++i)
        if (_btnCatTaps[i])
            _btnCatTaps[i]->onClick.AddListener([this, i] { OnClickTap(static_cast<int>(i)); });
}

void PopupCatPotBook::Show() {
    AnimatorPopup::Show();
    // Each opening starts at the first tab and refills its page. As this runs the click handler,
    // the button sound plays too.
    OnClickTap(0);
}

void PopupCatPotBook::OnClickTap(int index) {
    _index = index;
    SoundManager::PlayButtonSound();
    // Turning off all pages first means the previous selection need not be known, and no two pages
    // stay visible together.
    for (CatPotBookCollection* page : _catPotBookCollections)
        if (page) page->gameObject()->SetActive(false);
    for (size_t i = 0; i < _btnCatTaps.size(); ++i) {
        bool selected = static_cast<int>(i) == index;
        // The look lists may be shorter than the button list, hence the size checks beside the
        // null checks.
        if (i < _goCatOnTaps.size() && _goCatOnTaps[i]) _goCatOnTaps[i]->SetActive(selected);
        if (i < _goCatOffTaps.size() && _goCatOffTaps[i]) _goCatOffTaps[i]->SetActive(!selected);
    }
    // With an index outside the pages, no page is visible, and the progress text keeps its last
    // value.
    if (index < 0 || static_cast<size_t>(index) >= _catPotBookCollections.size()) {
        Debug::LogError("PopupCatPotBook: no page " + std::to_string(index));
        return;
    }
    if (CatPotBookCollection* page = _catPotBookCollections[static_cast<size_t>(index)]) {
        page->gameObject()->SetActive(true);
        page->SetData(index + 1);
    }
    TableManager* tables = TableManager::InstanceIfExists();
    int total = tables && tables->GetCat_Pot()
                    ? static_cast<int>(tables->GetCat_Pot()->GetCatsByGroup(index + 1).size())
                    : 0;
    if (_txtProgress)
        _txtProgress->SetText(Engine::CompositeFormat(LocalText::Get("Complete Rate"),
                                                      {UserData::Record().GetCatsByGroup(index + 1), total}));
}

void PopupCatPotBook::OnClickClose() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
