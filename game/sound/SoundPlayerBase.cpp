/*
 * Supplies the shared clip lookup, and a Stop that only logs an error unless a player overrides
 * it.
 */
#include "game/sound/SoundPlayerBase.h"

#include "game/shell/Debug.h"

namespace Velqua {

void SoundPlayerBase::Stop() {
    Debug::LogError("Stop()을 _dummy에서 호출했습니다.");
}

std::shared_ptr<Engine::AudioClip> SoundPlayerBase::GetClip(int index) const {
    // NONE (-1) is turned away here too.
    if (index < 0 || static_cast<size_t>(index) >= _arrAudioClip.size()) return nullptr;
    return _arrAudioClip[static_cast<size_t>(index)];
}

}  // namespace Velqua
