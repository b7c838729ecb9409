// The legacy animation component: clips added by name, one of them playing at a time from
// its beginning. A clip that plays once stops at its end, posed at its last frame; a looping
// clip goes on until stopped. Time runs only while the object is active and the component
// enabled, so hiding the object pauses the clip where it is.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace Velqua::Engine {

class Animation : public Component {
public:
    // The same clip as an animator state: a length and a pose over seconds into the clip.
    using Clip = Animator::Clip;
    using Pose = Animator::Pose;
    enum class WrapMode { Once, Loop };

    // Adds or replaces the clip; its loop flag is its wrap mode.
    void AddClip(const std::string& name, Clip clip);
    bool HasClip(const std::string& name) const { return _clips.count(name) > 0; }
    // The clip's wrap mode (Once for an unknown clip); changing it takes effect at once.
    WrapMode wrapMode(const std::string& name) const;
    void SetWrapMode(const std::string& name, WrapMode mode);

    // Starts the clip from its beginning, stopping the one playing. An unknown name plays
    // nothing and returns false.
    bool Play(const std::string& name);
    // Stops whatever plays; the object keeps the pose it has.
    void Stop();
    bool IsPlaying() const { return !_current.empty(); }
    bool IsPlaying(const std::string& name) const { return !_current.empty() && _current == name; }

    // The playing clip's name (empty when none) and seconds played into it.
    const std::string& currentClip() const { return _current; }
    float time() const { return _time; }

protected:
    void LateUpdate() override;

private:
    // Poses the current clip at the current time and ends a finished once clip.
    void Apply();

    std::map<std::string, Clip> _clips;
    std::set<std::string> _unknownReported;
    std::string _current;
    float _time = 0;
};

}  // namespace Velqua::Engine
