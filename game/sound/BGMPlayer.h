// The music as the game sees it: play a track, stop, and pause or resume around things
// that take over the sound (an advert). It remembers the last requested track and keeps
// the cross-fading player beside it on the same object.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/sound/BGMPlayerEditor.h"

namespace Velqua {

class BGMPlayer : public Engine::Component {
public:
    void Play(E_BGM eBGM_);
    void Stop();
    // Mutes the music unless it already is; Resume undoes only what Pause did. A second
    // Pause before the Resume changes nothing, so it cannot take the pause's own mute for
    // the player's choice and keep the music off for good.
    void Pause();
    void Resume();
    bool paused() const { return _bPaused; }
    void SetAudioClipList(AudioClipList arr);

    bool mute() { return soundPlayer()->mute(); }
    void SetMute(bool value) { soundPlayer()->SetMute(value); }
    E_BGM eBGM() const { return _eBGM; }
    BGMPlayerEditor* soundPlayer();

protected:
    void OnCreate() override { soundPlayer(); }

private:
    Engine::Handle<BGMPlayerEditor> _soundPlayer;
    bool _bBgmMute = false;
    bool _bPaused = false;
    E_BGM _eBGM = E_BGM::NONE;
};

}  // namespace Velqua
