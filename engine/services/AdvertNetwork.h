// Adverts as the platform offers them: rewarded, interstitial and banner adverts that
// load, report whether they are loaded, show, and raise events. Events may arrive on any
// thread, as a real advert network's do. Two implementations: a desktop sponsor card the
// player can watch to the end or close early, and a scripted one for tests and the driver
// that produces every event order on demand.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Velqua::Engine {

class RewardedAdvert {
public:
    struct Events {
        std::function<void()> loaded, failedToLoad, failedToShow, userEarnedReward, closed;
    };
    virtual ~RewardedAdvert() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    Events events;
};

class InterstitialAdvert {
public:
    struct Events {
        std::function<void()> loaded, failedToLoad, closed;
    };
    virtual ~InterstitialAdvert() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() {}
    Events events;
};

enum class BannerPosition { Top, Bottom };

class BannerAdvert {
public:
    virtual ~BannerAdvert() = default;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    std::function<void()> loaded;
};

class AdvertNetwork {
public:
    virtual ~AdvertNetwork() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<RewardedAdvert> CreateRewarded(const std::string& unitId) = 0;
    virtual std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<BannerAdvert> CreateBanner(const std::string& unitId,
                                                       BannerPosition position) = 0;

    static AdvertNetwork& Current();
    static void SetCurrent(std::shared_ptr<AdvertNetwork> network);
};

}  // namespace Velqua::Engine
