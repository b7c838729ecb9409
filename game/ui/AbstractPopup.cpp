#include "game/ui/AbstractPopup.h"

#include "engine/scene/World.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

void AbstractPopup::OnCreate() {
    _trans = &transform();
    _bApplyAndroidBackButton = true;
    _destroyAfterUse = false;
    VelqAwake();
}

void AbstractPopup::OnDisable() {
    VelqOnDisable();
}

void AbstractPopup::OnDestroy() {
    VelqOnDestroy();
}

void AbstractPopup::Show() {
    ShowState();
    OnShow();
}

void AbstractPopup::OnShow() {
    auto cb = std::move(delegateOnShow);
    delegateOnShow = nullptr;
    if (cb) cb();
}

void AbstractPopup::Hide() {
    HideImmediately();
}

void AbstractPopup::HideImmediately() {
    if (IsHide()) return;
    bNowShow = false;
    OnHide();
}

void AbstractPopup::OnHide() {
    auto cb = std::move(delegateOnHide);
    delegateOnHide = nullptr;
    if (cb) cb();
    if (AbstractPopup* next = _nextPopup.Get()) next->Show();
    // The callback or the next popup may have shown this one again.
    if (!bNowShow) gameObject()->SetActive(false);
}

void AbstractPopup::AndroidBackButton() {
    Hide();
}

void AbstractPopup::VelqOnDisable() {
    if (!_destroyAfterUse) return;
    if (auto* registry = PopupManager::InstanceIfExists()) registry->Remove(_registryName);
    // Queued rather than destroyed now: this runs inside the deactivation of the very
    // object, which must still exist when that returns (even outside a frame).
    if (!gameObject()->isDestroying()) Engine::World::QueueDestroy(gameObject());
}

void AbstractPopup::VelqOnDestroy() {
    _nextPopup.Reset();
    delegateOnHide = nullptr;
    delegateOnShow = nullptr;
}

void AbstractPopup::ShowState() {
    bNowShow = true;
    gameObject()->SetActive(true);
}

bool AbstractPopup::IsHide() const {
    return !bNowShow || !gameObject()->activeInHierarchy();
}

void AbstractPopup::SetAsLastSibling() {
    gameObject()->SetAsLastSibling();
}

void AbstractPopup::SetAsFirstSibling() {
    gameObject()->SetAsFirstSibling();
}

}  // namespace Velqua
