// Music: the fade timeline in tenth-of-a-second steps, the hand-over to the next track,
// the mute rules with pause and resume, and the stored sound choices at start-up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs/Preferences.h"
#include "game/sound/SoundSettings.h"
#include "tests/sound/SoundFixture.h"

namespace Velqua {
namespace {

// Steps the music player frame by frame and watches the volume of its source, the track that
// sounds and how often each track was started. The helpers turn a run of frames into a list of
// volume changes and check that list against the expected fade. Most expectations rest on fades of
// ten steps, a tenth of a second apart, with the first step taken inside the call that starts the
// fade. The last tests store sound choices in the preferences and check that initialization turns
// them into mutes.
class BGMPlayerTest : public Test::SoundFixture {
protected:
    struct Step {
        double at;  // game time of the change
        float volume;
    };
    // Runs frames for that long and notes every change of the music volume.
    std::vector<Step> VolumeChanges(double seconds) {
        std::vector<Step> out;
        // The volume at the call is the baseline, so a step taken just before, such as the one
        // inside Play, does not appear in the list.
        float last = musicSource()->volume();
        double end = Engine::Time::time() + seconds;
        while (Engine::Time::time() < end) {
            RunFrames(1);
            // Assigning last inside the braces records the new volume and moves the baseline in
            // one go. The time noted is that of the frame just run.
            if (float v = musicSource()->volume(); v != last) out.push_back({Engine::Time::time(), last = v});
        }
        return out;
    }
    // The volumes go through the levels given, a fade step (a tenth of a second, give or
    // take the frame it lands in) apart.
    void ExpectFadeSteps(const std::vector<Step>& got, const std::vector<float>& levels) {
        // The size check guards the indexing below. A failed ASSERT leaves this helper only, and
        // the calling test carries on.
        ASSERT_EQ(got.size(), levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_NEAR(got[i].volume, levels[i], 1e-5) << "step " << i;
            if (i > 0) {
                EXPECT_GE(got[i].at - got[i - 1].at, 0.1 - 1e-6) << "step " << i;
                EXPECT_LE(got[i].at - got[i - 1].at, 0.1 + 1.0 / 60 + 1e-6) << "step " << i;
            }
        }
    }
};

TEST_F(BGMPlayerTest, FadesInATenthEveryTenthOfASecond) {
    sound->bgm()->Play(E_BGM::bgm_game);
    EXPECT_EQ(musicPlaying(), "bgm_game");
    EXPECT_NEAR(musicSource()->volume(), 0.1f, 1e-6) << "the first step comes at once";
    std::vector<Step> steps = VolumeChanges(2.0);
    ExpectFadeSteps(steps, {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
    // Nine steps follow the immediate one. Each takes 0.1 s to about 0.117 s, so the last comes
    // 0.9 s to 1.05 s after Play. The bound is absolute game time and so needs a clock that starts
    // near zero.
    EXPECT_LT(steps.back().at, 1.1);
    EXPECT_FALSE(sound->bgm()->soundPlayer()->fading());
    auto voices = device->Playing();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(device->VolumeOf(voices[0].id), 1.0f) << "the device plays at the source's volume";
}

TEST_F(BGMPlayerTest, ANewTrackWaitsForTheOldOneToFadeOut) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->Play(E_BGM::bgm_cointree);
    EXPECT_EQ(sound->bgm()->eBGM(), E_BGM::bgm_cointree);
    // The request itself takes the first step down, from 1.0 to 0.9, before any frame runs.
    EXPECT_NEAR(musicSource()->volume(), 0.9f, 1e-6);
    std::vector<Step> out = VolumeChanges(0.95);
    // The step to zero falls 0.9 s to 1.05 s after the request, on either side of the 0.95 s
    // window. Dropping it makes the list the same in both cases.
    std::erase_if(out, [](const Step& st) { return st.volume < 0.05f; });
    ExpectFadeSteps(out, {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f});
    EXPECT_EQ(musicPlaying(), "bgm_game") << "still the old track while it fades out";
    EXPECT_EQ(StartsOf("bgm_cointree"), 0);
    // About a second after the request the new track starts from silence and fades in.
    RunFor(0.5);
    EXPECT_EQ(musicPlaying(), "bgm_cointree");
    EXPECT_EQ(StartsOf("bgm_cointree"), 1);
    // The request came at about 1.5 s of game time, so subtracting that leaves the wait between
    // the request and the new track's start.
    double startedAfter = device->played().back().time - 1.5;
    EXPECT_GT(startedAfter, 0.95);
    EXPECT_LT(startedAfter, 1.35);
    RunFor(1.5);
    EXPECT_EQ(musicSource()->volume(), 1.0f);
}

TEST_F(BGMPlayerTest, ARequestDuringAFadeStartsOverFromTheCurrentVolume) {
    sound->bgm()->Play(E_BGM::bgm_game);
    // Play sets 0.1 and three more steps fit into 0.35 s, so the volume is about 0.4, well inside
    // the bounds below.
    RunFor(0.35);
    float before = musicSource()->volume();
    ASSERT_GT(before, 0.25f);
    ASSERT_LT(before, 0.75f);
    sound->bgm()->Play(E_BGM::bgm_cointree);
    EXPECT_NEAR(musicSource()->volume(), before - 0.1f, 1e-5) << "fading out from where it was";
    // The wait scales with the volume left to fade. From 0.4 it is 0.1 * 4 + 0.2 = 0.6 s, enough
    // for the remaining steps and the start of the new track.
    RunFor(0.1 * (before * 10) + 0.2);
    EXPECT_EQ(musicPlaying(), "bgm_cointree");
    EXPECT_EQ(StartsOf("bgm_game"), 1);
}

TEST_F(BGMPlayerTest, TheSameTrackFadesOutAndStartsAgain) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(0.5);
    // The request gives 0.9 at once and at least four more steps fit into half a second, so the
    // volume is 0.5 or lower.
    EXPECT_LT(musicSource()->volume(), 0.6f);
    RunFor(1.0);
    EXPECT_EQ(StartsOf("bgm_game"), 2);
}

TEST_F(BGMPlayerTest, StopFadesOutAndForgetsTheTrack) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->Stop();
    RunFor(1.3);
    EXPECT_EQ(musicPlaying(), "");
    // Unmuting restarts whatever track the player remembers, so this pair of calls shows that Stop
    // left none.
    sound->bgm()->SetMute(true);
    sound->bgm()->SetMute(false);
    EXPECT_EQ(musicPlaying(), "") << "nothing to start again after a stop";
}

TEST_F(BGMPlayerTest, MutingStopsAndUnmutingRestartsTheCurrentTrack) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->SetMute(true);
    EXPECT_EQ(musicPlaying(), "");
    // Muting twice must change nothing. The start count stays at 1 here, so the 2 below comes from
    // the unmute alone.
    sound->bgm()->SetMute(true);
    EXPECT_EQ(StartsOf("bgm_game"), 1);
    sound->bgm()->SetMute(false);
    EXPECT_EQ(musicPlaying(), "bgm_game");
    EXPECT_EQ(StartsOf("bgm_game"), 2) << "from its start";
    EXPECT_NEAR(musicSource()->volume(), 0.1f, 1e-5) << "with a fade-in";
}

