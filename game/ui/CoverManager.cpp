/*
 * Keeps a list of the keys that hold the cover and ties the cover's game object to it: the object
 * goes active with the first key and inactive once the list is empty. Both show methods add a key
 * and activate the object; the delayed one also starts a routine that checks the list again before
 * it brings up the icon. Deactivate resets the icon and the backdrop colour as well, so each new
 * hold starts from the same state.
 */
#include "game/ui/CoverManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/LayerMask.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

namespace {

// Turns the loading icon about its centre, one turn a second, while it is shown.
class CoverSpinner : public Engine::Component {
protected:
    void Update() override {
        // Unscaled time keeps the icon turning while game time is paused. Adding a full turn keeps
        // the angle small: -361 becomes -1.
        float z = transform().localRotationZ() - 360.0f * Engine::Time::unscaledDeltaTime();
        transform().SetLocalRotationZ(z <= -360.0f ? z + 360.0f : z);
        Engine::World::RequestFrame();
    }
};

// Touches are swallowed by a clear picture; the screen dims only while the icon shows.
constexpr Engine::Color kClear{0, 0, 0, 0.0f};
constexpr Engine::Color kDim{0, 0, 0, 0.35f};

}  // namespace

void CoverManager::VelqAwake() {
    Engine::GameObject* go = gameObject();
    // With a backdrop set by the scene, the canvas, sorting order and layer are left as the scene
    // has them.
    if (!goBlackBg) {
        int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
        if (!go->GetComponent<Engine::Canvas>()) go->AddComponent<Engine::Canvas>();
        go->GetComponent<Engine::Canvas>()->SetSortingOrder(SORTING_ORDER);
        goBlackBg = Engine::GameObject::CreateRect("goBlackBg", go, {0, 0});
        goBlackBg->transform().SetAnchors({0, 0}, {1, 1});
        goBlackBg->AddComponent<Engine::Image>()->SetColor(kClear);
        goIcon = Engine::GameObject::CreateRect("goIcon", go, {128, 128});
        auto* icon = goIcon->AddComponent<Engine::Image>();
        icon->SetSprite(Engine::Sprite::Load("ui/spinner.svg"));
        icon->SetRaycastTarget(false);
        goIcon->AddComponent<CoverSpinner>();
        if (uiLayer >= 0) go->SetLayer(uiLayer, true);
    }
    if (goIcon) goIcon->SetActive(false);
    go->SetActive(false);
}

bool CoverManager::IsHeld(CoverKey key) const {
    return std::find(_listCallee.begin(), _listCallee.end(), key) != _listCallee.end();
}

void CoverManager::Add(CoverKey key) {
    // One entry per key, so a key shown twice is released by a single Hide.
    if (!IsHeld(key)) _listCallee.push_back(key);
}

void CoverManager::Activate() {
    gameObject()->SetActive(true);
    if (goBlackBg) goBlackBg->SetActive(true);
}

void CoverManager::Deactivate() {
    if (goIcon) goIcon->SetActive(false);
    // Back to clear, or the next hold without an icon would start dimmed.
    if (auto* bg = goBlackBg ? goBlackBg->GetComponent<Engine::Image>() : nullptr) bg->SetColor(kClear);
    gameObject()->SetActive(false);
}

void CoverManager::ShowImmediately(CoverKey key, bool bImageOn) {
    Add(key);
    Activate();
    if (bImageOn) SetShowImage(true);
}

void CoverManager::ShowDelay(CoverKey key, bool bImageOn, float nDelaySeconds) {
    Add(key);
    Activate();
    StartCoroutine(DoLoadingRoutine(key, bImageOn, nDelaySeconds));
}

Engine::Task CoverManager::DoLoadingRoutine(CoverKey key, bool bImageOn, float nDelaySeconds) {
    co_await Engine::WaitForSeconds(nDelaySeconds);
    // The key may have been released during the wait: with a delay of 1 s and a Hide after 0.3 s,
    // the icon stays off unless the key is held again by then.
    if (IsHeld(key) && bImageOn) SetShowImage(true);
}

void CoverManager::Hide(CoverKey key) {
    auto it = std::find(_listCallee.begin(), _listCallee.end(), key);
    if (it == _listCallee.end()) return;
    _listCallee.erase(it);
    // With AD and IN_APP_PURCHASE both held, hiding AD leaves one key and the cover stays up.
    if (_listCallee.empty()) Deactivate();
}

void CoverManager::HideAll() {
    _listCallee.clear();
    Deactivate();
}

void CoverManager::SetShowImage(bool bShow) {
    // Without an icon the backdrop is not dimmed either.
    if (!goIcon || !(bShow || goIcon->activeSelf())) return;
    goIcon->SetActive(true);
    if (auto* bg = goBlackBg ? goBlackBg->GetComponent<Engine::Image>() : nullptr) bg->SetColor(kDim);
}

bool CoverManager::IsShowInHierarchy() const {
    return gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace Velqua
