// Plays effects as overlapping one-shots on one source, and keeps effects going in a loop:
// a loop plays its clip again each time the clip's length has passed, until it is stopped
// (the round already started plays to its end).
#pragma once

#include <unordered_map>

#include "engine/tasks/Task.h"
#include "game/sound/SFXCompareKey.h"
#include "game/sound/SoundPlayerEditorBase.h"

namespace Velqua {

class SFXSourcePlayer : public SoundPlayerEditorBase {
public:
    using SoundPlayerEditorBase::Play;
    void VelquakAwake() override;
    void Play(E_SFX eSFX_) override;
    void PlayLoop(E_SFX eSFX_);
    void StopLoop(E_SFX eSFX_);
    bool IsLooping(E_SFX eSFX_) const;

private:
    Engine::Task LoopRoutine(std::shared_ptr<Engine::AudioClip> clip);
    std::unordered_map<E_SFX, Engine::TaskHandle, SFXCompareKey, SFXCompareKey> _dicLoop;
};

}  // namespace Velqua
