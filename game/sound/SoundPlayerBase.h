// The common shape of the sound players: a list of clips indexed by enum value and a mute
// flag, with a play operation for each kind of sound that a player answers or ignores.
// The base itself plays nothing; calling its Stop is a mistake and is logged.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "game/sound/E_BGM.h"
#include "game/sound/E_Jingle.h"
#include "game/sound/E_SFX.h"

namespace Velqua {

using AudioClipList = std::vector<std::shared_ptr<Engine::AudioClip>>;

class SoundPlayerBase : public Engine::Component {
public:
    virtual bool mute() const { return _bMute; }
    virtual void SetMute(bool value) { _bMute = value; }
    // Runs when the component is created.
    virtual void VelquakAwake() { _bMute = false; }
    virtual void Play(E_BGM eBGM_) {}
    virtual void Play(E_Jingle eJingle_) {}
    virtual void Play(E_SFX eSFX_) {}
    virtual void Stop();

    void SetAudioClipList(AudioClipList arr) { _arrAudioClip = std::move(arr); }
    const AudioClipList& audioClips() const { return _arrAudioClip; }

protected:
    void OnCreate() override { VelquakAwake(); }
    // The clip at an enum value, or nullptr when the list does not cover it.
    std::shared_ptr<Engine::AudioClip> GetClip(int index) const;

    AudioClipList _arrAudioClip;
    bool _bMute = false;
};

}  // namespace Velqua
