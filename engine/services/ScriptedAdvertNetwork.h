// Adverts for tests and the headless driver. How the next rewarded advert behaves is set
// beforehand (watched to the end, closed early, failing to show, or none available); its
// events then arrive at fixed game times, each raised from a thread of its own so the
// game's hand-over to the main thread is exercised as a real network would.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdvertNetwork.h"

namespace Velqua::Engine {

class ScriptedAdvertNetwork final : public AdvertNetwork,
                                    public std::enable_shared_from_this<ScriptedAdvertNetwork> {
public:
    enum class Behaviour {
        Watch,            // reward, then close, one second after the advert is shown
        WatchCloseFirst,  // close, then reward (the other order networks use)
        CloseEarly,       // closed without reward
        Fail,             // fails to show
        None,             // no advert available: loading fails
    };

    // How the next rewarded advert behaves; afterwards it is Watch again.
    void SetNext(Behaviour b) { _next = b; }
    Behaviour next() const { return _next; }
    // Seconds between showing and the first event (default 1).
    void SetWatchSeconds(double s) { _watchSeconds = s; }
    // Raise events on the calling thread instead of a thread of their own.
    void SetSameThread(bool v) { _sameThread = v; }

    // Raises the events that are due by the given game time; the host calls it once a frame.
    void Advance(double gameTime);
    bool hasPending() const { return !_pending.empty(); }
    // Game time of the next event, if one is waiting.
    std::optional<double> nextDue() const {
        if (_pending.empty()) return std::nullopt;
        return _pending.front().due;
    }
    // Number of rewarded adverts shown so far, and load requests made.
    int shownCount() const { return _shown; }
    int loadCount() const { return _loads; }

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<RewardedAdvert> CreateRewarded(const std::string& unitId) override;
    std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<BannerAdvert> CreateBanner(const std::string& unitId, BannerPosition position) override;

    // ---- used by the scripted adverts ----
    void Schedule(double delaySeconds, std::function<void()> event);
    Behaviour TakeNext() {
        Behaviour b = _next;
        _next = Behaviour::Watch;
        return b;
    }
    void CountShow() { ++_shown; }
    void CountLoad() { ++_loads; }
    double now() const { return _now; }

private:
    struct Pending {
        double due;
        std::function<void()> event;
    };
    void Raise(const std::function<void()>& event);
    Behaviour _next = Behaviour::Watch;
    double _watchSeconds = 1.0;
    bool _sameThread = false;
    double _now = 0;
    std::deque<Pending> _pending;
    int _shown = 0, _loads = 0;
};

}  // namespace Velqua::Engine
