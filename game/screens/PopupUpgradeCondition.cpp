/*
 * Takes a cat id, shows it as text and turns the number in it into the face and body pictures.
 * Both buttons close through a handle.
 */
#include "game/screens/PopupUpgradeCondition.h"

#include <charconv>

#include "engine/scene/Handle.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupUpgradeCondition::VelqAwake() {
    Engine::Handle<PopupUpgradeCondition> self(this);
    for (Engine::Button* b : {_buttonX, _buttonApply})
        if (b)
            b->onClick.AddListener([self] {
                if (PopupUpgradeCondition* p = self.Get()) p->OnClickClose();
            });
}

void PopupUpgradeCondition::SetData(const std::string& strCatId) {
    if (_textCatId) _textCatId->SetText(strCatId);
    // The cat's pictures go by the number after the first "-" of its id.
    int n = 0;
    // With the id "A-12" parsing starts after the dash and gives 12; "A12" has no dash and fails.
    size_t dash = strCatId.find('-');
    bool ok = false;
    if (dash != std::string::npos) {
        const char* first = strCatId.data() + dash + 1;
        const char* last = strCatId.data() + strCatId.size();
        auto [end, ec] = std::from_chars(first, last, n);
        // The number must run to the end: "A-12b" reads 12 but stops at the b, so it fails.
        ok = ec == std::errc() && end == last;
    }
    if (!ok) Debug::LogError("PopupUpgradeCondition: no cat number in the id [" + strCatId + "]");
    CommonResource* res = CommonResource::Instance();
    // A failed id sets an empty sprite, so no earlier cat's picture stays beside the new id.
    if (_imageFace) _imageFace->SetSprite(ok ? res->GetCatFace(n) : Engine::Sprite());
    if (_imageBody) _imageBody->SetSprite(ok ? res->GetCatBody(n) : Engine::Sprite());
}

void PopupUpgradeCondition::OnClickClose() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
