// Owns the game's sound: the music, jingle and effect players on its own object, each
// given its list of clips (clip i belongs to enum value i). Start-up applies the stored
// sound choices; every other room plays sounds through bgm() and sfx().
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Handle.h"
#include "game/shell/SceneSingleton.h"
#include "game/sound/BGMPlayer.h"
#include "game/sound/JinglePlayer.h"
#include "game/sound/SFXPlayer.h"

namespace Velqua {

class SoundManager : public SceneSingleton<SoundManager> {
public:
    // Clip lists, set in the scene.
    AudioClipList arrBGM, arrJingle, arrSFX;

    void VelqAwake() override;
    // Mutes the music when "bgm" is stored as 0 and the effects when "sfx" is.
    void Initialize();

    // Each player is made (and given its clips) if it is missing.
    BGMPlayer* bgm();
    JinglePlayer* jingle();
    SFXPlayer* sfx();

    // Replaces the clip lists and hands them to the players.
    void SetClipLists(AudioClipList bgm_, AudioClipList jingle_, AudioClipList sfx_);
    // Loads every track, jingle and effect from <folder>/<member name>.wav.
    void LoadClips(const std::string& folder);
    // LoadClips from the packaged data's Sound folder; nothing while no packaged folder is set.
    void LoadPackagedClips();

    // The click every button handler plays first, and the sound of an animated popup
    // opening. Views built without a sound manager (as in tests) stay silent.
    static void PlayButtonSound();
    static void PlayPopupOpenSound();
    // Told the name of each of the two sounds above as it is played ("button",
    // "sfx_ui_popup_open"), with or without a sound manager, so tests can follow them.
    static inline std::function<void(const std::string& name)> soundObserver;

private:
    Engine::Handle<BGMPlayer> _bgm;
    Engine::Handle<JinglePlayer> _jingle;
    Engine::Handle<SFXPlayer> _sfx;
};

}  // namespace Velqua
