/*
 * Turns a source's settings into voices on the current audio device. It holds one voice id for the
 * main clip, 0 when there is none, and a list of one-shots. Ended one-shots are not reported back;
 * they are dropped when the volume is next applied or another one-shot starts.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <utility>

namespace Velqua::Engine {

bool AudioSource::CanPlay() const {
    return enabled() && gameObject() && gameObject()->activeInHierarchy();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    // Clears the stored id along with stopping the voice. One-shots play on.
    if (_main) AudioDevice::Current().Stop(std::exchange(_main, 0));
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    AudioDevice& device = AudioDevice::Current();
    if (_main) device.SetVolume(_main, Effective(1.0f));
    std::erase_if(_oneShots, [&](const OneShot& s) { return !device.IsPlaying(s.voice); });
    // Each one-shot keeps its own scale so its volume can be worked out afresh: volume 0.5 and
    // scale 0.8 give 0.4.
    for (const OneShot& s : _oneShots) device.SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::Play() {
    if (!_clip || !CanPlay()) return;
    AudioDevice& device = AudioDevice::Current();
    // Without this the old voice would play on with its id overwritten, out of reach of Stop.
    if (_main) device.Stop(_main);
    _main = device.Start(_clip, _loop, Effective(1.0f));
}

void AudioSource::Stop() {
    // A repeated Stop, as when disabling is followed by destruction, ends here without touching
    // the device.
    if (_main == 0 && _oneShots.empty()) return;
    AudioDevice& device = AudioDevice::Current();
    if (_main) device.Stop(std::exchange(_main, 0));
    for (const OneShot& s : _oneShots) device.Stop(s.voice);
    _oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    AudioDevice& device = AudioDevice::Current();
    std::erase_if(_oneShots, [&](const OneShot& s) { return !device.IsPlaying(s.voice); });
    float scale = std::max(0.0f, volumeScale);
    // A voice id of 0 means the start failed, so nothing is stored.
    if (AudioDevice::VoiceId v = device.Start(clip, false, Effective(scale))) _oneShots.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
    return _main != 0 && AudioDevice::Current().IsPlaying(_main);
}

}  // namespace Velqua::Engine
