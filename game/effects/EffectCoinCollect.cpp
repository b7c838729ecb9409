/*
 * Animates a coin along a three-point path and separately pays out its quantity. SetData creates a
 * Flight shared between the landing task, which owns it, and a static list of weak references that
 * CreditPending and pendingCoins walk. Whichever of Land and CreditPending comes first pays; the
 * flag in the Flight makes the other a no-op.
 */
#include "game/effects/EffectCoinCollect.h"

#include <algorithm>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/util/Random.h"
#include "game/effects/EffectManager.h"
#include "game/shell/Debug.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

std::vector<std::weak_ptr<EffectCoinCollect::Flight>>& EffectCoinCollect::InTheAir() {
    // The landing task owns each flight: a task that went away with its runner (a torn-down
    // scene) leaves an expired entry here, never a dangling credit.
    static std::vector<std::weak_ptr<Flight>> flights;
    return flights;
}

void EffectCoinCollect::Flight::Credit() {
    if (credited) return;
    // Set before the action runs, so an action that leads back to CreditPending cannot pay this
    // flight twice.
    credited = true;
    if (credit)
        credit(quantity);
    else
        Debug::LogWarning("coin flight without a credit action: " + std::to_string(quantity) + " coins");
}

void EffectCoinCollect::SetData(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                                std::function<void()> onComplete, CreditAction credit) {
    _nQuantity = nQuantity;
    _onComplete = onComplete;
    SetPosition(vecOccur);

    // The midpoint of the flight. With x going from 0 to 400, m.x is 200 and the middle path point
    // falls between 100 and 450, so repeated flights bend differently.
    Engine::Vector3 m = vecTarget + (vecOccur - vecTarget) * 0.5f;
    _vecPath = {Engine::Vector3(vecOccur.x, vecOccur.y, 0),
                Engine::Vector3(Engine::Random::Range(m.x - 100, m.x + 250), m.y, 0),
                Engine::Vector3(vecTarget.x, vecTarget.y, 0)};
    // A reused effect may still carry a path from its previous flight, which would compete with
    // the new one.
    Engine::Tween::Kill(gameObject());
    Engine::Tween::Path(gameObject(), {_vecPath.begin(), _vecPath.end()}, FLIGHT_SECONDS,
                        Engine::Ease::InOutSine);

    auto flight = std::make_shared<Flight>();
    flight->quantity = nQuantity;
    flight->credit = std::move(credit);
    // A weak reference: the effect can recognise its flight without keeping it alive.
    _flight = flight;
    auto& inTheAir = InTheAir();
    std::erase_if(inTheAir, [](const auto& w) { return w.expired(); });
    inTheAir.push_back(flight);
    VelqSDK::Instance()->StartRoutine(
        Land(flight, Engine::Handle<EffectCoinCollect>(this), std::move(onComplete)));
}

Engine::Task EffectCoinCollect::Land(std::shared_ptr<Flight> flight, Engine::Handle<EffectCoinCollect> effect,
                                     std::function<void()> onComplete) {
    // The wait outlasts the path by 0.1 seconds, so the coin reaches the counter before it is
    // credited.
    co_await YieldInstructionCache::WaitForSeconds(DELAY);
    flight->Credit();
    // This task still holds the flight, so it has not expired yet and must be matched by identity.
    std::erase_if(InTheAir(), [&](const auto& w) { return w.expired() || w.lock() == flight; });
    EffectManager::Instance()->common()->CoinArrived();
    // The effect may be gone or already showing a newer flight, which must stay visible.
    if (EffectCoinCollect* e = effect.Get(); e && e->_flight.lock() == flight) e->Hide();
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_coin_get);
    if (onComplete) onComplete();
}

int EffectCoinCollect::CreditPending() {
    int coins = 0;
    // A credit action may start another flight; it waits for its own landing.
    auto flights = InTheAir();
    for (const auto& w : flights)
        if (auto f = w.lock(); f && !f->credited) {
            // The landing still runs later for its sparkle, sound and onComplete, but its own
            // Credit call returns at once.
            f->Credit();
            coins += f->quantity;
        }
    return coins;
}

int EffectCoinCollect::pendingCoins() {
    int coins = 0;
    for (const auto& w : InTheAir())
        if (auto f = w.lock(); f && !f->credited) coins += f->quantity;
    return coins;
}

}  // namespace Velqua
