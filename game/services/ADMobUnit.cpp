/*
 * Keeps an advert loaded ahead of need and turns the network's events into the callbacks passed to
 * ShowAD. Setting the id of a rewarded or interstitial unit requests an advert at once, ShowAD
 * shows it if it has loaded, and its closed event requests the next one. With nothing loaded,
 * ShowAD makes a request and reports failure immediately. A banner is instead created by its own
 * ShowAD. Callbacks are copied under the mutex and called after it is released.
 */
#include "game/services/ADMobUnit.h"

#include "game/shell/Debug.h"

namespace Velqua {

bool ADMobUnit::CheckUnitID() const {
    if (!_strAdUnitId.empty()) return true;
    Debug::LogError("광고 AdUnitId가 설정되지 않았습니다. SetAdUnitID()를 통해 설정해주세요.");
    return false;
}

// ---------------- rewarded ----------------

void RewardAD::SetAdUnitID(const std::string& strID_) {
    {
        std::lock_guard lock(_mutex);
        // Half a pair seen under the old unit id must not complete a pair under the new one.
        _eCallback = NONE;
    }
    ADMobUnit::SetAdUnitID(strID_);
    RequestRewardVideo();
}

// The flags are OR-ed, so order does not matter and a repeat counts once: REWARD gives 16, another
// REWARD still 16, then CLOSE gives 16 | 1 = 17, which is BOTH. Adding and resetting share one
// lock, so a completed pair yields true to one caller.
bool RewardAD::AddFlags(int flags) {
    std::lock_guard lock(_mutex);
    _eCallback |= flags;
    if (_eCallback == BOTH) {
        _eCallback = NONE;
        return true;
    }
    return false;
}

void RewardAD::SetADCallback(E_Callback eCallback_) {
    if (AddFlags(eCallback_)) {
        std::function<void()> cb;
        {
            // std::mutex is not recursive: a callback that called ShowAD while the lock was held
            // would block on itself.
            std::lock_guard lock(_mutex);
            cb = _onRewarded;
        }
        if (cb) cb();
    }
}

void RewardAD::ShowAD(std::function<void()> onRewarded_, std::function<void()> onFailed_,
                      std::function<void()> onClosed_, std::function<void()> onJustFailed_) {
    std::function<void()> failed;
    {
        std::lock_guard lock(_mutex);
        _onRewarded = std::move(onRewarded_);
        _onFailed = std::move(onFailed_);
        _onClosed = std::move(onClosed_);
        _onJustFailed = std::move(onJustFailed_);
        failed = _onFailed;
    }
    if (_rewardVideo && _rewardVideo->IsLoaded()) {
        _rewardVideo->Show();
        return;
    }
    // Nothing to show: ask for the next advert and tell the caller now.
    RequestRewardVideo();
    if (failed) failed();
}

void RewardAD::RequestRewardVideo() {
    if (!CheckUnitID() || _bLoadingAD) return;
    _bLoadingAD = true;
    // This can run inside the old advert's own closed handler, so that object has to outlive the
    // assignment below.
    _previousVideo = std::move(_rewardVideo);
    _rewardVideo = Engine::AdvertNetwork::Current().CreateRewarded(_strAdUnitId);
    auto& ev = _rewardVideo->events;
    auto justFailed = [this] {
        _bLoadingAD = false;
        std::function<void()> cb;
        {
            std::lock_guard lock(_mutex);
            cb = _onJustFailed;
        }
        if (cb) cb();
    };
    ev.loaded = [this] { _bLoadingAD = false; };
    ev.failedToLoad = justFailed;
    ev.failedToShow = justFailed;
    ev.userEarnedReward = [this] { SetADCallback(REWARD); };
    ev.closed = [this] {
        // Cleared first, because RequestRewardVideo below returns early while the flag is set.
        _bLoadingAD = false;
        // Counted before the closed callback runs, so a reward already earned is paid ahead of it.
        SetADCallback(CLOSE);
        std::function<void()> closed;
        {
            std::lock_guard lock(_mutex);
            closed = _onClosed;
        }
        RequestRewardVideo();
        if (closed) closed();
    };
    _rewardVideo->Load();
}

// ---------------- interstitial ----------------

void InterstitialAD::SetAdUnitID(const std::string& strID_) {
    ADMobUnit::SetAdUnitID(strID_);
    RequestInterstitial();
}

void InterstitialAD::ShowAD(std::function<void()> onFailed_, std::function<void()> onClosed_) {
    std::function<void()> failed;
    {
        std::lock_guard lock(_mutex);
        _onFailed = std::move(onFailed_);
        _onClosed = std::move(onClosed_);
        failed = _onFailed;
    }
    if (_interstitial && _interstitial->IsLoaded()) {
        _interstitial->Show();
        return;
    }
    RequestInterstitial();
    if (failed) failed();
}

void InterstitialAD::RequestInterstitial() {
    if (!CheckUnitID() || _bLoadingAD) return;
    _bLoadingAD = true;
    if (_interstitial) _interstitial->Destroy();
    _previousInterstitial = std::move(_interstitial);
    _interstitial = Engine::AdvertNetwork::Current().CreateInterstitial(_strAdUnitId);
    auto& ev = _interstitial->events;
    ev.loaded = [this] { _bLoadingAD = false; };
    ev.failedToLoad = [] {};
    ev.closed = [this] {
        _bLoadingAD = false;
        std::function<void()> closed;
        {
            std::lock_guard lock(_mutex);
            closed = _onClosed;
        }
        RequestInterstitial();
        if (closed) closed();
    };
    _interstitial->Load();
}

// ---------------- banner ----------------

void BannerAD::ShowAD(Engine::BannerPosition adPosition_) {
    if (!CheckUnitID()) return;
    Engine::AdvertNetwork::Current().Initialize([] {});
    _bannerView = Engine::AdvertNetwork::Current().CreateBanner(_strAdUnitId, adPosition_);
    // A raw pointer, because the view owns this handler; a captured shared_ptr would make the view
    // keep itself alive.
    auto* view = _bannerView.get();
    _bannerView->loaded = [view] { view->Show(); };
    _bannerView->Load();
}

void BannerAD::HideAD() {
    if (_bannerView) _bannerView->Hide();
}

}  // namespace Velqua
