// The strip of three care gauges on the pot view. While the game runs it drains the
// stats a point at a time (health and happiness not while their protection lasts),
// shows the gauges and percentages, the protection countdowns and the markers of the two
// growth purchases. Each gauge opens its stat's popup.
#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Stat.h"

namespace Velqua {

class CatFlowerState : public Engine::Component {
public:
    void StartDecreaseTimer();
    void FillAmountIcons();
    void CheckDecrease(E_Stat eStat, const char* configKey);

    // World positions of the three gauge buttons, where stat gains are shown.
    Engine::Vector3 HappinessPosition() const;
    Engine::Vector3 FullnessPosition() const;
    Engine::Vector3 HealthPosition() const;
    Engine::Vector3 PositionOf(E_Stat eStat) const;

    // One pass of the drain (public for tests).
    void DecreasePass();
    // Told after every refresh of the gauges whether any stat is at 0 (the pot view makes
    // the cat look unhappy then).
    std::function<void(bool bAnyEmpty)> onAnyStatEmpty;

    // Scene references.
    Engine::Button* _btnHealth = nullptr;
    Engine::Button* _btnHappiness = nullptr;
    Engine::Button* _btnFullness = nullptr;
    Engine::Image* _imgHealth = nullptr;
    Engine::Image* _imgHappiness = nullptr;
    Engine::Image* _imgFullness = nullptr;
    Engine::Text* _txtHealth = nullptr;
    Engine::Text* _txtHappiness = nullptr;
    Engine::Text* _txtFullness = nullptr;
    Engine::GameObject* _goIapLong = nullptr;
    Engine::GameObject* _goIapSpeed = nullptr;
    Engine::GameObject* _goDefendHealthTime = nullptr;
    Engine::Text* _txtDefendHealthTime = nullptr;
    Engine::GameObject* _goDefendHappinessTime = nullptr;
    Engine::Text* _txtDefendHappinessTime = nullptr;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Task DecreaseRoutine();
    Engine::TaskHandle _decreaseTask;
};

}  // namespace Velqua
