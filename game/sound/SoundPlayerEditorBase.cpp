#include "game/sound/SoundPlayerEditorBase.h"

namespace Velqua {

void SoundPlayerEditorBase::VelquakAwake() {
    SoundPlayerBase::VelquakAwake();
    // The flag starts cleared; a source set up before that must agree with it.
    if (_audioSource) _audioSource->SetMute(_bMute);
}

void SoundPlayerEditorBase::SetMute(bool value) {
    _bMute = value;
    audioSource()->SetMute(value);
}

void SoundPlayerEditorBase::Stop() {
    audioSource()->Stop();
}

void SoundPlayerEditorBase::SetAudioSource(bool bLoop_, float nVol_) {
    auto* source = gameObject()->AddComponent<Engine::AudioSource>();
    source->SetLoop(bLoop_);
    source->SetVolume(nVol_);
    source->SetMute(_bMute);
    _audioSource.Reset(source);
}

Engine::AudioSource* SoundPlayerEditorBase::audioSource() {
    if (!_audioSource) SetAudioSource(true, 1.0f);
    return _audioSource.Get();
}

}  // namespace Velqua
