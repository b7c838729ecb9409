// A loaded sound: its name (the file name without its extension) and its length in
// seconds. The audio device that loaded it keeps whatever it needs to play it; game code
// only names clips, hands them to sources and asks how long they are.
#pragma once

#include <memory>
#include <string>

namespace Velqua::Engine {

class AudioClip {
public:
    AudioClip(std::string name, double length) : _name(std::move(name)), _length(length) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return _name; }
    float length() const { return static_cast<float>(_length); }

    // Loads a WAV file through the current audio device; nullptr (logged) when it cannot.
    static std::shared_ptr<AudioClip> Load(const std::string& path);

private:
    std::string _name;
    double _length;
};

}  // namespace Velqua::Engine
