#include "game/shell/ShellSeams.h"

#include "engine/platform/Application.h"
#include "game/sound/SoundManager.h"
#include "game/tables/FontManager.h"
#include "game/tables/JsonManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"
#include "game/garden/TutorialManager.h"
#include "game/ui/DialogManager.h"

namespace Velqua::ShellSeams {

// Rooms that are not part of the game yet complete at once, so start-up runs through.

void InitializeLocalization() {
    LocalizationManager::Instance().Initialize();
}
void SetFont() {
    FontManager::Instance()->SetFont();
}
void InitializeContent(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}
void LoadAllTables(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}
std::optional<std::string> LocalString(const std::string& id) {
    TableManager* tables = TableManager::InstanceIfExists();
    if (!tables || !tables->isLoadComplete()) return std::nullopt;
    const Table_stringtableRow* row = tables->GetstringtableRow(id);
    if (!row) return std::nullopt;
    return row->GetLocalString();
}

void SetUserId(const std::string&) {}
void InitializePlayerRecord() {}
void InitializeTimers() {}
void InitializeSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->Initialize();
    sound->bgm()->Play(E_BGM::bgm_game);
}
void InitializeAnalytics() {}
void ShowStartupNotices(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}
void InitializeLobby() {}
void InitializeStore() {}
void CheckTutorialAfterStart() { TutorialManager::CheckAndExecute(TutorialManager::E_Type::HARVEST_POPUP); }

void CancelAllLocalPush() {}
void ApplyTimeAway() {}
bool IsLobbyInitialized() {
    return false;
}
void SpawnDueFruits() {}
void SaveAll() {}
void SendAllLocalPush() {}

bool IsInputCoverShown() {
    return false;
}
bool OfferBackKeyToCurrentPopup() {
    return false;
}
void ShowQuitQuestion() {
    // Until the game's own dialog exists the question goes through the system dialog.
    std::string text = LocalString("130002").value_or("Do you want to quit the game?");
    DialogManager::Instance().ShowTwoButton(
        text,
        [](bool right) {
            if (right) Engine::Application::Quit();
        },
        "No", "Yes");
}

void HideAllPopups() {}
void UnregisterHighlights() {}
void StopMusic() {
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->bgm()->Stop();
}
void UnloadAllContent() {}
void ResetStores() {}
void ClearStore() {}
void ReplacePlainManagers() {
    JsonManager::NewInstance();
    // Starts again at Unknown and reads the stored language on its next Initialize.
    LocalizationManager::NewInstance();
}

void PlayButtonSound() { SoundManager::Instance()->sfx()->Play(E_SFX::button); }

}  // namespace Velqua::ShellSeams
