// Sound through SDL2_mixer: clips are WAV files (played from the mapped file when already in
// the mixer's format, else decoded into it), voices
// are mixer channels (more are added when all are busy). It opens the default output;
// when there is none (a machine without a sound card, a container) it stays closed and says
// so, and the game keeps time on the silent device rather than mixing for nobody.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Velqua::Engine::Backend {

class SdlAudioDevice : public AudioDevice {
public:
    // driver: an SDL audio driver to use first ("" = SDL's choice).
    explicit SdlAudioDevice(const std::string& driver = "");
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool ok() const { return _open; }
    // Closed because there is no sound output here (not because the mixer failed).
    bool noOutput() const { return _noOutput; }
    // The SDL driver in use.
    const std::string& driver() const { return _driver; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    // Where the samples of a WAV file in memory lie when they are 16-bit PCM at the given rate
    // and channel count (whole frames only); none for another format or a damaged file.
    struct PcmSpan {
        size_t offset = 0, length = 0;
    };
    static std::optional<PcmSpan> FindPcm(const uint8_t* file, size_t size, int frequency, int channels);

private:
    bool Open(const char* driver);
    // The channel a live voice plays on, or -1.
    int ChannelOf(VoiceId voice) const;

    bool _open = false;
    bool _noOutput = false;
    std::string _driver;
    int _frequency = 0, _channels = 0, _bytesPerFrame = 0;
    bool _mixesS16LE = false;     // the mixer's samples are 16-bit little-endian
    std::vector<VoiceId> _owner;  // per mixer channel: the voice started on it last
    VoiceId _nextId = 1;
};

}  // namespace Velqua::Engine::Backend
