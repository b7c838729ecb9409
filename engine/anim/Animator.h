// Plays named animation states on its object: each state is a clip of a given length
// whose pose function sets the animated properties for a time into the clip. The
// current state's normalized time goes on past 1 once the clip has ended, so callers can
// tell that it finished. While a clip is playing the frame loop keeps running.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/Component.h"

namespace Velqua::Engine {

class Animator : public Component {
public:
    // Poses the object tree for t seconds into the clip (0 <= t <= length).
    using Pose = std::function<void(GameObject& root, float t)>;
    struct Clip {
        float length = 1.0f;
        Pose pose;
        bool loop = false;
    };

    void AddState(const std::string& name, Clip clip);
    bool HasState(const std::string& name) const { return _states.count(name) > 0; }
    // Plays the state from its start (normalized time 0); unknown states are logged.
    void Play(const std::string& name, float normalizedTime = 0.0f);
    // Puts everything the current state animates back to its first frame.
    void Rebind();

    const std::string& currentState() const { return _current; }
    float normalizedTime() const;
    float currentClipLength() const;
    // Length of the first state added (what the first clip of the first layer would be).
    float firstClipLength() const { return _firstLength; }
    bool isPlaying() const;

protected:
    void LateUpdate() override;

private:
    void Apply();
    std::map<std::string, Clip> _states;
    std::string _current;
    float _time = 0;
    float _firstLength = 0;
};

}  // namespace Velqua::Engine
