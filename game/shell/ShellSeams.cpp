#include "game/shell/ShellSeams.h"

#include "engine/platform/Application.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/TextAsset.h"
#include "game/effects/EffectManager.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/garden/SequenceNotice.h"
#include "game/garden/Tree.h"
#include "game/garden/TutorialManager.h"
#include "game/garden/WelcomeBack.h"
#include "game/save/LocalDataManager.h"
#include "game/save/LocalPacketManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/server/AccessToken.h"
#include "game/server/NetworkManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/IRVManager.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/LocalPushManager.h"
#include "game/services/PurchaseGrant.h"
#include "game/shell/TextAssetSource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/FontManager.h"
#include "game/tables/JsonManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/DialogManager.h"
#include "game/ui/HighlightManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua::ShellSeams {

// Rooms that are not part of the game yet complete at once, so start-up runs through.

void InitializeLocalization() {
    LocalizationManager::Instance().Initialize();
}
void SetFont() {
    FontManager::Instance()->SetFont();
}
void InitializeContent(std::function<void()> onComplete) {
    TextAssetSource::Set(
        [](const std::string& assetName) -> std::optional<std::string> {
            AssetBundleManager* manager = AssetBundleManager::InstanceIfExists();
            AssetBundleTextAssets* loader = manager ? manager->textAssets() : nullptr;
            if (!loader) return std::nullopt;
            std::shared_ptr<TextAsset> asset =
                loader->GetAssetFromAssetBundle<TextAsset>(assetName, true, true);
            if (!asset) return std::nullopt;
            return asset->text();
        },
        [](const std::string&) {
            // The reader holds only a copy of the text; the asset object is already gone.
            // The loader is not told, so text bundles stay open until UnloadAll.
        });
    AssetBundleManager::Instance()->Initialize(std::move(onComplete));
}
void LoadAllTables(std::function<void()> onComplete) {
    TableManager::Instance()->LoadAllData(std::move(onComplete));
}
void SetUserId(const std::string& uid) {
    LocalPacketManager::Instance().SetUID(uid);
    LocalDataManager::Instance().SetUID(uid);
    PlayerPrefsManager::SetUID(uid);
}
void InitializePlayerRecord() {
    UserData::Instance().Initialize();
    // Purchases paid for and not yet given (a kill on the way) are given now, once.
    PurchaseGrant::SettleAtStartup();
}
void InitializeTimers() {
    TimerManager::Instance()->SetInterval(1.0f);
}
void InitializeSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->Initialize();
    sound->bgm()->Play(E_BGM::bgm_game);
}
void InitializeAnalytics() {
    // The player's choice first, so nothing is collected against it.
    FirebaseManager::ApplyAnalyticsSetting();
    FirebaseManager::Initialize(nullptr);
    IRVManager::Instance();
}
void ShowStartupNotices(std::function<void()> onComplete) {
    SequenceNotice::Instance().SetOnComplete(std::move(onComplete));
    SequenceNotice::Instance().ShowBySequence();
}
void InitializeLobby() {
    if (Lobby* lobby = Lobby::InstanceIfExists()) lobby->Initialize();
}
void InitializeStore() {
    InAppPurchaser::Instance()->Initialize(
        nullptr,
        [](const std::string& productId) {
            if (Lobby* lobby = Lobby::InstanceIfExists())
                lobby->OnPurchaseIAP(productId);
            else
                PurchaseGrant::GrantOwed(productId);
        },
        true);
}
void CheckTutorialAfterStart() {
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::HARVEST_POPUP);
}

void CancelAllLocalPush() {
    LocalPushManager::Instance().CancelAllLocalPushNotification();
}
void ApplyTimeAway() {
    // After a long absence the player is told what happened meanwhile.
    WelcomeBack::ApplyTimeAwayAndGreet();
}
bool IsLobbyInitialized() {
    Lobby* lobby = Lobby::InstanceIfExists();
    return lobby && lobby->isInitialize();
}
void SpawnDueFruits() {
    Lobby* lobby = Lobby::InstanceIfExists();
    if (lobby && lobby->farm() && lobby->farm()->tree()) lobby->farm()->tree()->SpawnAll();
}
void SaveAll() {
    // Coins still flying to the counter belong to the player already: credit them before saving.
    EffectManager::CreditPendingNow();
    UserData::Instance().SaveAllToLocal();
}
void SendAllLocalPush() {
    LocalPushManager::Instance().SendAllLocalPush();
}

bool IsInputCoverShown() {
    CoverManager* cover = CoverManager::InstanceIfExists();
    return cover && cover->IsShowInHierarchy();
}
bool OfferBackKeyToCurrentPopup() {
    PopupManager* popups = PopupManager::InstanceIfExists();
    return popups && popups->OfferBackKey();
}
bool OfferBackKeyToGarden() {
    Lobby* lobby = Lobby::InstanceIfExists();
    return lobby && lobby->isInitialize() && lobby->farm() && lobby->farm()->OnBackKey();
}
void ShowQuitQuestion() {
    PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>();
    if (popup) {
        popup->TwoButtonWithStringtable("130002", nullptr, [] { Engine::Application::Quit(); });
        return;
    }
    // Without the game's dialog the question still gets asked, by the system dialog.
    DialogManager::Instance().ShowTwoButton(
        TableManager::LocalString("130002").value_or("Quit the game?"),
        [](bool right) {
            if (right) Engine::Application::Quit();
        },
        TableManager::LocalString("2").value_or("Cancel"), TableManager::LocalString("1").value_or("OK"));
}

void HideAllPopups() {
    if (PopupManager* popups = PopupManager::InstanceIfExists()) popups->HideAll();
}
void UnregisterHighlights() {
    if (HighlightManager* highlights = HighlightManager::InstanceIfExists()) highlights->UnregistAll();
}
void StopMusic() {
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->bgm()->Stop();
}
void UnloadAllContent() {
    if (AssetBundleManager* manager = AssetBundleManager::InstanceIfExists()) manager->UnloadAll();
}
void ResetStores() {
    LocalPacketManager::Instance().Reset();
    LocalDataManager::Instance().Reset();
    PlayerPrefsManager::Reset();
}
void ClearStore() {
    InAppPurchaser::Clear();
}
void ReplacePlainManagers() {
    AccessToken::NewInstance();
    NetworkManager::NewInstance();
    JsonManager::NewInstance();
    // Starts again at Unknown and reads the stored language on its next Initialize.
    LocalizationManager::NewInstance();
}

}  // namespace Velqua::ShellSeams