TEST_F(BGMPlayerTest, ATrackRequestedWhileMutedStartsOnUnmute) {
    sound->bgm()->SetMute(true);
    sound->bgm()->Play(E_BGM::bgm_cointree);
    RunFor(0.5);
    EXPECT_EQ(musicPlaying(), "");
    sound->bgm()->SetMute(false);
    EXPECT_EQ(musicPlaying(), "bgm_cointree");
}

TEST_F(BGMPlayerTest, PlayNoneOnlyRecordsNone) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->Play(E_BGM::NONE);
    RunFor(1.5);
    EXPECT_EQ(musicPlaying(), "bgm_game") << "the playing track goes on";
    // The request for NONE left the sound alone but replaced the remembered track. Muting now ends
    // the old track and unmuting finds nothing to start.
    sound->bgm()->SetMute(true);
    sound->bgm()->SetMute(false);
    EXPECT_EQ(musicPlaying(), "");
}

TEST_F(BGMPlayerTest, PauseAndResumeKeepAMuteThatWasThereBefore) {
    struct Case {
        const char* name;
        bool mutedBefore;
        bool mutedAfterResume;
    };
    for (Case c : {Case{"playing", false, false}, Case{"muted by the player", true, true}}) {
        SCOPED_TRACE(c.name);
        // The mute is set before Play, so in the second case the track is remembered without
        // sounding, and Resume has to leave it that way.
        sound->bgm()->SetMute(c.mutedBefore);
        sound->bgm()->Play(E_BGM::bgm_game);
        RunFor(1.5);
        sound->bgm()->Pause();
        EXPECT_TRUE(sound->bgm()->mute());
        EXPECT_EQ(musicPlaying(), "");
        sound->bgm()->Resume();
        EXPECT_EQ(sound->bgm()->mute(), c.mutedAfterResume);
        EXPECT_EQ(musicPlaying(), c.mutedAfterResume ? "" : "bgm_game");
        // Clears the mute and lets the fade-out finish, so that the next case does not inherit a
        // mute or a sounding track.
        sound->bgm()->SetMute(false);
        sound->bgm()->Stop();
        RunFor(1.5);
    }
}

