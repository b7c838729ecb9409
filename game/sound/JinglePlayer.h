// Plays jingles on a pool of non-looping sources, so several can sound at once; a source
// is reused once its jingle has ended. No jingle exists in this game, so nothing calls it.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/sound/SoundPlayerBase.h"

namespace Velqua {

class JinglePlayer : public SoundPlayerBase {
public:
    using SoundPlayerBase::Play;
    using SoundPlayerBase::Stop;
    void Play(E_Jingle eJingle_) override;
    void Stop(E_Jingle eJingle_);
    size_t sourceCount() const { return _listAudioSource.size(); }

private:
    std::vector<Engine::Handle<Engine::AudioSource>> _listAudioSource;
};

}  // namespace Velqua
