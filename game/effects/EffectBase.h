// The base of the pooled effects: hidden while idle in its pool, shown while it plays,
// placed by world position.
#pragma once

#include "engine/tasks/Task.h"
#include "engine/util/Vector.h"
#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class EffectBase : public TransformBehaviour {
public:
    void VelqAwake() override;
    void Show() override;
    virtual void SetPosition(Engine::Vector3 position);
    static Engine::Vector3 GetPosition(Engine::Vector2 v) { return {v.x, v.y, 0}; }

protected:
    // Hides the effect that many seconds of game time from now; a later call starts over.
    void HideAfter(float seconds);

private:
    Engine::Task HideLater(float seconds);
    // Shown before the engine created it (its object was first made active by that show):
    // creation must not hide it again.
    bool _bShown = false;
};

}  // namespace Velqua
