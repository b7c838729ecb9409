// The points where start-up, the application events and the soft restart call into
// rooms built apart from the shell (localization, content, tables, the player record,
// timers, sound, the lobby, popups, the store…). Each is a plain function here; the room
// that provides the real work fills it in ShellSeams.cpp, so the fixed order of start-up
// stays readable in one place.
#pragma once

#include <functional>
#include <string>

namespace Velqua::ShellSeams {

// VelqSDK.Initialize
void InitializeLocalization();
void SetFont();
void InitializeContent(std::function<void()> onComplete);
void LoadAllTables(std::function<void()> onComplete);

// Container.OnVelqInitialize, in order
void SetUserId(const std::string& uid);
void InitializePlayerRecord();
void InitializeTimers();
void InitializeSound();
void InitializeAnalytics();
void ShowStartupNotices(std::function<void()> onComplete);
// Container.OnSequenceNotice
void InitializeLobby();
void InitializeStore();
// Container.OnClickInitStart
void CheckTutorialAfterStart();

// Application events once the game is playing
void CancelAllLocalPush();
void ApplyTimeAway();
bool IsLobbyInitialized();
void SpawnDueFruits();
void SaveAll();
void SendAllLocalPush();

// Back key
bool IsInputCoverShown();
// The top popup, if any is active in the hierarchy: asks it to handle the back key.
// Returns false when there is no such popup.
bool OfferBackKeyToCurrentPopup();
// With no popup on top: the garden's view in front may take the back key (the coin tree
// returns to the pot). False when it does not.
bool OfferBackKeyToGarden();
void ShowQuitQuestion();

// Reconnect
void HideAllPopups();
void UnregisterHighlights();
void StopMusic();
void UnloadAllContent();
void ResetStores();
void ClearStore();
void ReplacePlainManagers();

}  // namespace Velqua::ShellSeams
