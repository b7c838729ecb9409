// A sound emitter on an object: a clip with loop, volume and mute, played from its start
// or stopped, plus one-shots of any clip that overlap each other and the main clip. Volume
// and mute apply at once to everything the source is playing; a muted source keeps
// playing silently. Nothing starts by itself, and disabling or destroying the source
// silences it.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace Velqua::Engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // A different clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return _loop; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { _loop = loop; }
    float volume() const { return _volume; }
    // Kept within 0 to 1.
    void SetVolume(float volume);
    bool mute() const { return _mute; }
    void SetMute(bool mute);

    // Plays the clip from its start (a playing one starts over). Nothing without a clip or
    // while the source is disabled.
    void Play();
    // Ends the clip and every one-shot.
    void Stop();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Whether the clip started by Play is still sounding (one-shots do not count).
    bool isPlaying() const;

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    bool CanPlay() const;
    float Effective(float scale) const { return _mute ? 0.0f : _volume * scale; }
    void ApplyVolume();
    struct OneShot {
        AudioDevice::VoiceId voice;
        float scale;
    };
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    bool _mute = false;
    AudioDevice::VoiceId _main = 0;
    std::vector<OneShot> _oneShots;
};

}  // namespace Velqua::Engine
