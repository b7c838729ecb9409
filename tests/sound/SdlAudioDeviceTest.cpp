// The mixer device on SDL's dummy driver (the fallback of a machine without sound): it
// opens, loads packaged clips with their length, and plays, loops and stops voices.
#include <gtest/gtest.h>

#include "backends/common/SdlAudioDevice.h"
#include "engine/audio/synth/WavFile.h"
#include "engine/core/Log.h"

namespace Velqua {
namespace {

using Engine::Backend::SdlAudioDevice;

std::string Packaged(const std::string& name) {
    return std::string(VELQUA_BINARY_DIR) + "/packaged/Sound/" + name;
}

TEST(SdlAudioDeviceTest, PlaysAndStopsOnTheDummyDriver) {
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    EXPECT_EQ(device.driver(), "dummy");
    auto music = device.LoadClip(Packaged("bgm_game.wav"));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->name(), "bgm_game");
    EXPECT_NEAR(music->length(), Engine::Synth::WavFile::Read(Packaged("bgm_game.wav")).Seconds(), 1e-3);

    auto loop = device.Start(music, true, 0.5f);
    auto once = device.Start(music, false, 1.0f);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, loop);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(device.IsPlaying(once));
    device.Stop(once);
    EXPECT_FALSE(device.IsPlaying(once));
    EXPECT_TRUE(device.IsPlaying(loop));
    device.Stop(once);  // twice is harmless
    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));
}

TEST(SdlAudioDeviceTest, MoreVoicesThanChannelsAllPlay) {
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    auto clip = device.LoadClip(Packaged("bgm_cointree.wav"));
    ASSERT_TRUE(clip);
    std::vector<Engine::AudioDevice::VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(device.Start(clip, true, 1));
    for (auto v : voices) EXPECT_TRUE(device.IsPlaying(v));
}

TEST(SdlAudioDeviceTest, RefusesMissingFilesAndForeignClips) {
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    Engine::LogCapture log(Engine::LogLevel::Warning);
    EXPECT_FALSE(device.LoadClip(Packaged("no_such_clip.wav")));
    EXPECT_TRUE(log.Contains("no_such_clip.wav", Engine::LogLevel::Warning));
    auto foreign = std::make_shared<Engine::AudioClip>("made elsewhere", 1.0);
    EXPECT_EQ(device.Start(foreign, false, 1), 0u);
}

}  // namespace
}  // namespace Velqua
