// What plays sound: loads clips and plays voices (one playing instance of a clip, looped
// or once) at a volume. Sources talk to the current device; the window installs a mixer,
// while tests and the headless driver run on a silent device that only keeps time and
// records what was played. With none installed, sound is the silent device's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Velqua::Engine {

class AudioDevice {
public:
    using VoiceId = uint64_t;  // 0 = no voice

    virtual ~AudioDevice() = default;

    // nullptr (logged) when the file is missing or not a clip this device can play.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
    // Starts the clip; 0 when it could not start (no free voice, a clip of another device).
    virtual VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
    // Ending a voice that has already ended does nothing.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    static AudioDevice& Current();
    // nullptr goes back to a silent device.
    static void SetCurrent(std::shared_ptr<AudioDevice> device);
};

}  // namespace Velqua::Engine
