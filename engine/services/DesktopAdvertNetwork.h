// Adverts on the desktop: a short sponsor card over the game. The player can watch it to
// the end (a five-second countdown), which earns the reward, or close it early. The card
// blocks input to the game while it is up.
#pragma once

#include <memory>

#include "engine/services/AdvertNetwork.h"

namespace Velqua::Engine {

class DesktopAdvertNetwork final : public AdvertNetwork,
                                   public std::enable_shared_from_this<DesktopAdvertNetwork> {
public:
    static constexpr float WATCH_SECONDS = 5.0f;

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<RewardedAdvert> CreateRewarded(const std::string& unitId) override;
    std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<BannerAdvert> CreateBanner(const std::string& unitId, BannerPosition position) override;
};

}  // namespace Velqua::Engine
