#include "backends/common/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"

namespace Velqua::Engine::Backend {

namespace {

// A WAV file mapped read-only: a clip already in the mixer's format plays from the file's
// pages, which are read as they play and can be dropped by the system, instead of from a
// decoded copy (the music tracks are megabytes each).
struct MappedFile {
    void* data = MAP_FAILED;
    size_t size = 0;
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            size = static_cast<size_t>(st.st_size);
            data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data != MAP_FAILED) ::munmap(data, size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return data != MAP_FAILED; }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
};

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::optional<SdlAudioDevice::PcmSpan> SdlAudioDevice::FindPcm(const uint8_t* file, size_t size,
                                                               int frequency, int channels) {
    if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool formatMatches = false;
    int blockAlign = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* id = file + at;
        const size_t length = Le32(file + at + 4);
        const size_t body = at + 8;
        if (length > size - body) return std::nullopt;  // a chunk past the end: damaged
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16) return std::nullopt;
            const uint8_t* f = file + body;
            // 16-bit little-endian PCM at the mixer's rate and channel count (the mixer's
            // S16 is the machine's order, little-endian on the machines this runs on).
            formatMatches = Le16(f) == 1 && Le16(f + 2) == channels && Le32(f + 4) == uint32_t(frequency) &&
                            Le16(f + 14) == 16 && Le16(f + 12) == channels * 2;
            blockAlign = Le16(f + 12);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!formatMatches || blockAlign <= 0) return std::nullopt;
            const size_t whole = length - length % static_cast<size_t>(blockAlign);
            if (whole == 0) return std::nullopt;
            return PcmSpan{body, whole};
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

namespace {

class SdlClip : public AudioClip {
public:
    SdlClip(std::string name, double length, Mix_Chunk* chunk, const SdlAudioDevice* owner,
            std::unique_ptr<MappedFile> mapped = nullptr)
        : AudioClip(std::move(name), length), chunk(chunk), owner(owner), mapped(std::move(mapped)) {}
    // Freeing a chunk also halts the channels still playing it (before its pages go).
    ~SdlClip() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
    const SdlAudioDevice* owner;
    std::unique_ptr<MappedFile> mapped;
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
    // No output to be had: nothing is mixed at all (SDL's dummy driver would mix in real time,
    // dozens of wakes a second, and play nothing). The game then keeps the sounds' time on the
    // silent device.
    _noOutput = true;
    PlatformLog::Write(LogLevel::Info, "Audio: no sound output, playing silently");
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
        _mixesS16LE = format == AUDIO_S16LSB;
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
    std::string name = std::filesystem::path(path).stem().string();
    if (auto mapped = std::make_unique<MappedFile>(path); _mixesS16LE && mapped->ok()) {
        if (std::optional<PcmSpan> pcm = FindPcm(mapped->bytes(), mapped->size, _frequency, _channels)) {
            // The mixer only reads a chunk's samples (effects work on a copy).
            auto* samples = const_cast<Uint8*>(mapped->bytes() + pcm->offset);
            if (Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(pcm->length))) {
                double length = double(chunk->alen) / (double(_frequency) * _bytesPerFrame);
                return std::make_shared<SdlClip>(std::move(name), length, chunk, this, std::move(mapped));
            }
        }
    }
    // Another format (or a file the quick way cannot vouch for): decoded and converted.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        PlatformLog::Write(LogLevel::Warning, "Audio: not a clip: " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    double length = double(chunk->alen) / (double(_frequency) * _bytesPerFrame);
    return std::make_shared<SdlClip>(std::move(name), length, chunk, this);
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
