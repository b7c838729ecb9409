#include "game/sound/SFXPlayer.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Velqua {

void SFXPlayer::OnCreate() {
    soundPlayer();
    soundPlayerLoop();
}

SFXSourcePlayer* SFXPlayer::soundPlayer() {
    if (!_soundPlayer) _soundPlayer.Reset(gameObject()->AddComponent<SFXSourcePlayer>());
    return _soundPlayer.Get();
}

SFXSourcePlayer* SFXPlayer::soundPlayerLoop() {
    if (!_soundPlayerLoop) _soundPlayerLoop.Reset(gameObject()->AddComponent<SFXSourcePlayer>());
    return _soundPlayerLoop.Get();
}

void SFXPlayer::Play(E_SFX eSFX_) {
    // The list belongs to one frame: keyed by the frame count rather than cleared by a
    // task a frame later, so a play early in the next frame (a tap is handled before
    // tasks resume) is not taken for a repeat.
    uint64_t frame = Engine::Time::frameCount();
    if (frame != _nPlayingFrame) {
        _listSFXPlaying.clear();
        _nPlayingFrame = frame;
    }
    if (std::find(_listSFXPlaying.begin(), _listSFXPlaying.end(), eSFX_) != _listSFXPlaying.end()) return;
    _listSFXPlaying.push_back(eSFX_);
    soundPlayer()->Play(eSFX_);
}

void SFXPlayer::SetMute(bool value) {
    soundPlayer()->SetMute(value);
    soundPlayerLoop()->SetMute(value);
}

void SFXPlayer::SetAudioClipList(const AudioClipList& arr) {
    soundPlayer()->SetAudioClipList(arr);
    soundPlayerLoop()->SetAudioClipList(arr);
}

}  // namespace Velqua
