// An audio device that makes no sound: it reads a clip's length from its WAV header,
// keeps each voice's time on the real frame clock (so a clip "ends" after its length,
// as it would on speakers), and records every start. Tests and the headless driver run
// on it and read back what was played, when and how loud.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Velqua::Engine {

class SilentAudioDevice : public AudioDevice {
public:
    struct Played {
        std::string clip;
        bool loop = false;
        float volume = 0;
        uint64_t frame = 0;  // frame count when it started
        double time = 0;     // real seconds since start when it started
    };
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        float volume = 0;
        double startedAt = 0;
    };

    // A clip of the given length without a file (tests).
    static std::shared_ptr<AudioClip> MakeClip(std::string name, double length);

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    // Every start, oldest first (the most recent starts only, so a long run stays small).
    const std::deque<Played>& played() const { return _played; }
    std::vector<Played> PlayedInFrame(uint64_t frame) const;
    // Voices sounding now, in start order.
    std::vector<Voice> Playing() const;
    // The volume a voice plays at (0 when it has ended).
    float VolumeOf(VoiceId voice) const;
    void ClearPlayed() { _played.clear(); }

    static constexpr size_t MAX_PLAYED = 4096;

private:
    bool Sounding(const Voice& v) const;
    std::map<VoiceId, Voice> _voices;
    std::deque<Played> _played;
    VoiceId _nextId = 1;
};

}  // namespace Velqua::Engine
