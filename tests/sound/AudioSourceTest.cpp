// Audio sources on the silent device: how long clips sound, what volume and mute do to
// everything a source plays, and reading clip lengths from WAV files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/WavFile.h"
#include "engine/core/Log.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/TempDir.h"

namespace Velqua {
namespace {

using Engine::AudioSource;
using Engine::GameObject;
using Engine::SilentAudioDevice;

// Drives audio sources through the fixture's silent device and compares what a source reports with
// the voices the device holds. Game time moves only when a test runs frames, so clip ends and
// frame records come out the same on each run. The later tests build a device of their own and
// check the lengths it reads from WAV files, with no source involved.
class AudioSourceTest : public Test::AudioFixture {
protected:
    AudioSource* NewSource() { return GameObject::Create("Speaker")->AddComponent<AudioSource>(); }
};

TEST_F(AudioSourceTest, AClipSoundsForItsLengthUnlessItLoops) {
    AudioSource* once = NewSource();
    once->SetClip(SilentAudioDevice::MakeClip("once", 0.5));
    AudioSource* looped = NewSource();
    looped->SetClip(SilentAudioDevice::MakeClip("looped", 0.5));
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    // The clip lasts 0.5 s. At 0.45 s it must still sound, and a further 0.1 s takes the clock to
    // about 0.55 s, past its end, while the looped twin goes on until Stop.
    RunFor(0.45);
    EXPECT_TRUE(once->isPlaying());
    RunFor(0.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, PlayStartsTheClipOverAndANewClipStopsTheOld) {
    AudioSource* s = NewSource();
    s->SetClip(SilentAudioDevice::MakeClip("a", 1));
    s->Play();
    // The second Play replaces the first voice instead of adding one, so the device still holds a
    // single voice.
    s->Play();
    ASSERT_EQ(device->Playing().size(), 1u);
    s->SetClip(SilentAudioDevice::MakeClip("b", 1));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(device->Playing().empty());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachEveryVoiceOfTheSource) {
    AudioSource* s = NewSource();
    s->SetClip(SilentAudioDevice::MakeClip("music", 10));
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(SilentAudioDevice::MakeClip("ping", 10), 0.5f);
    // Both voices already sound when the volume changes, so the change has to reach running
    // voices. The clip gets 0.8, and the one-shot keeps its own scale on top: 0.5 * 0.8 = 0.4.
    s->SetVolume(0.8f);
    auto voices = device->Playing();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(device->VolumeOf(voices[0].id), 0.8f);
    EXPECT_FLOAT_EQ(device->VolumeOf(voices[1].id), 0.4f);

    s->SetMute(true);
    EXPECT_TRUE(s->isPlaying()) << "a muted source goes on, silently";
    EXPECT_EQ(device->VolumeOf(voices[0].id), 0.0f);
    EXPECT_EQ(device->VolumeOf(voices[1].id), 0.0f);
    s->SetMute(false);
    EXPECT_FLOAT_EQ(device->VolumeOf(voices[1].id), 0.4f);

    // Out-of-range volumes are clamped to 0..1 and not refused: 3.0 becomes 1.0 and -1.0 becomes
    // 0.0.
    s->SetVolume(3.0f);
    EXPECT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1.0f);
    EXPECT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsThemAll) {
    AudioSource* s = NewSource();
    auto ping = SilentAudioDevice::MakeClip("ping", 1);
    s->PlayOneShot(ping);
    s->PlayOneShot(ping);
    EXPECT_EQ(device->Playing().size(), 2u);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
    s->Stop();
    EXPECT_TRUE(device->Playing().empty());
}

TEST_F(AudioSourceTest, AnInactiveOrDestroyedSourceIsSilent) {
    AudioSource* s = NewSource();
    s->SetClip(SilentAudioDevice::MakeClip("music", 10));
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_TRUE(device->Playing().empty());
    s->Play();
    s->PlayOneShot(s->clip());
    EXPECT_TRUE(device->Playing().empty()) << "a source on an inactive object plays nothing";

    s->gameObject()->SetActive(true);
    // Gives the source a sounding voice again, so that the destroy has something to silence. After
    // the destroy the test asks the device alone and leaves the source pointer untouched.
    s->Play();
    GameObject::DestroyImmediate(s->gameObject());
    EXPECT_TRUE(device->Playing().empty());
}

TEST_F(AudioSourceTest, SilentDeviceRecordsStartsByFrame) {
    AudioSource* s = NewSource();
    auto ping = SilentAudioDevice::MakeClip("ping", 0.1);
    RunFrames(1);
    s->PlayOneShot(ping);
    RunFrames(1);
    s->PlayOneShot(ping);
    s->PlayOneShot(SilentAudioDevice::MakeClip("pong", 0.1));
    // No frame runs between the last two starts and this read, so this frame holds ping and pong
    // in start order, and the frame before it holds the first ping alone.
    uint64_t frame = Engine::Time::frameCount();
    ASSERT_EQ(device->PlayedInFrame(frame).size(), 2u);
    EXPECT_EQ(device->PlayedInFrame(frame)[1].clip, "pong");
    EXPECT_EQ(device->PlayedInFrame(frame - 1).size(), 1u);
}

TEST(SilentAudioDeviceTest, ReadsTheLengthFromTheWavHeader) {
    Velqua::Test::TempDir dir;
    Engine::Synth::AudioBuffer buffer(2, 22050, 5513);  // a quarter of a second, stereo
    std::string path = (dir.path() / "chime.wav").string();
    Engine::Synth::WavFile::Write(buffer, path);
    SilentAudioDevice device;
    auto clip = device.LoadClip(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "chime");
    // 5513 / 22050 is about 0.250023 s, so the tolerance of 1e-6 would catch a length rounded to
    // 0.25. Counting the samples of both channels as frames would give about 0.5.
    EXPECT_NEAR(clip->length(), 5513.0 / 22050.0, 1e-6);
}

TEST(SilentAudioDeviceTest, RefusesWhatIsNotAWavFile) {
    Velqua::Test::TempDir dir;
    std::string junk = (dir.path() / "junk.wav").string();
    // The RIFF and WAVE tags sit where a real header has them, but the text ends right after
    // "data", so matching tags alone must not pass. The unnamed stream closes at the end of the
    // statement, which puts the bytes on disk before the load.
    std::ofstream(junk) << "RIFF....WAVEdata";
    SilentAudioDevice device;
    Engine::LogCapture log(Engine::LogLevel::Warning);
    // Each refusal gives an empty clip and logs one warning, hence two in the capture, which has
    // to be in place before the first load.
    EXPECT_FALSE(device.LoadClip(junk));
    EXPECT_FALSE(device.LoadClip((dir.path() / "missing.wav").string()));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u);
}

TEST(SilentAudioDeviceTest, PackagedClipsHaveTheirLength) {
    std::string path = std::string(VELQUA_BINARY_DIR) + "/packaged/Sound/button.wav";
    Engine::Synth::AudioBuffer pcm = Engine::Synth::WavFile::Read(path);
    SilentAudioDevice device;
    auto clip = device.LoadClip(path);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), pcm.Seconds(), 1e-6);
}

}  // namespace
}  // namespace Velqua
