// An engine fixture on a fresh silent audio device, so a test can read back what was
// played, when, and how loud.
#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "tests/support/EngineFixture.h"

namespace Velqua::Test {

class AudioFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        device = std::make_shared<Engine::SilentAudioDevice>();
        Engine::AudioDevice::SetCurrent(device);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Engine::AudioDevice::SetCurrent(nullptr);
    }
    // How often a clip has been started so far.
    int StartsOf(const std::string& clip) const {
        int n = 0;
        for (const auto& p : device->played())
            if (p.clip == clip) ++n;
        return n;
    }

    std::shared_ptr<Engine::SilentAudioDevice> device;
};

}  // namespace Velqua::Test
