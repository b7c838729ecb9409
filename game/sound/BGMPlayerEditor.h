// Plays the music on one looping source and cross-fades between tracks: a new track
// waits for the playing one to fade out (a tenth of the volume every tenth of a second,
// in game time), then fades in the same way. Muting stops the music; unmuting starts the
// current track again from its beginning.
#pragma once

#include "engine/tasks/Task.h"
#include "game/sound/SoundPlayerEditorBase.h"

namespace Velqua {

class BGMPlayerEditor : public SoundPlayerEditorBase {
public:
    static constexpr float _FADE_TICK_TIME = 0.1f;

    using SoundPlayerEditorBase::Play;
    void VelquakAwake() override;
    void Play(E_BGM eBGM_) override;
    void Stop() override;
    void SetMute(bool value) override;

    E_BGM nowPlaying() const { return _eBGMNowPlay; }
    bool fading() const { return _bAudioClipFading; }

private:
    void StartFade(Engine::Task task);
    Engine::Task FadeIn();
    Engine::Task FadeOut();

    E_BGM _eBGMNowPlay = E_BGM::NONE;
    bool _bAudioClipFading = false;
    std::shared_ptr<Engine::AudioClip> _clipNextBgm;
};

}  // namespace Velqua
