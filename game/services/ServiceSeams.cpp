#include "game/services/ServiceSeams.h"

#include "game/shell/ShellSeams.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DialogManager.h"

namespace Velqua::ServiceSeams {

// Until the cover and the game's own dialog are part of the game, the cover calls do
// nothing and messages go through the system dialog.
void ShowCoverImmediately(const std::string&) {}
void HideCover(const std::string&) {}
void PauseMusic() { SoundManager::Instance()->bgm()->Pause(); }
void ResumeMusic() { SoundManager::Instance()->bgm()->Resume(); }
void ShowMessage(const std::string& stringId) {
    DialogManager::Instance().ShowOneButton(ShellSeams::LocalString(stringId).value_or(stringId), nullptr,
                                            "OK");
}

}  // namespace Velqua::ServiceSeams
