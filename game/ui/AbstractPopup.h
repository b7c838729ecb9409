// The base of every dialog-like screen: a component on a screen-sized object under the
// popup registry, made once from its template and then shown and hidden again and again.
// Showing activates the object, hiding runs the one-shot close callback, shows the popup
// chained behind this one and deactivates the object, in that order.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Velqua {

class AbstractPopup : public Engine::Component {
public:
    using DelegateOnShowComplete = std::function<void()>;
    using DelegateOnHideComplete = std::function<void()>;

    // One-shot callbacks, cleared before they run (so a callback may set the next one).
    DelegateOnShowComplete delegateOnShow;
    DelegateOnHideComplete delegateOnHide;
    // The popup counts as showing from the start of a show to the start of a hide.
    bool bNowShow = false;

    virtual void VelqAwake() {}
    virtual void Show();
    virtual void OnShow();
    virtual void Hide();
    virtual void HideImmediately();
    virtual void OnHide();
    // What the back key does to this popup when it is on top.
    virtual void AndroidBackButton();
    virtual void VelqOnDisable();
    virtual void VelqOnDestroy();

    void ShowState();
    bool IsHide() const;
    void HideState() { bNowShow = false; }
    void SetAsLastSibling();
    void SetAsFirstSibling();

    bool isShow() const { return bNowShow; }
    bool isApplyAndroidBackButton() const { return _bApplyAndroidBackButton; }
    bool destroyAfterUse() const { return _destroyAfterUse; }
    void SetDestroyAfterUse(bool on) { _destroyAfterUse = on; }
    AbstractPopup* nextPopup() const { return _nextPopup.Get(); }
    void SetNextPopup(AbstractPopup* p) { _nextPopup.Reset(p); }
    const std::string& registryName() const { return _registryName; }
    void SetRegistryName(std::string name) { _registryName = std::move(name); }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

    Engine::Transform* _trans = nullptr;
    bool _bApplyAndroidBackButton = true;

private:
    bool _destroyAfterUse = false;
    Engine::Handle<AbstractPopup> _nextPopup;
    std::string _registryName;
};

}  // namespace Velqua
