/*
 * Rewarded and interstitial adverts put their events into the network's queue through Schedule,
 * and Advance raises the ones that have come due, earliest first, so no queued event arrives until
 * the host advances the clock. Adverts hold the network weakly and queued events hold their advert
 * weakly, so neither keeps the other alive. The network itself must be owned by a shared_ptr, or
 * its adverts get an empty pointer and do nothing.
 */
#include "engine/services/ScriptedAdvertNetwork.h"

#include <algorithm>
#include <thread>

#include "engine/services/SandboxCard.h"

namespace Velqua::Engine {

namespace {

class ScriptedRewarded final : public RewardedAdvert, public std::enable_shared_from_this<ScriptedRewarded> {
public:
    explicit ScriptedRewarded(std::weak_ptr<ScriptedAdvertNetwork> net) : _net(std::move(net)) {}

    void Load() override {
        auto net = _net.lock();
        if (!net) return;
        net->CountLoad();
        // "None" means the network has nothing to offer: this load fails, and that uses it up.
        if (net->next() == ScriptedAdvertNetwork::Behaviour::None) {
            // Puts Watch back, so after SetNext(None) a first Load ends in failedToLoad and a
            // second one in loaded.
            net->TakeNext();
            net->Schedule(0.1, [w = weak_from_this()] {
                if (auto self = w.lock(); self && self->events.failedToLoad) self->events.failedToLoad();
            });
            return;
        }
        net->Schedule(0.1, [w = weak_from_this()] {
            auto self = w.lock();
            if (!self) return;
            self->_loaded = true;
            if (self->events.loaded) self->events.loaded();
        });
    }
    // Also false while None is set, so a script can withdraw an advert that has already loaded.
    bool IsLoaded() const override {
        auto net = _net.lock();
        return _loaded && net && net->next() != ScriptedAdvertNetwork::Behaviour::None;
    }
    void Show() override {
        auto net = _net.lock();
        if (!net) return;
        _loaded = false;
        net->CountShow();
        using B = ScriptedAdvertNetwork::Behaviour;
        // Taken here and not in Load, so a script can still change the ending after the advert has
        // loaded.
        B b = net->TakeNext();
        // An advert that is gone by the time its event is due raises nothing.
        auto fire = [w = weak_from_this()](std::function<void()> RewardedAdvert::Events::*which) {
            return [w, which] {
                if (auto self = w.lock(); self && self->events.*which) {
                    auto handler = self->events.*which;  // the handler may replace this advert
                    handler();
                }
            };
        };
        switch (b) {
            case B::Watch:
                // Both events are due at the same moment; Schedule keeps the order of these two
                // calls, which is all that separates Watch from WatchCloseFirst.
                net->Schedule(1.0, fire(&Events::userEarnedReward));
                net->Schedule(1.0, fire(&Events::closed));
                break;
            case B::WatchCloseFirst:
                net->Schedule(1.0, fire(&Events::closed));
                net->Schedule(1.0, fire(&Events::userEarnedReward));
                break;
            case B::CloseEarly:
                net->Schedule(0.5, fire(&Events::closed));
                break;
            case B::Fail:
            case B::None:
                net->Schedule(0.1, fire(&Events::failedToShow));
                break;
        }
    }

private:
    std::weak_ptr<ScriptedAdvertNetwork> _net;
    bool _loaded = false;
};

// Takes no part in the script: with the network alive, a load succeeds after 0.1 s and a show
// closes after 1 s, leaving the next behaviour and the counts alone.
class ScriptedInterstitial final : public InterstitialAdvert,
                                   public std::enable_shared_from_this<ScriptedInterstitial> {
public:
    explicit ScriptedInterstitial(std::weak_ptr<ScriptedAdvertNetwork> net) : _net(std::move(net)) {}
    void Load() override {
        if (auto net = _net.lock())
            net->Schedule(0.1, [w = weak_from_this()] {
                auto self = w.lock();
                if (!self) return;
                self->_loaded = true;
                if (self->events.loaded) self->events.loaded();
            });
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
        _loaded = false;
        if (auto net = _net.lock())
            net->Schedule(1.0, [w = weak_from_this()] {
                if (auto self = w.lock(); self && self->events.closed) {
                    // Copied because the handler may assign a new closed handler, which would
                    // destroy the function while it runs.
                    auto handler = self->events.closed;
                    handler();
                }
            });
    }

private:
    std::weak_ptr<ScriptedAdvertNetwork> _net;
    bool _loaded = false;
};

class ScriptedBanner final : public BannerAdvert {
public:
    void Load() override {
        // Calls back inside Load, without the queue, so the handler has to be set beforehand.
        if (loaded) loaded();
    }
    void Show() override { _shown = true; }
    void Hide() override { _shown = false; }

private:
    bool _shown = false;
};

}  // namespace

void ScriptedAdvertNetwork::Initialize(std::function<void()> onComplete) {
    Schedule(0.1, std::move(onComplete));
}

std::shared_ptr<RewardedAdvert> ScriptedAdvertNetwork::CreateRewarded(const std::string&) {
    return std::make_shared<ScriptedRewarded>(weak_from_this());
}

std::shared_ptr<InterstitialAdvert> ScriptedAdvertNetwork::CreateInterstitial(const std::string&) {
    return std::make_shared<ScriptedInterstitial>(weak_from_this());
}

std::shared_ptr<BannerAdvert> ScriptedAdvertNetwork::CreateBanner(const std::string&, BannerPosition) {
    return std::make_shared<ScriptedBanner>();
}

void ScriptedAdvertNetwork::Schedule(double delaySeconds, std::function<void()> event) {
    // Events keep their order: a later one never overtakes an earlier one due at the same time.
    double due = _now + delaySeconds;
    // Finds the first entry due later than the new one: with entries due at 0.5, 1.0 and 1.0, a
    // new one due at 1.0 goes last. Advance relies on this sorting when it looks only at the
    // front.
    auto it = std::upper_bound(_pending.begin(), _pending.end(), due,
                               [](double d, const Pending& p) { return d < p.due; });
    _pending.insert(it, Pending{due, std::move(event)});
}

void ScriptedAdvertNetwork::Raise(const std::function<void()>& event) {
    SandboxCard::RaiseOffThread(event, _sameThread);
}

void ScriptedAdvertNetwork::Advance(double gameTime) {
    _now = gameTime;
    // The 1e-9 absorbs rounding in the added delays, so an event due exactly now does not slip to
    // the next frame.
    while (!_pending.empty() && _pending.front().due <= _now + 1e-9) {
        // Taken out before it is raised, because a handler may call Schedule, and inserting into a
        // deque invalidates references to its entries.
        auto event = std::move(_pending.front().event);
        _pending.pop_front();
        Raise(event);
    }
}

}  // namespace Velqua::Engine
