/*
 * Builds the clip lists from the enum member names and hands them to the three players. The lists
 * stay here as well, so that a player made later gets the same clips. LoadPackagedClips finds the
 * folder, LoadClips reads it, and SetClipLists distributes the result.
 */
#include "game/sound/SoundManager.h"

#include <filesystem>

#include "engine/platform/Application.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundSettings.h"

namespace Velqua {

namespace {

// Files each clip under its enum value, whatever the order of the members. For E_BGM, NONE (-1) is
// skipped, bgm_cointree goes to 0 and bgm_game to 1.
template <class E>
AudioClipList LoadList(const std::string& folder) {
    AudioClipList list;
    for (const auto& [name, value] : EnumTraits<E>::members) {
        int index = static_cast<int>(value);
        if (index < 0) continue;
        // Grows the list just far enough: value 1 makes it two long, and skipped values would stay
        // null.
        if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
        list[static_cast<size_t>(index)] =
            Engine::AudioClip::Load((std::filesystem::path(folder) / (std::string(name) + ".wav")).string());
    }
    return list;
}

}  // namespace

void SoundManager::VelqAwake() {
    // Calling each accessor creates its player now rather than at the first sound.
    bgm();
    jingle();
    sfx();
}

void SoundManager::PlayButtonSound() {
    if (soundObserver) soundObserver("button");
    if (SoundManager* sound = InstanceIfExists()) sound->sfx()->Play(E_SFX::button);
}

void SoundManager::PlayPopupOpenSound() {
    if (soundObserver) soundObserver("sfx_ui_popup_open");
    if (SoundManager* sound = InstanceIfExists()) sound->sfx()->Play(E_SFX::sfx_ui_popup_open);
}

void SoundManager::Initialize() {
    // Container calls this before it plays the first track, so music that is switched off never
    // starts but is remembered for unmuting.
    bgm()->SetMute(!SoundSettings::IsOn(SoundSettings::BGM));
    sfx()->SetMute(!SoundSettings::IsOn(SoundSettings::SFX));
}

BGMPlayer* SoundManager::bgm() {
    if (!_bgm) {
        _bgm.Reset(gameObject()->AddComponent<BGMPlayer>());
        _bgm->SetAudioClipList(arrBGM);
    }
    return _bgm.Get();
}

JinglePlayer* SoundManager::jingle() {
    if (!_jingle) {
        _jingle.Reset(gameObject()->AddComponent<JinglePlayer>());
        _jingle->SetAudioClipList(arrJingle);
    }
    return _jingle.Get();
}

SFXPlayer* SoundManager::sfx() {
    if (!_sfx) {
        _sfx.Reset(gameObject()->AddComponent<SFXPlayer>());
        _sfx->SetAudioClipList(arrSFX);
    }
    return _sfx.Get();
}

void SoundManager::SetClipLists(AudioClipList bgm_, AudioClipList jingle_, AudioClipList sfx_) {
    // Stored before the accessors run, since a player they create takes its clips from these
    // members.
    arrBGM = std::move(bgm_);
    arrJingle = std::move(jingle_);
    arrSFX = std::move(sfx_);
    bgm()->SetAudioClipList(arrBGM);
    jingle()->SetAudioClipList(arrJingle);
    sfx()->SetAudioClipList(arrSFX);
}

void SoundManager::LoadClips(const std::string& folder) {
    SetClipLists(LoadList<E_BGM>(folder), LoadList<E_Jingle>(folder), LoadList<E_SFX>(folder));
}

}  // namespace Velqua

namespace Velqua {

void SoundManager::LoadPackagedClips() {
    const std::string& packaged = Engine::Application::packagedDataPath();
    if (packaged.empty()) return;
    std::filesystem::path folder = std::filesystem::path(packaged) / "Sound";
    std::error_code ec;
    // With the error code a missing folder gives false instead of throwing; the lists then stay as
    // they were.
    if (!std::filesystem::is_directory(folder, ec)) {
        Debug::LogWarning("Sound: no clips in " + folder.string());
        return;
    }
    LoadClips(folder.string());
}

}  // namespace Velqua
