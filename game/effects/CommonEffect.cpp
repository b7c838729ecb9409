/*
 * Plays feedback effects by taking an idle one from the matching pool, placing it, showing it and
 * giving it its data. The effects later hide themselves, which is what returns them to the pool. A
 * coin flight comes back here when it lands: its landing task calls CoinArrived for the sparkle. A
 * template set after VelqAwake affects just the effects made from then on, not the coin effects
 * already pooled.
 */
#include "game/effects/CommonEffect.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/CompositeFormat.h"

namespace Velqua {

namespace {

// The size serves both the rect and the sprite. Callers add the effect component to the returned
// root, because MakeEffect looks for it there.
Engine::GameObject* PictureEffect(const char* name, Engine::GameObject* parent, const char* sprite,
                                  Engine::Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::CreateRect(name, parent, size);
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite(sprite, size));
    image->SetRaycastTarget(false);  // effects never take a tap meant for what is under them
    return go;
}

// Coins fly over the popups whatever template drew them.
void OverPopups(Engine::GameObject* go) {
    auto* canvas = go->GetComponent<Engine::Canvas>();
    // Pooled effects pass here on each use, so a canvas from an earlier flight is reused instead
    // of adding a second.
    if (!canvas) canvas = go->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(CommonEffect::COIN_FLIGHT_SORTING_ORDER);
}

}  // namespace

CommonEffect::CommonEffect()
    : templateCoinCollect(&BuildCoinCollect),
      templateCoinArrived(&BuildCoinArrived),
      templateTallPlus(&BuildTallPlus),
      templateStatPlus(&BuildStatPlus) {}

Engine::GameObject* CommonEffect::BuildCoinCollect(Engine::GameObject* parent) {
    Engine::GameObject* go = PictureEffect("EffectCoinCollect", parent, "ui/coin.svg", {72, 72});
    go->AddComponent<EffectCoinCollect>();
    return go;
}

Engine::GameObject* CommonEffect::BuildCoinArrived(Engine::GameObject* parent) {
    Engine::GameObject* go = PictureEffect("EffectCoinArrived", parent, "effects/sparkle.svg", {140, 140});
    go->AddComponent<EffectCoinArrived>();
    return go;
}

Engine::GameObject* CommonEffect::BuildTallPlus(Engine::GameObject* parent) {
    Engine::GameObject* go = Engine::GameObject::CreateRect("EffectTallPlus", parent, {300, 90});
    auto* effect = go->AddComponent<EffectTallPlus>();
    // The text sits on a child because the effect animates the label's anchored position, while
    // SetPosition places the root in the world.
    Engine::GameObject* label = Engine::GameObject::CreateRect("txtCentimeter", go, {300, 90});
    auto* text = label->AddComponent<Engine::Text>();
    text->SetFontSize(56);
    text->SetColor(Engine::Color::Hex(0xFF7A3D));
    text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    // Without this reference the effect neither sets its text nor rises.
    effect->_txtCentimeter = text;
    return go;
}

Engine::GameObject* CommonEffect::BuildStatPlus(Engine::GameObject* parent) {
    Engine::GameObject* go = PictureEffect("EffectStatPlus", parent, "effects/plus.svg", {80, 80});
    go->AddComponent<EffectStatPlus>();
    return go;
}

void CommonEffect::VelqAwake() {
    _listCoinCollect.reserve(4);
    _listCoinArrived.reserve(4);
    _listTallPlus.reserve(1);
    _listStatPlus.reserve(1);
    // The two coin pools are filled up front; the tall and stat pools start empty and make their
    // first effect on demand.
    CreatePoolForCount(_listCoinCollect, templateCoinCollect, 4);
    CreatePoolForCount(_listCoinArrived, templateCoinArrived, 4);
}

void CommonEffect::CoinCollect(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                               std::function<void()> onComplete) {
    // The action is copied into the flight, so a later SetCreditAction does not change coins
    // already flying.
    CoinCollect(vecOccur, vecTarget, nQuantity, std::move(onComplete), _creditAction);
}

void CommonEffect::CoinCollect(Engine::Vector3 vecOccur, Engine::Vector3 vecTarget, int nQuantity,
                               std::function<void()> onComplete, EffectCoinCollect::CreditAction credit) {
    EffectCoinCollect* effect = GetEffectFromPool(_listCoinCollect, templateCoinCollect);
    _lastCoinTarget = vecTarget;
    if (!effect) {
        // No look to show, but the coins are still the player's.
        if (credit) credit(nQuantity);
        if (onComplete) onComplete();
        return;
    }
    OverPopups(effect->gameObject());
    effect->Show();
    effect->SetData(vecOccur, vecTarget, nQuantity, std::move(onComplete), std::move(credit));
}

void CommonEffect::CoinArrived() {
    EffectCoinArrived* effect = GetEffectFromPool(_listCoinArrived, templateCoinArrived);
    if (!effect) return;
    // The fallback is the target of the flight started most recently.
    effect->SetPosition(nyangCoinPosition ? nyangCoinPosition() : _lastCoinTarget);
    OverPopups(effect->gameObject());
    effect->Show();
}

void CommonEffect::TallPlus(int centimeter, Engine::Vector3 vecOccur) {
    // The limit is asked at call time, so a caller that grows the cat first gets the state after
    // that growth. With 3 and no limit the text is "+3 cm".
    std::string text =
        isCantGrowUp && isCantGrowUp() ? "MAX" : Engine::CompositeFormat("+{0} cm", {centimeter});
    EffectTallPlus* effect = GetEffectFromPool(_listTallPlus, templateTallPlus);
    if (!effect) return;
    effect->SetPosition(vecOccur);
    effect->Show();
    effect->SetData(text);
}

void CommonEffect::StatPlus(float value, Engine::Vector3 vecOccur) {
    EffectStatPlus* effect = GetEffectFromPool(_listStatPlus, templateStatPlus);
    if (!effect) return;
    effect->SetPosition(vecOccur);
    // SetData starts the hide timer, so it has to follow on each use or the effect stays visible
    // and never returns to its pool.
    effect->Show();
    effect->SetData(value);
}

}  // namespace Velqua
