// The cat growing in the flower pot: a tap makes it a centimetre taller (up to its
// kind's limit) and now and then raises a care stat; its pictures follow the growth step;
// four arrows scroll a tall cat and its background; the harvest plays a short result
// animation. Heights are whole centimetres, shown in metres and centimetres.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class CatFlowerState;

class CatFlower : public TransformBehaviour {
public:
    enum class EnumMove { TOP = 0, UP = 1, DOWN = 2, BOTTOM = 3 };

    void VelqAwake() override;

    // A seed just planted starts its sprouting timer here; a seed resumed after a restart
    // keeps the timer it was planted with.
    void Initialize(bool bResumeSeed = false);
    void ChangeCatFlower();
    void ChangeSeed();
    void GrowCat(int addTall);
    bool IsCantGrowUp() const;
    void MoveCat(EnumMove eMove);
    void MoveCatImmediately();
    void ShowResult();
    void MoveToCenter();
    void ShowCat();
    void HideCat();
    void ShowUI();
    void HideUI();
    // The unhappy look while a care stat is at 0: a tear and a paler face.
    void SetSad(bool bSad);
    void AddListener(std::function<void()> onTouchCat) { _onTouchCat = std::move(onTouchCat); }
    // The displayed height: the smallest cat plus the growth gained by tapping.
    float GetCatHeight() const;
    std::string GetCatFlowerTall() const;
    static std::string GetMeter(float h);

    float GetCatMinPosition() const;
    float GetBgMinPosition() const;
    bool arrowsShown() const;

    // The tap handler (public for tests, which also pass the touch point).
    void OnClickTouch();

    // Scene references.
    Engine::Button* _btnTouch = nullptr;
    Engine::GameObject* _rtCat = nullptr;
    Engine::GameObject* _rtBg = nullptr;
    Engine::Image* _imgSeed = nullptr;
    Engine::Image* _imgFace = nullptr;
    Engine::GameObject* _goSad = nullptr;
    Engine::Image* _imgBody = nullptr;
    Engine::Image* _imgLower = nullptr;
    Engine::GameObject* _goPot = nullptr;
    // The pot's front, drawn over the cat's feet; shown and hidden with the pot.
    Engine::GameObject* _goPotFront = nullptr;
    Engine::Button* _btnTop = nullptr;
    Engine::Button* _btnUp = nullptr;
    Engine::Button* _btnDown = nullptr;
    Engine::Button* _btnBottom = nullptr;
    Engine::Text* _txtGrowStep = nullptr;
    // The name of the cat in the pot, on its plate; the plate is hidden while a seed is planted.
    Engine::GameObject* _goCatName = nullptr;
    Engine::Text* _txtCatName = nullptr;
    Engine::GameObject* _goUIs = nullptr;
    // The gauges, where a stat raised by a tap shows its gain (set by the pot view).
    Velqua::CatFlowerState* _catFlowerState = nullptr;

    // Tuning values.
    float ARROW_DURATION = 0.2f;
    float CAT_ORIGINAL_Y = -540.0f;
    float CAT_RESULT_Y = -60.0f;
    float CAT_MIN_HEIGHT = 100.0f;
    float CAT_MIN_HEIGHT_FOR_MOVE = 750.0f;
    float MOVE_DISTANCE = 100.0f;
    float GROW_DURATION = 0.2f;
    float BG_ORIGINAL_Y = -960.0f;

private:
    void SetGrowStepText();
    void SetCatSprite();
    // Shows the name of the cat in the pot, or hides its plate when there is none.
    void SetCatName();
    void SetArrowsActive(bool on);
    void SetPotActive(bool on);
    void MoveY(Engine::GameObject* go, float y, float duration);
    void SetY(Engine::GameObject* go, float y);
    float CatY() const;
    float BgY() const;

    std::function<void()> _onTouchCat;
    Engine::TweenHandle _grow, _catMove, _bgMove;
};

}  // namespace Velqua
