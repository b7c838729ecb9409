// A sound player that plays through one audio source of its own, added to its object.
// Muting it mutes that source; stopping it stops the source.
#pragma once

#include "engine/audio/AudioSource.h"
#include "game/sound/SoundPlayerBase.h"

namespace Velqua {

class SoundPlayerEditorBase : public SoundPlayerBase {
public:
    using SoundPlayerBase::Play;
    void VelquakAwake() override;
    void SetMute(bool value) override;
    void Stop() override;
    // Adds the player's audio source with that loop flag and volume; it never starts by itself.
    void SetAudioSource(bool bLoop_, float nVol_);
    // The player's source; a looping one at volume 1 is added if none was set up yet.
    Engine::AudioSource* audioSource();

protected:
    Engine::Handle<Engine::AudioSource> _audioSource;
};

}  // namespace Velqua
