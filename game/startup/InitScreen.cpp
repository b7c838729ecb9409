#include "game/startup/InitScreen.h"

#include "engine/ui/Text.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/AnimationPlayer.h"

namespace Velqua {

void InitScreen::Show() {
    gameObject()->SetActive(true);
    RefreshLabel();
}

void InitScreen::RefreshLabel() {
    // The string table may not be loaded yet when the title first shows.
    if (_textStart) _textStart->SetText(TableManager::LocalString("Title_Start").value_or("Tap to Start"));
}

void InitScreen::Initialize(std::function<void()> onClickInitStart) {
    _onClicKStart = std::move(onClickInitStart);
    RefreshLabel();
    StartCoroutine(ReadyRoutine());
}

Engine::Task InitScreen::ReadyRoutine() {
    co_await YieldInstructionCache::WaitForSeconds(1.0f);
    _bReady = true;
}

void InitScreen::OnClickStart() {
    if (!_bReady || _bStarting) return;
    // One press starts the game; further presses while the title animates out do nothing.
    _bStarting = true;
    SoundManager::PlayButtonSound();
    AnimationPlayer::PlayAnimator(_animator, "FX_Tilte_Out", _onClicKStart);
}

}  // namespace Velqua
