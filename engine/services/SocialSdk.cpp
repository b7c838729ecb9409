/*
 * Holds the process's social SDK and the desktop one. Current returns null until SetCurrent has
 * been given an SDK, and its pointer lasts only while that SDK is kept alive.
 */
#include "engine/services/SocialSdk.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<SocialSdk>& Slot() {
    static std::shared_ptr<SocialSdk> s;
    return s;
}
}  // namespace

SocialSdk* SocialSdk::Current() {
    return Slot().get();
}
void SocialSdk::SetCurrent(std::shared_ptr<SocialSdk> sdk) {
    Slot() = std::move(sdk);
}

void DesktopSocialSdk::Init(std::function<void()> onInitComplete) {
    _bInitialized = true;
    if (onInitComplete) onInitComplete();
}

void DesktopSocialSdk::ActivateApp() {
    ++_nActivations;
    // Looked up at each call, so a service set later is still found.
    Analytics* analytics = _analytics ? _analytics.get() : Analytics::Current();
    if (analytics) analytics->LogEvent(ACTIVATE_APP_EVENT, {});
}

}  // namespace Velqua::Engine
