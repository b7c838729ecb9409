#include "game/services/ServiceSeams.h"

#include "game/shell/ShellSeams.h"
#include "game/ui/DialogManager.h"

namespace Velqua::ServiceSeams {

// Until the cover, the music player and the game's own dialog are part of the game, the
// cover and music calls do nothing and messages go through the system dialog.
void ShowCoverImmediately(const std::string&) {}
void HideCover(const std::string&) {}
void PauseMusic() {}
void ResumeMusic() {}
void ShowMessage(const std::string& stringId) {
    DialogManager::Instance().ShowOneButton(ShellSeams::LocalString(stringId).value_or(stringId), nullptr,
                                            "OK");
}

}  // namespace Velqua::ServiceSeams
