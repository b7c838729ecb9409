/*
 * Keeps one clock, in seconds, for the current state and turns it into poses. Play sets the clock
 * and poses at once; LateUpdate then advances it by the frame's delta and poses again while the
 * clip lasts. The clock keeps counting after a clip ends, which is what carries normalizedTime
 * past 1.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace Velqua::Engine {

void Animator::AddState(const std::string& name, Clip clip) {
    // Kept apart because the map sorts by name and cannot tell which state came first; read before
    // clip is moved from.
    if (_states.empty()) _firstLength = clip.length;
    _states[name] = std::move(clip);
}

void Animator::Play(const std::string& name, float normalizedTime) {
    auto it = _states.find(name);
    if (it == _states.end()) {
        PlatformLog::Write(LogLevel::Warning, "Animator: state '" + name + "' not found on " + gameObject()->Path());
        return;
    }
    _current = name;
    _time = std::max(0.0f, normalizedTime) * it->second.length;
    Apply();
    World::RequestFrame();
}

void Animator::Rebind() {
    auto it = _states.find(_current);
    if (it != _states.end() && it->second.pose) it->second.pose(*gameObject(), 0.0f);
}

float Animator::currentClipLength() const {
    auto it = _states.find(_current);
    return it == _states.end() ? 0.0f : it->second.length;
}

float Animator::normalizedTime() const {
    float len = currentClipLength();
    if (_current.empty()) return 0.0f;
    return len <= 0 ? 1.0f + _time : _time / len;
}

bool Animator::isPlaying() const {
    auto it = _states.find(_current);
    if (it == _states.end()) return false;
    return it->second.loop || _time <= it->second.length;
}

void Animator::Apply() {
    auto it = _states.find(_current);
    if (it == _states.end() || !it->second.pose) return;
    float len = it->second.length;
    // At 2.5 s a looping 2 s clip is posed at 0.5 s, a once clip at 2 s.
    float t = it->second.loop && len > 0 ? std::fmod(_time, len) : std::min(_time, len);
    it->second.pose(*gameObject(), t);
    World::MarkVisualChange();
}

void Animator::LateUpdate() {
    if (_current.empty()) return;
    // Asked before the clock moves, so the frame that crosses the end still poses the last frame:
    // a 1 s clip going from 0.99 to 1.01 is posed at 1.
    bool wasPlaying = isPlaying();
    _time += Time::deltaTime();
    if (wasPlaying) {
        Apply();
        World::RequestFrame();
    }
}

}  // namespace Velqua::Engine
