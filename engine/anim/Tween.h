// Tweens: move, scale or resize an object, or send it along a curved path, over a
// duration of scaled game time with an easing, then run a completion callback once.
// Tweens go on whether or not their object is active and end quietly when it is
// destroyed; while any runs, the frame loop keeps stepping frames.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Vector.h"

namespace Velqua::Engine {

struct TweenState;

// A weak reference to a started tween.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : _state(std::move(s)) {}

    // Runs when the tween reaches its end (not when it is killed); a later call replaces it.
    TweenHandle& OnComplete(std::function<void()> onComplete);
    TweenHandle& SetEase(Ease ease);
    // Stops the tween where it is; with complete, it jumps to its end and completes.
    void Kill(bool complete = false);
    bool isPlaying() const;
    float elapsed() const;

private:
    std::weak_ptr<TweenState> _state;
};

class Tween {
public:
    // To a world position.
    static TweenHandle Move(GameObject* target, Vector3 to, float duration, Ease ease = Ease::Default);
    static TweenHandle LocalMove(GameObject* target, Vector3 to, float duration, Ease ease = Ease::Default);
    static TweenHandle Scale(GameObject* target, Vector3 to, float duration, Ease ease = Ease::Default);
    // The layout rectangle's size (UI objects).
    static TweenHandle Size(GameObject* target, Vector2 to, float duration, Ease ease = Ease::Default);
    // Along a Catmull-Rom path through the world positions given, from the first to the
    // last, at an even speed that the easing then shapes.
    static TweenHandle Path(GameObject* target, std::vector<Vector3> points, float duration,
                            Ease ease = Ease::Default);

    // Kills every tween of the object.
    static int Kill(GameObject* target, bool complete = false);
    static size_t playingCount();
};

}  // namespace Velqua::Engine
