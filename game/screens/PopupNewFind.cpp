/*
 * Fills a cat notice from an id and closes it on the apply button; the medal sound waits for
 * OnShow, not for SetData. Each scene reference is checked before use, so a template may leave
 * parts out.
 */
#include "game/screens/PopupNewFind.h"

#include "game/shell/CommonResource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupNewFind::VelqAwake() {
    if (_buttonApply) _buttonApply->onClick.AddListener([this] { OnClickApply(); });
}

void PopupNewFind::OnShow() {
    AlarmSequencePopup::OnShow();
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_medal);
}

void PopupNewFind::SetData(const std::string& strCatId) {
    if (_textId) _textId->SetText(strCatId);
    CommonResource* art = CommonResource::Instance();
    int n = CommonResource::CatNumber(strCatId);
    if (_imageFace) _imageFace->SetSprite(art->GetCatFace(n));
    if (_imageBody) _imageBody->SetSprite(art->GetCatBody(n));
    if (_textName) {
        // Without tables, or without a row for this id, the name is cleared, so no earlier cat's
        // name stays beside the new id.
        const TableManager* tables = TableManager::InstanceIfExists();
        const Table_CatRow* row = tables ? tables->GetCatRow(strCatId) : nullptr;
        _textName->SetText(row ? LocalText::Get(row->name) : std::string());
    }
}

void PopupNewFind::OnClickApply() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
