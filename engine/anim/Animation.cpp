#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace Velqua::Engine {

void Animation::AddClip(const std::string& name, Clip clip) {
    if (!(clip.length >= 0.0f) || std::isinf(clip.length)) {
        PlatformLog::Write(LogLevel::Warning, "Animation: clip '" + name + "' has no usable length (" +
                                                  std::to_string(clip.length) + "); it lasts 0 s");
        clip.length = 0.0f;
    }
    // Replacing the playing clip restarts nothing: it goes on from the same time.
    _clips[name] = std::move(clip);
    _unknownReported.erase(name);
}

Animation::WrapMode Animation::wrapMode(const std::string& name) const {
    auto it = _clips.find(name);
    return it != _clips.end() && it->second.loop ? WrapMode::Loop : WrapMode::Once;
}

void Animation::SetWrapMode(const std::string& name, WrapMode mode) {
    auto it = _clips.find(name);
    if (it == _clips.end()) {
        PlatformLog::Write(LogLevel::Warning, "Animation: no clip '" + name + "' to set the wrap mode of");
        return;
    }
    it->second.loop = mode == WrapMode::Loop;
}

bool Animation::Play(const std::string& name) {
    if (!HasClip(name)) {
        // A caller that retries every frame would flood the log; once per name says enough.
        if (_unknownReported.insert(name).second)
            PlatformLog::Write(LogLevel::Warning,
                               "Animation: clip '" + name + "' not found on " + gameObject()->Path());
        return false;
    }
    _current = name;
    _time = 0.0f;
    Apply();
    World::RequestFrame();
    return true;
}

void Animation::Stop() {
    _current.clear();
    _time = 0.0f;
}

void Animation::Apply() {
    auto it = _clips.find(_current);
    if (it == _clips.end()) {
        _current.clear();
        return;
    }
    const Clip& clip = it->second;
    float len = clip.length;
    bool loop = clip.loop;
    float t = loop ? (len > 0 ? std::fmod(_time, len) : 0.0f) : std::min(_time, len);
    // Copied: a pose may add clips or play another one, which must not pull it from under itself.
    Pose pose = clip.pose;
    std::string playing = _current;
    if (pose) pose(*gameObject(), t);
    World::MarkVisualChange();
    if (!loop && _time >= len && _current == playing) _current.clear();
}

void Animation::LateUpdate() {
    if (_current.empty()) return;
    _time += Time::deltaTime();
    // Keep the looping time small so a clip left running for hours stays precise.
    auto it = _clips.find(_current);
    if (it != _clips.end() && it->second.loop && it->second.length > 0)
        _time = std::fmod(_time, it->second.length);
    Apply();
    if (!_current.empty()) World::RequestFrame();
}

}  // namespace Velqua::Engine
