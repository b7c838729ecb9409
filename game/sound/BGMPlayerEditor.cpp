/*
 * Runs each track change as fade tasks on a single source. Play starts a fade-in at once when the
 * source is silent; otherwise it parks the clip in _clipNextBgm, and FadeOut starts the fade-in
 * when it ends.
 */
#include "game/sound/BGMPlayerEditor.h"

#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

void BGMPlayerEditor::VelquakAwake() {
    SoundPlayerEditorBase::VelquakAwake();
    if (!_audioSource) SetAudioSource(true, 1.0f);
}

void BGMPlayerEditor::Play(E_BGM eBGM_) {
    // Recorded even while muted, so that unmuting plays the track asked for last.
    _eBGMNowPlay = eBGM_;
    if (eBGM_ == E_BGM::NONE || _bMute) return;
    // Two fades must not move the volume at once; the new one carries on from the level reached.
    if (_bAudioClipFading) StopAllCoroutines();
    std::shared_ptr<Engine::AudioClip> clip = GetClip(static_cast<int>(eBGM_));
    Engine::AudioSource* source = audioSource();
    if (source->isPlaying()) {
        // The new track starts once the playing one has faded out.
        _clipNextBgm = std::move(clip);
        StartFade(FadeOut());
    } else {
        _clipNextBgm = nullptr;
        source->SetClip(std::move(clip));
        StartFade(FadeIn());
    }
}

void BGMPlayerEditor::Stop() {
    _eBGMNowPlay = E_BGM::NONE;
    // Cleared first, or the fade-out would end by starting the waiting track.
    _clipNextBgm = nullptr;
    StopAllCoroutines();
    StartFade(FadeOut());
}

void BGMPlayerEditor::SetMute(bool value) {
    if (value == _bMute) return;
    SoundPlayerEditorBase::SetMute(value);
    if (value)
        audioSource()->Stop();
    else
        Play(_eBGMNowPlay);
}

void BGMPlayerEditor::StartFade(Engine::Task task) {
    StartCoroutine(std::move(task));
}

Engine::Task BGMPlayerEditor::FadeIn() {
    Engine::AudioSource* source = audioSource();
    _bAudioClipFading = true;
    source->SetVolume(0);
    source->Play();
    while (source->volume() < 1) {
        source->SetVolume(source->volume() + 0.1f);
        co_await YieldInstructionCache::WaitForSeconds(_FADE_TICK_TIME);
    }
    // Ten float steps of 0.1 may not land exactly on 1, so the end value is set outright.
    source->SetVolume(1);
    _bAudioClipFading = false;
}

Engine::Task BGMPlayerEditor::FadeOut() {
    Engine::AudioSource* source = audioSource();
    _bAudioClipFading = true;
    while (source->volume() > 0) {
        source->SetVolume(source->volume() - 0.1f);
        co_await YieldInstructionCache::WaitForSeconds(_FADE_TICK_TIME);
    }
    source->SetVolume(0);
    source->Stop();
    _bAudioClipFading = false;
    if (_clipNextBgm) {
        source->SetClip(std::move(_clipNextBgm));
        _clipNextBgm = nullptr;
        StartFade(FadeIn());
    }
}

}  // namespace Velqua
