/*
 * Passes music requests to a BGMPlayerEditor that is added to the same object when first needed.
 */
#include "game/sound/BGMPlayer.h"

namespace Velqua {

BGMPlayerEditor* BGMPlayer::soundPlayer() {
    if (!_soundPlayer) _soundPlayer.Reset(gameObject()->AddComponent<BGMPlayerEditor>());
    return _soundPlayer.Get();
}

void BGMPlayer::Play(E_BGM eBGM_) {
    _eBGM = eBGM_;
    soundPlayer()->Play(eBGM_);
}

void BGMPlayer::Stop() {
    soundPlayer()->Stop();
}

void BGMPlayer::Pause() {
    if (_bPaused) return;
    _bPaused = true;
    // Noted before muting: if the music was already muted, Resume must leave it so.
    _bBgmMute = mute();
    if (!_bBgmMute) SetMute(true);
}

void BGMPlayer::Resume() {
    if (!_bPaused) return;
    _bPaused = false;
    // Unmuting restarts the current track.
    if (!_bBgmMute) SetMute(false);
}

void BGMPlayer::SetAudioClipList(AudioClipList arr) {
    soundPlayer()->SetAudioClipList(std::move(arr));
}

}  // namespace Velqua
