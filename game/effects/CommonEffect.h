// The game's feedback effects, each from a pool: coins flying to the counter (credited
// when they land), the sparkle at the counter, the height gain over the cat and the stat
// gain over a gauge. Its templates give the effects their look; the scene may set others.
#pragma once

#include <functional>
#include <string>

#include "game/effects/AbstractEffect.h"
#include "game/effects/EffectCoinArrived.h"
#include "game/effects/EffectCoinCollect.h"
#include "game/effects/EffectStatPlus.h"
#include "game/effects/EffectTallPlus.h"

namespace Velqua {

class CommonEffect : public AbstractEffect<CommonEffect> {
public:
    CommonEffect();

    // Templates, set in the scene (built-in looks by default).
    EffectTemplate templateCoinCollect, templateCoinArrived, templateTallPlus, templateStatPlus;
    // Coins fly to the counter over any popup (a coin pack bought in the shop starts in
    // it); the garden's own marks stay under the popups, below the overlays' orders.
    static constexpr int COIN_FLIGHT_SORTING_ORDER = 50;
    // Where the coin counter is, and whether the cat has reached its height limit; the
    // lobby and the flower pot set these. Unset: the sparkle shows where the last coin
    // flight ended, and the cat can always grow.
    std::function<Engine::Vector3()> nyangCoinPosition;
    std::function<bool()> isCantGrowUp;

    void VelqAwake() override;

    // The coins are credited with the crediting action set with SetCreditAction.
    void CoinCollect(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                     std::function<void()> onComplete);
    // The coins are credited with the action given.
    void CoinCollect(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                     std::function<void()> onComplete, EffectCoinCollect::CreditAction credit);
    void CoinArrived();
    void TallPlus(int centimeter, Engine::Vector3 vecOccur);
    void StatPlus(float value, Engine::Vector3 vecOccur);

    // What credits landed coins to the player (the player record's coin count).
    static void SetCreditAction(EffectCoinCollect::CreditAction credit) { _creditAction = std::move(credit); }

    const EffectList<EffectCoinCollect>& coinCollectPool() const { return _listCoinCollect; }
    const EffectList<EffectCoinArrived>& coinArrivedPool() const { return _listCoinArrived; }
    const EffectList<EffectTallPlus>& tallPlusPool() const { return _listTallPlus; }
    const EffectList<EffectStatPlus>& statPlusPool() const { return _listStatPlus; }

    // The built-in looks.
    static Engine::GameObject* BuildCoinCollect(Engine::GameObject* parent);
    static Engine::GameObject* BuildCoinArrived(Engine::GameObject* parent);
    static Engine::GameObject* BuildTallPlus(Engine::GameObject* parent);
    static Engine::GameObject* BuildStatPlus(Engine::GameObject* parent);

private:
    EffectList<EffectCoinCollect> _listCoinCollect;
    EffectList<EffectCoinArrived> _listCoinArrived;
    EffectList<EffectTallPlus> _listTallPlus;
    EffectList<EffectStatPlus> _listStatPlus;
    Engine::Vector3 _lastCoinTarget{};
    static inline EffectCoinCollect::CreditAction _creditAction;
};

}  // namespace Velqua
