// A sound manager on the silent device with short made-up clips, one per enum value, so
// fades, hand-overs and effect plays can be read back by clip name.
#pragma once

#include <string>

#include "engine/audio/SilentAudioDevice.h"
#include "engine/prefs/Preferences.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {

class SoundFixture : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        sound = SoundManager::Instance();
        AudioClipList bgm{Clip("bgm_cointree", 30), Clip("bgm_game", 30)};
        AudioClipList sfx;
        for (const auto& [name, value] : EnumTraits<E_SFX>::members)
            if (value != E_SFX::NONE) sfx.push_back(Clip(std::string(name), 0.5));
        sound->SetClipLists(bgm, {}, sfx);
    }
    static std::shared_ptr<Engine::AudioClip> Clip(std::string name, double length) {
        return Engine::SilentAudioDevice::MakeClip(std::move(name), length);
    }
    Engine::AudioSource* musicSource() { return sound->bgm()->soundPlayer()->audioSource(); }
    // The name of the track on the music source, "" when it is silent.
    std::string musicPlaying() {
        Engine::AudioSource* s = musicSource();
        return s->isPlaying() && s->clip() ? s->clip()->name() : "";
    }

    SoundManager* sound = nullptr;
};

// The same with stored preferences in a fresh file, for the sound choices.
class SoundPrefsFixture : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Engine::Preferences::Open((dir.path() / "prefs.json").string());
        // Start-up gives the player's preferences this id.
        PlayerPrefsManager::SetUID("uid");
    }
    void TearDown() override {
        PlayerPrefsManager::Reset();
        Engine::Preferences::Close();
        SoundFixture::TearDown();
    }
    TempDir dir;
};

}  // namespace Velqua::Test
