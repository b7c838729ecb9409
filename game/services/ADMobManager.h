// Rewarded adverts for the game: shows an advert under the input cover with the music
// paused, moves every advert event onto the main thread, pays the caller's reward once,
// and turns "no advert ready" into a message. Banner and interstitial adverts are complete
// but the game does not ask for them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdvertNetwork.h"
#include "engine/tasks/Task.h"
#include "game/services/ADMobUnit.h"
#include "game/shell/Singleton.h"

namespace Velqua {

class ADMobManager : public Singleton<ADMobManager> {
public:
    // Settings of the build (identifiers of the advert network).
    static const std::string APP_ID;
    static const std::vector<std::string> BANNER_UNIT_ID_LIST;
    static const std::vector<std::string> INTERSTITIAL_UNIT_ID_LIST;
    static const std::vector<std::string> REWARD_UNIT_ID_LIST;

    void ShowRewardAD(int nIndex_, std::function<void()> onRewared_, std::function<void()> onClosed_,
                      std::function<void()> onFailed_);
    void CreateList();
    std::string GetBannerAdUnitID(int nIndex_) const;
    std::string GetInterstitialAdUnitID(int nIndex_) const;
    std::string GetRewardAdUnitID(int nIndex_) const;
    void ExecuteAfterWatchAD();

    void Initialize(std::function<void()> onInitialize_);
    void ShowBannerAD(int nIndex_, Engine::BannerPosition adPosition_);
    void HideBannerAD(int nIndex_);
    void ShowInterstitialAD(int nIndex_, std::function<void()> onClosed_, std::function<void()> onFailed_);

    // For tests: unit ids other than the build's (an empty list leaves that format without units).
    void SetUnitIdsForTest(std::vector<std::string> reward, std::vector<std::string> interstitial = {},
                           std::vector<std::string> banner = {});
    RewardAD* rewardUnit(int i) {
        return i >= 0 && i < static_cast<int>(_arrRewardAD.size()) ? _arrRewardAD[i].get() : nullptr;
    }

private:
    // Handlers the units call, from any thread; each hands over to the main thread.
    void OnRewared();
    void OnClosed();
    void OnFailed();
    void OnJustFailed();
    void OnRewardedMainThread();
    void OnClosedMainThread();
    void OnAdFailedToLoadMainThread();
    void ExecuteInitialize();
    Engine::Task InitializeFallback();

    std::function<void()> _onRewarded, _onClosed, _onFailed;
    std::vector<std::unique_ptr<BannerAD>> _arrBannerAD;
    std::vector<std::unique_ptr<RewardAD>> _arrRewardAD;
    std::vector<std::unique_ptr<InterstitialAD>> _arrInterstitialAD;
    bool _bannerCreated = false, _rewardCreated = false, _interstitialCreated = false;
    std::function<void()> _onInitialize;
    bool _bInitialize = false;
    Engine::TaskHandle _routineInitialize;
    std::vector<std::string> _rewardIds = REWARD_UNIT_ID_LIST, _interstitialIds = INTERSTITIAL_UNIT_ID_LIST,
                             _bannerIds = BANNER_UNIT_ID_LIST;
};

}  // namespace Velqua
