/*
 * Registers with the platform on awake, keeps the listener ids, and passes notices on to
 * subscribers. Focus and pause notices both go through OnApplication, which drops repeats, while
 * quit goes straight to ExecuteOnApplication. The disk-full calls are handed to
 * LocalSpaceLackNotice.
 */
#include "game/shell/VelqSDK.h"

#include "engine/platform/Application.h"
#include "game/shell/LocalSpaceLackNotice.h"
#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

void VelqSDK::VelqAwake() {
    _platformListeners.push_back(Engine::Application::AddFocusListener([this](bool f) { OnApplication(f); }));
    // Pausing counts as losing focus, resuming as gaining it.
    _platformListeners.push_back(
        Engine::Application::AddPauseListener([this](bool p) { OnApplication(!p); }));
    _platformListeners.push_back(Engine::Application::AddQuitListener([this] { OnApplicationQuit(); }));
}

void VelqSDK::Term() {
    // The listeners capture this object, so they must be removed before it goes away.
    for (int id : _platformListeners) Engine::Application::RemoveListener(id);
    _platformListeners.clear();
}

int VelqSDK::AddDelegateApplication(DelegateApplication d) {
    // Ids start at 1, which leaves 0 free to mean "not subscribed", as Container uses it.
    delegateApplication.push_back({_nextSubscriberId, std::move(d)});
    return _nextSubscriberId++;
}

void VelqSDK::RemoveDelegateApplication(int id) {
    std::erase_if(delegateApplication, [id](const Subscriber& s) { return s.id == id; });
}

void VelqSDK::ExecuteOnApplication(E_Application e) {
    // A subscriber removed during the round is still called in it; one added waits for the next
    // event.
    auto subs = delegateApplication;  // a subscriber may unsubscribe while it runs
    for (auto& s : subs)
        if (s.fn) s.fn(e);
}

void VelqSDK::OnApplication(bool bFocus_) {
    // Losing focus and then pausing both arrive as false, so subscribers get one PAUSE.
    if (bFocus_ == _bFocus) return;
    _bFocus = bFocus_;
    ExecuteOnApplication(bFocus_ ? E_Application::FOCUS : E_Application::PAUSE);
}

void VelqSDK::OnApplicationQuit() {
    ExecuteOnApplication(E_Application::QUIT);
}

void VelqSDK::ShowLocalSpaceLackPopup(std::function<void()> onRetry_) {
    LocalSpaceLackNotice::Instance().Request({}, std::move(onRetry_));
}

void VelqSDK::ShowLocalSpaceLackPopup(const std::string& strKey_, std::function<void()> onRetry_) {
    LocalSpaceLackNotice::Instance().Request(strKey_, std::move(onRetry_));
}

bool VelqSDK::showSpacePopupPending() {
    return LocalSpaceLackNotice::Instance().pending();
}

}  // namespace Velqua
