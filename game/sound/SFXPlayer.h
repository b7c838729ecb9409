// Sound effects as the game sees them: one-shots that overlap, each effect at most once in
// a frame (a burst of harvests in one frame sounds like one), and effects kept in a loop.
// One-shots and loops have a source each, so stopping one kind leaves the other alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/sound/SFXSourcePlayer.h"

namespace Velqua {

class SFXPlayer : public Engine::Component {
public:
    void Play(E_SFX eSFX_);
    void PlayLoop(E_SFX eSFX_) { soundPlayerLoop()->PlayLoop(eSFX_); }
    void StopLoop(E_SFX eSFX_) { soundPlayerLoop()->StopLoop(eSFX_); }
    // Reads the one-shot player's; sets both.
    bool mute() { return soundPlayer()->mute(); }
    void SetMute(bool value);
    void SetAudioClipList(const AudioClipList& arr);

    SFXSourcePlayer* soundPlayer();
    SFXSourcePlayer* soundPlayerLoop();

protected:
    void OnCreate() override;

private:
    Engine::Handle<SFXSourcePlayer> _soundPlayer;
    Engine::Handle<SFXSourcePlayer> _soundPlayerLoop;
    // Effects started in the frame _nPlayingFrame.
    std::vector<E_SFX> _listSFXPlaying;
    uint64_t _nPlayingFrame = 0;
};

}  // namespace Velqua
