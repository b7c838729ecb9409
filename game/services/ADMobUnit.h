// The advert units: one class per advert format on two small bases. A unit holds its
// unit id and its current advert object; the rewarded unit pays out only once both the
// earned-reward and the closed events of an advert have been seen, in either order.
// The units only change their own state on the network's thread; everything else goes
// through the callbacks the manager gives them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/AdvertNetwork.h"

namespace Velqua {

class ADMobUnit {
public:
    virtual ~ADMobUnit() = default;
    virtual void SetAdUnitID(const std::string& strID_) { _strAdUnitId = strID_; }
    bool CheckUnitID() const;
    const std::string& unitId() const { return _strAdUnitId; }

protected:
    std::string _strAdUnitId;
};

class LoadedAD : public ADMobUnit {
public:
    virtual void ResetForAD() { _bLoadingAD = false; }
    bool isLoading() const { return _bLoadingAD; }

protected:
    std::atomic<bool> _bLoadingAD{false};
};

class RewardAD : public LoadedAD {
public:
    enum E_Callback : int { NONE = 0, CLOSE = 1, REWARD = 16, BOTH = 17 };
    // The advert network's public test unit of this format, for development builds.
    static constexpr const char* TEST_AD = "ca-app-pub-3940256099942544/5224354917";

    void SetAdUnitID(const std::string& strID_) override;
    void ShowAD(std::function<void()> onRewarded_, std::function<void()> onFailed_,
                std::function<void()> onClosed_, std::function<void()> onJustFailed_);
    void RequestRewardVideo();
    void SetADCallback(E_Callback eCallback_);
    int callbackFlags() const { return _eCallback; }

private:
    // Adds flags; true when both have now been seen (the flags are then reset).
    bool AddFlags(int flags);
    std::shared_ptr<Engine::RewardedAdvert> _rewardVideo;
    // The advert before the current one, kept until the next request: its last event may
    // still be running when the next advert is asked for.
    std::shared_ptr<Engine::RewardedAdvert> _previousVideo;
    std::mutex _mutex;  // the callbacks are read on the network's thread
    std::function<void()> _onRewarded, _onFailed, _onClosed, _onJustFailed;
    int _eCallback = NONE;
};

class InterstitialAD : public LoadedAD {
public:
    static constexpr const char* TEST_AD = "ca-app-pub-3940256099942544/1033173712";
    void SetAdUnitID(const std::string& strID_) override;
    void ShowAD(std::function<void()> onFailed_, std::function<void()> onClosed_);
    void RequestInterstitial();

private:
    std::shared_ptr<Engine::InterstitialAdvert> _interstitial;
    std::shared_ptr<Engine::InterstitialAdvert> _previousInterstitial;
    std::mutex _mutex;
    std::function<void()> _onFailed, _onClosed;
};

class BannerAD : public ADMobUnit {
public:
    static constexpr const char* TEST_AD = "ca-app-pub-3940256099942544/6300978111";
    void ShowAD(Engine::BannerPosition adPosition_);
    void HideAD();

private:
    std::shared_ptr<Engine::BannerAdvert> _bannerView;
};

}  // namespace Velqua
