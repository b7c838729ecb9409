// The social SDK the game starts at launch: initialise, then log that the app was activated.
// On the desktop the activation is an analytics event (so it obeys the player's analytics
// setting); without an analytics service it is dropped.
#pragma once

#include <functional>
#include <memory>

#include "engine/services/Analytics.h"

namespace Velqua::Engine {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    // onInitComplete runs on the main thread, at once or later.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;

    static SocialSdk* Current();
    static void SetCurrent(std::shared_ptr<SocialSdk> sdk);
};

class DesktopSocialSdk final : public SocialSdk {
public:
    static constexpr const char* ACTIVATE_APP_EVENT = "fb_mobile_activate_app";

    // The analytics service in use when the activation is logged, unless one is given.
    explicit DesktopSocialSdk(std::shared_ptr<Analytics> analytics = nullptr)
        : _analytics(std::move(analytics)) {}
    void Init(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return _bInitialized; }
    void ActivateApp() override;
    int activations() const { return _nActivations; }

private:
    std::shared_ptr<Analytics> _analytics;
    bool _bInitialized = false;
    int _nActivations = 0;
};

}  // namespace Velqua::Engine
