/*
 * Stands in for real playback by keeping time. Loading reads a clip's length from its WAV header,
 * and a voice counts as sounding while the unscaled clock has not passed its start plus that
 * length. Ended voices may stay in the map until the next Start, so queries test Sounding as well
 * as presence. A separate, bounded log remembers what was started, even after the voice is gone.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Velqua::Engine {

namespace {

// Builds the value low byte first, as WAV stores it, whatever the machine's byte order: bytes 0x44
// 0xAC give 0xAC44, or 44100.
uint32_t U16(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const unsigned char* p) {
    return U16(p) | U16(p + 2) << 16;
}

// The length in seconds of a PCM WAV file, from its header alone; negative when the file
// is not one. Music tracks are megabytes, and all the silent device needs is their length.
double WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1;
    uint32_t bytesPerSecond = 0;
    // The bound ends the search in a file that strings together endless small chunks before any
    // data.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return -1;
        uint32_t size = U32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) return -1;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            uint32_t channels = U16(fmt + 2), rate = U32(fmt + 4), bits = U16(fmt + 14);
            if (channels == 0 || rate == 0 || bits == 0 || bits % 8 != 0) return -1;
            // For 44100 Hz, 2 channels and 16 bits this is 176400, so a data chunk of 352800 bytes
            // lasts 2 seconds.
            bytesPerSecond = rate * channels * (bits / 8);
            // Skips what remains of the chunk beyond the 16 bytes read, plus the padding byte that
            // follows an odd size. Without the padding the next chunk header would be read one
            // byte off.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Without a format chunk before the data there is no rate to divide by.
            if (bytesPerSecond == 0) return -1;
            return double(size) / bytesPerSecond;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return -1;
}

}  // namespace

std::shared_ptr<AudioClip> SilentAudioDevice::MakeClip(std::string name, double length) {
    return std::make_shared<AudioClip>(std::move(name), length < 0 ? 0 : length);
}

std::shared_ptr<AudioClip> SilentAudioDevice::LoadClip(const std::string& path) {
    double length = WavLength(path);
    if (length < 0) {
        PlatformLog::Write(LogLevel::Warning, "Audio: not a clip: " + path);
        return nullptr;
    }
    return MakeClip(std::filesystem::path(path).stem().string(), length);
}

bool SilentAudioDevice::Sounding(const Voice& v) const {
    // A loop sounds until it is stopped. Unscaled time keeps clip lengths true when game time is
    // slowed or paused.
    return v.loop || Time::unscaledTime() < v.startedAt + v.clip->length();
}

AudioDevice::VoiceId SilentAudioDevice::Start(const std::shared_ptr<AudioClip>& clip, bool loop,
                                              float volume) {
    if (!clip) return 0;
    // Clears out voices that ran to their end, since nothing else removes them unless Stop is
    // called.
    std::erase_if(_voices, [this](const auto& kv) { return !Sounding(kv.second); });
    VoiceId id = _nextId++;
    _voices[id] = Voice{id, clip, loop, volume, Time::unscaledTime()};
    // Records the volume at the start; later SetVolume calls change the voice but not this entry.
    // The oldest entries go once the log exceeds MAX_PLAYED.
    _played.push_back(Played{clip->name(), loop, volume, Time::frameCount(), Time::unscaledTime()});
    while (_played.size() > MAX_PLAYED) _played.pop_front();
    return id;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    _voices.erase(voice);
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && Sounding(it->second);
}

// Finds only starts still held in the bounded log, so ask soon after the frame in question.
std::vector<SilentAudioDevice::Played> SilentAudioDevice::PlayedInFrame(uint64_t frame) const {
    std::vector<Played> out;
    for (const auto& p : _played)
        if (p.frame == frame) out.push_back(p);
    return out;
}

std::vector<SilentAudioDevice::Voice> SilentAudioDevice::Playing() const {
    std::vector<Voice> out;
    for (const auto& [id, v] : _voices)
        if (Sounding(v)) out.push_back(v);
    return out;
}

float SilentAudioDevice::VolumeOf(VoiceId voice) const {
    auto it = _voices.find(voice);
    // An ended or unknown voice gives 0, the same as one playing at zero volume; IsPlaying tells
    // them apart.
    return it != _voices.end() && Sounding(it->second) ? it->second.volume : 0.0f;
}

}  // namespace Velqua::Engine
