// The manager's clips come from the packaged Sound folder by enum name, and the shell's
// sound points (start-up music, the click, the restart's stop) reach the players.
#include <gtest/gtest.h>

#include "game/startup/Container.h"
#include "tests/sound/SoundFixture.h"

namespace Velqua {
namespace {

class SoundManagerTest : public Test::AudioFixture {};

// Uses each member's number as the clip's index and its name as the name the clip must carry. An
// ASSERT in this void helper leaves only the helper, so the calling test still goes on to its next
// list.
template <class E>
void ExpectEveryMemberHasItsClip(const AudioClipList& list) {
    for (const auto& [name, value] : EnumTraits<E>::members) {
        // Negative members have no place in a list; cast to size_t, -1 would become a huge index
        // and fail the bounds check below.
        if (static_cast<int>(value) < 0) continue;
        ASSERT_LT(static_cast<size_t>(value), list.size()) << name;
        const auto& clip = list[static_cast<size_t>(value)];
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.05f) << name;
    }
}

TEST_F(SoundManagerTest, EveryTrackAndEffectHasAPackagedClipAtItsIndex) {
    SoundManager* sound = SoundManager::Instance();
    sound->LoadClips(std::string(VELQUA_BINARY_DIR) + "/packaged/Sound");
    ExpectEveryMemberHasItsClip<E_BGM>(sound->arrBGM);
    ExpectEveryMemberHasItsClip<E_SFX>(sound->arrSFX);
    EXPECT_TRUE(sound->arrJingle.empty());
    EXPECT_EQ(sound->sfx()->soundPlayerLoop()->audioClips().size(), sound->arrSFX.size())
        << "both effect players";
}

TEST_F(SoundManagerTest, PlayersAreMadeAgainWithTheirClipsWhenDestroyed) {
    SoundManager* sound = SoundManager::Instance();
    // The null fills index 0, so the clip sits at index 1, the number bgm_game has to have for the
    // Play call below to find it.
    sound->SetClipLists({nullptr, Engine::SilentAudioDevice::MakeClip("bgm_game", 5)}, {}, {});
    Engine::GameObject::Destroy(sound->bgm());
    RunFrames(1);
    // The player is asked for again because the old one was destroyed. SetClipLists is not
    // repeated, so the replacement has to get its clips from the manager.
    sound->bgm()->Play(E_BGM::bgm_game);
    EXPECT_EQ(StartsOf("bgm_game"), 1);
}

using ShellSoundTest = Test::SoundPrefsFixture;

TEST_F(ShellSoundTest, StartUpPlaysThePotMusicUnlessTurnedOff) {
    Container::InitializeSound();
    EXPECT_EQ(musicPlaying(), "bgm_game");
    SoundManager::Instance()->bgm()->Stop();
    RunFor(1.5);
    EXPECT_EQ(musicPlaying(), "");

    Engine::Preferences::SetInt("uid_bgm", 0);
    Container::InitializeSound();
    RunFor(1.5);
    // The count covers the whole test, so 1 is the start made by the first call; music from the
    // second call would make it 2.
    EXPECT_EQ(StartsOf("bgm_game"), 1);
}

TEST_F(ShellSoundTest, TheClickSoundHonoursTheEffectsSetting) {
    SoundManager::PlayButtonSound();
    EXPECT_EQ(StartsOf("button"), 1);
    RunFrames(1);
    Engine::Preferences::SetInt("uid_sfx", 0);
    Container::InitializeSound();
    SoundManager::PlayButtonSound();
    EXPECT_EQ(StartsOf("button"), 1);
}

}  // namespace
}  // namespace Velqua
