// A coin flying from where coins were won to the coin counter, on a curved path in 1.5
// seconds. The coins are credited when it lands, 1.6 seconds after it starts; the landing
// runs on the shell, so closing the screen that started it does not lose the coins. Coins
// still in the air when the game is saved (pause, quit) can be credited at once instead,
// and then the landing credits nothing more.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/effects/EffectBase.h"

namespace Velqua {

class EffectCoinCollect : public EffectBase {
public:
    static constexpr float DELAY = 1.6f;
    static constexpr float FLIGHT_SECONDS = 1.5f;
    using CreditAction = std::function<void(int nQuantity)>;

    // Flies from vecOccur to vecTarget; credit(nQuantity) on landing, then onComplete.
    void SetData(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                 std::function<void()> onComplete, CreditAction credit);

    const std::array<Engine::Vector3, 3>& path() const { return _vecPath; }
    int quantity() const { return _nQuantity; }

    // Credits every flight that has not landed yet, each once; returns the coins credited.
    static int CreditPending();
    static int pendingCoins();

private:
    struct Flight {
        int quantity = 0;
        CreditAction credit;
        bool credited = false;
        void Credit();
    };
    // Flights in the air, in start order.
    static std::vector<std::weak_ptr<Flight>>& InTheAir();
    static Engine::Task Land(std::shared_ptr<Flight> flight, Engine::Handle<EffectCoinCollect> effect,
                             std::function<void()> onComplete);

    std::array<Engine::Vector3, 3> _vecPath{};
    int _nQuantity = 0;
    std::function<void()> _onComplete;
    // The flight this effect is showing now; a landing hides the effect only if it still is.
    std::weak_ptr<Flight> _flight;
};

}  // namespace Velqua
