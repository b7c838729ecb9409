// Sound effects: each effect at most once a frame whoever plays it, mute, and loops.
#include <gtest/gtest.h>

#include "tests/sound/SoundFixture.h"

namespace Velqua {
namespace {

// Plays an effect from its Update, as a view reacting to a tap would.
class PlaysEveryFrame : public Engine::Component {
public:
    E_SFX effect = E_SFX::button;

protected:
    void Update() override { SoundManager::Instance()->sfx()->Play(effect); }
};

class SFXPlayerTest : public Test::SoundFixture {};

TEST_F(SFXPlayerTest, AnEffectSoundsAtMostOnceAFrame) {
    SFXPlayer* sfx = sound->sfx();
    sfx->Play(E_SFX::sfx_coin_get);
    sfx->Play(E_SFX::sfx_coin_get);
    sfx->Play(E_SFX::sfx_nyan_out);
    EXPECT_EQ(StartsOf("sfx_coin_get"), 1);
    EXPECT_EQ(StartsOf("sfx_nyan_out"), 1) << "other effects are not held back";
    RunFrames(1);
    sfx->Play(E_SFX::sfx_coin_get);
    EXPECT_EQ(StartsOf("sfx_coin_get"), 2) << "the next frame plays it again";
    EXPECT_EQ(device->Playing().size(), 3u) << "one-shots overlap";
}

TEST_F(SFXPlayerTest, APlayInEveryFrameSoundsInEveryFrame) {
    // Taps and views play effects before the frame's tasks resume; a play there must not
    // be taken for a repeat of the previous frame's.
    Engine::GameObject::Create("Tapper")->AddComponent<PlaysEveryFrame>();
    RunFrames(3);
    EXPECT_EQ(StartsOf("button"), 3);
}

TEST_F(SFXPlayerTest, MutedEffectsAndMissingClipsPlayNothing) {
    sound->sfx()->SetMute(true);
    sound->sfx()->Play(E_SFX::button);
    sound->sfx()->PlayLoop(E_SFX::sfx_drop);
    EXPECT_TRUE(sound->sfx()->mute());
    EXPECT_TRUE(device->played().empty());

    RunFrames(1);
    sound->sfx()->SetMute(false);
    sound->sfx()->SetAudioClipList({Clip("button", 0.5)});
    sound->sfx()->Play(E_SFX::sfx_ui_popup_open);  // beyond the list
    sound->sfx()->Play(E_SFX::NONE);
    EXPECT_TRUE(device->played().empty());
    sound->sfx()->Play(E_SFX::button);
    EXPECT_EQ(StartsOf("button"), 1);
}

TEST_F(SFXPlayerTest, ALoopRepeatsEveryClipLengthUntilStopped) {
    SFXPlayer* sfx = sound->sfx();
    sfx->PlayLoop(E_SFX::sfx_drop);  // a 0.5 s clip
    sfx->PlayLoop(E_SFX::sfx_drop);
    EXPECT_EQ(StartsOf("sfx_drop"), 1) << "one loop per effect";
    RunFor(1.25);
    EXPECT_EQ(StartsOf("sfx_drop"), 3) << "at 0, 0.5 and 1.0 s";
    sfx->StopLoop(E_SFX::sfx_drop);
    EXPECT_FALSE(sfx->soundPlayerLoop()->IsLooping(E_SFX::sfx_drop));
    EXPECT_EQ(device->Playing().size(), 1u) << "the round already started plays to its end";
    RunFor(2);
    EXPECT_EQ(StartsOf("sfx_drop"), 3);
    sfx->PlayLoop(E_SFX::sfx_drop);
    EXPECT_EQ(StartsOf("sfx_drop"), 4) << "a stopped loop can start again";
}

TEST_F(SFXPlayerTest, LoopsAndOneShotsHaveSourcesOfTheirOwn) {
    SFXPlayer* sfx = sound->sfx();
    sfx->PlayLoop(E_SFX::sfx_growup);
    sfx->soundPlayer()->Stop();
    RunFor(0.6);
    EXPECT_EQ(StartsOf("sfx_growup"), 2) << "stopping one-shots leaves the loop going";
    sfx->StopLoop(E_SFX::sfx_growup);
}

}  // namespace
}  // namespace Velqua