TEST_F(BGMPlayerTest, AnAdvertPausesAndResumesTheMusic) {
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(1.5);
    sound->bgm()->Pause();
    EXPECT_EQ(musicPlaying(), "");
    // A second pause before the resume (a retried advert) must not make the pause's own
    // mute look like the player's choice.
    sound->bgm()->Pause();
    sound->bgm()->Resume();
    EXPECT_FALSE(sound->bgm()->mute());
    EXPECT_EQ(musicPlaying(), "bgm_game");
    sound->bgm()->Resume();
    EXPECT_FALSE(sound->bgm()->mute()) << "a resume without a pause changes nothing";
    // No pause is open at this point, so the mute is the player's own choice and Resume must not
    // lift it.
    sound->bgm()->SetMute(true);
    sound->bgm()->Resume();
    EXPECT_TRUE(sound->bgm()->mute());
}

using SoundSettingsTest = Test::SoundPrefsFixture;

TEST_F(SoundSettingsTest, ChoicesAreStoredUnderTheUserIdAndDefaultToOn) {
    EXPECT_TRUE(SoundSettings::IsOn(SoundSettings::BGM));
    EXPECT_TRUE(SoundSettings::IsOn(SoundSettings::SFX));
    SoundSettings::SetOn(SoundSettings::BGM, false);
    // The fallback of -1 tells a stored 0 from a missing key. The bare key has to stay absent,
    // since the choice belongs to the user id.
    EXPECT_EQ(Engine::Preferences::GetInt("uid_bgm", -1), 0);
    EXPECT_FALSE(Engine::Preferences::HasKey("bgm"));
    EXPECT_FALSE(SoundSettings::IsOn(SoundSettings::BGM));
    EXPECT_TRUE(SoundSettings::IsOn(SoundSettings::SFX));
}

TEST_F(SoundSettingsTest, InitializeAppliesTheStoredChoices) {
    struct Case {
        int bgm, sfx;
    };
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "bgm " << c.bgm << " sfx " << c.sfx);
        Engine::Preferences::SetInt("uid_bgm", c.bgm);
        Engine::Preferences::SetInt("uid_sfx", c.sfx);
        // The same players are initialized again for each case, so a stored 1 must also lift an
        // earlier mute: going from {0, 1} to {1, 0} unmutes the music and mutes the effects.
        sound->Initialize();
        EXPECT_EQ(sound->bgm()->mute(), c.bgm == 0);
        EXPECT_EQ(sound->sfx()->mute(), c.sfx == 0);
        EXPECT_EQ(sound->sfx()->soundPlayerLoop()->mute(), c.sfx == 0);
    }
}

TEST_F(SoundSettingsTest, MusicStoredOffStaysSilentUntilTurnedOn) {
    Engine::Preferences::SetInt("uid_bgm", 0);
    sound->Initialize();
    sound->bgm()->Play(E_BGM::bgm_game);
    RunFor(2);
    // Counting starts is stricter than finding silence, as it also rules out a track that began
    // and was then cut off.
    EXPECT_EQ(StartsOf("bgm_game"), 0);
    sound->bgm()->SetMute(false);
    EXPECT_EQ(musicPlaying(), "bgm_game");
}

}  // namespace
}  // namespace Velqua
