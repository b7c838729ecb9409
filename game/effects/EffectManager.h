// Reaches the game's effects: the common effects live on a child of its object, under
// the UI canvas so they draw over the game.
#pragma once

#include "engine/scene/Handle.h"
#include "game/effects/CommonEffect.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class EffectManager : public SceneSingleton<EffectManager> {
public:
    // Scene references.
    Engine::GameObject* _rtCanvas = nullptr;
    Engine::Handle<CommonEffect> _common;

    // Made with the built-in looks if the scene set none.
    CommonEffect* common();

    // Credits the coins of every flight still in the air, once each; the save on pause and
    // quit calls it first, so coins won a moment before leaving are not lost. Returns them.
    static int CreditPendingNow() { return EffectCoinCollect::CreditPending(); }
};

}  // namespace Velqua
