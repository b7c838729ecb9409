/*
 * Holds the current audio device in one shared slot and routes clip loading through it; an empty
 * slot is filled with a silent device when next asked for.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/SilentAudioDevice.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<AudioDevice>& CurrentSlot() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}
}  // namespace

AudioDevice& AudioDevice::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_shared<SilentAudioDevice>();
    // SetCurrent may destroy the device behind this reference, so fetch it anew instead of storing
    // it.
    return *slot;
}

void AudioDevice::SetCurrent(std::shared_ptr<AudioDevice> device) {
    CurrentSlot() = std::move(device);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    return AudioDevice::Current().LoadClip(path);
}

}  // namespace Velqua::Engine
