/*
 * Extends the new-cat notice with a medal picture, a harvest count and a repeated sound: the base
 * OnShow and SetData run first, and each override then adds its own part. SetMedal is a separate
 * call, so setting the cat does not set the medal.
 */
#include "game/screens/PopupMedalGet.h"

#include "engine/util/CompositeFormat.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupMedalGet::OnShow() {
    PopupNewFind::OnShow();
    // The same effect twice in one frame sounds once; the second comes a moment later.
    StartCoroutine(SecondSoundRoutine());
}

Engine::Task PopupMedalGet::SecondSoundRoutine() {
    co_await YieldInstructionCache::WaitForSeconds(secondSoundDelay);
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_medal);
}

void PopupMedalGet::SetData(const std::string& strCatId) {
    PopupNewFind::SetData(strCatId);
    _strCatId = strCatId;
}

void PopupMedalGet::SetMedal(int nMedal) {
    if (nMedal < 0 || nMedal > 2) {
        Debug::LogError("PopupMedalGet: no medal " + std::to_string(nMedal));
        return;
    }
    if (_imageMedal) _imageMedal->SetSprite(CommonResource::Instance()->GetMedal(nMedal));
    // The count falls as the medal number rises: 0 gives 30, 1 gives 20 and 2 gives 10.
    if (_textDesc)
        _textDesc->SetText(Engine::CompositeFormat(LocalText::Get("Medal_Get"), {30 - 10 * nMedal}));
}

}  // namespace Velqua
