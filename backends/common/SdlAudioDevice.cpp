#include "backends/common/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace Velqua::Engine::Backend {

namespace {

class SdlClip : public AudioClip {
public:
    SdlClip(std::string name, double length, Mix_Chunk* chunk, const SdlAudioDevice* owner)
        : AudioClip(std::move(name), length), chunk(chunk), owner(owner) {}
    // Freeing a chunk also halts the channels still playing it.
    ~SdlClip() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
    const SdlAudioDevice* owner;
};

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(const std::string& driver) {
    if (!driver.empty() && Open(driver.c_str())) return;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) {
        if (Open(nullptr)) return;
    } else {
        // No sound hardware here (a container, a server): only a sound server could play,
        // and probing the hardware drivers would fill the terminal with their complaints.
        for (const char* server : {"pipewire", "pulseaudio"})
            if (Open(server)) return;
    }
    // No output to be had: the dummy driver consumes the mix in real time and plays nothing.
    if (Open("dummy")) {
        PlatformLog::Write(LogLevel::Info, "Audio: no sound output, playing silently");
        return;
    }
    PlatformLog::Write(LogLevel::Warning, std::string("Audio: the mixer could not start: ") + Mix_GetError());
}

bool SdlAudioDevice::Open(const char* driver) {
    if (driver)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        Uint16 format = 0;
        Mix_QuerySpec(&_frequency, &format, &_channels);
        _bytesPerFrame = _channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
        _owner.assign(static_cast<size_t>(Mix_AllocateChannels(16)), 0);
        const char* name = SDL_GetCurrentAudioDriver();
        _driver = name ? name : "";
        _open = true;
        PlatformLog::Write(LogLevel::Info, "Audio: mixing through " + _driver);
        return true;
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudioDevice::LoadClip(const std::string& path) {
    if (!_open) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        PlatformLog::Write(LogLevel::Warning, "Audio: not a clip: " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    double length = double(chunk->alen) / (double(_frequency) * _bytesPerFrame);
    return std::make_shared<SdlClip>(std::filesystem::path(path).stem().string(), length, chunk, this);
}

AudioDevice::VoiceId SdlAudioDevice::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    auto* sdl = dynamic_cast<SdlClip*>(clip.get());
    if (!_open || !sdl || sdl->owner != this) return 0;
    int channel = Mix_PlayChannel(-1, sdl->chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: add more rather than drop the sound.
        _owner.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(_owner.size()) * 2)), 0);
        channel = Mix_PlayChannel(-1, sdl->chunk, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    VoiceId id = _nextId++;
    _owner[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    auto it = std::find(_owner.begin(), _owner.end(), voice);
    return it == _owner.end() ? -1 : static_cast<int>(it - _owner.begin());
}

void SdlAudioDevice::Stop(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _owner[static_cast<size_t>(channel)] = 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace Velqua::Engine::Backend
