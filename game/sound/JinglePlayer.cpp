/*
 * Plays each jingle on the first idle source and adds a source only when all are busy, so the pool
 * grows with the number sounding together.
 */
#include "game/sound/JinglePlayer.h"

namespace Velqua {

void JinglePlayer::Play(E_Jingle eJingle_) {
    std::shared_ptr<Engine::AudioClip> clip = GetClip(static_cast<int>(eJingle_));
    if (_bMute || !clip) return;
    // Empty handles go first, because the search below dereferences each one.
    std::erase_if(_listAudioSource, [](const auto& h) { return !h; });
    Engine::AudioSource* free = nullptr;
    for (auto& h : _listAudioSource)
        if (!h->isPlaying()) {
            free = h.Get();
            break;
        }
    if (!free) {
        free = gameObject()->AddComponent<Engine::AudioSource>();
        free->SetLoop(false);
        free->SetVolume(1.0f);
        _listAudioSource.emplace_back(free);
    }
    free->SetClip(clip);
    free->Play();
}

void JinglePlayer::Stop(E_Jingle eJingle_) {
    std::shared_ptr<Engine::AudioClip> clip = GetClip(static_cast<int>(eJingle_));
    if (!clip) return;
    for (auto& h : _listAudioSource)
        if (h && h->isPlaying() && h->clip() == clip) {
            h->Stop();
            // If the same jingle sounds twice, one call stops only the first match.
            return;
        }
}

}  // namespace Velqua
