// Where the store and advert services reach into rooms built apart from them: the input
// cover, the background music and the game's own dialog. Each is one function here, filled
// by the room that provides it.
#pragma once

#include <functional>
#include <string>

namespace Velqua::ServiceSeams {

// The full-screen input cover under a key, with its loading icon at once.
void ShowCoverImmediately(const std::string& key);
void HideCover(const std::string& key);
// Background music paused around an advert.
void PauseMusic();
void ResumeMusic();
// The game's one-button dialog with the localized text of a string id.
void ShowMessage(const std::string& stringId);
// Brings the store up with the loading cover allowed: onInitialized when it is ready,
// onPurchaseCompleted with the product id when a pending purchase is delivered.
void InitializeStore(std::function<void()> onInitialized,
                     std::function<void(const std::string& productId)> onPurchaseCompleted);

}  // namespace Velqua::ServiceSeams
