/*
 * One-shots go directly to the source, while each loop is a task whose handle is kept in _dicLoop
 * under its effect.
 */
#include "game/sound/SFXSourcePlayer.h"

#include <algorithm>

namespace Velqua {

void SFXSourcePlayer::VelquakAwake() {
    SoundPlayerEditorBase::VelquakAwake();
    if (!_audioSource) SetAudioSource(true, 1.0f);
}

void SFXSourcePlayer::Play(E_SFX eSFX_) {
    std::shared_ptr<Engine::AudioClip> clip = GetClip(static_cast<int>(eSFX_));
    if (_bMute || !clip) return;
    audioSource()->PlayOneShot(clip);
}

void SFXSourcePlayer::PlayLoop(E_SFX eSFX_) {
    std::shared_ptr<Engine::AudioClip> clip = GetClip(static_cast<int>(eSFX_));
    // A loop asked for while muted is not remembered, so unmuting does not start it.
    if (_bMute || !clip || IsLooping(eSFX_)) return;
    _dicLoop[eSFX_] = StartCoroutine(LoopRoutine(std::move(clip)));
}

void SFXSourcePlayer::StopLoop(E_SFX eSFX_) {
    auto it = _dicLoop.find(eSFX_);
    if (it == _dicLoop.end()) return;
    StopCoroutine(it->second);
    _dicLoop.erase(it);
}

bool SFXSourcePlayer::IsLooping(E_SFX eSFX_) const {
    auto it = _dicLoop.find(eSFX_);
    // An entry alone is not enough: its task may have ended without StopLoop removing it.
    return it != _dicLoop.end() && it->second.isRunning();
}

// The task shares ownership of the clip, so replacing the clip list does not affect a running
// loop.
Engine::Task SFXSourcePlayer::LoopRoutine(std::shared_ptr<Engine::AudioClip> clip) {
    for (;;) {
        audioSource()->PlayOneShot(clip);
        // An empty clip would otherwise start again in the same frame, every frame.
        co_await Engine::WaitForSeconds(std::max(clip->length(), 0.01f));
    }
}

}  // namespace Velqua
