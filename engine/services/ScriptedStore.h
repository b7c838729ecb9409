// The store for tests and the headless driver. How the next purchase ends is set
// beforehand (approved, cancelled, failed, an existing purchase pending, a duplicate
// transaction, the product unavailable), and so is whether the next initialisation fails
// and why. Its events arrive at fixed game times, each raised from a thread of its own so
// the game's hand-over to the main thread is exercised as with a real store. An approved
// purchase is paid at once and delivered half a second later, so quitting in between
// leaves it unfinished for the next start.
#pragma once

#include <deque>
#include <optional>

#include "engine/services/SandboxStore.h"

namespace Velqua::Engine {

class ScriptedStore final : public SandboxStore {
public:
    enum class Outcome { Approve, Cancel, Fail, Pending, Duplicate, Unavailable };
    static constexpr double ANSWER_SECONDS = 0.5;

    // How the next purchase ends; afterwards Approve again.
    void SetNext(Outcome outcome) { _next = outcome; }
    Outcome next() const { return _next; }
    // The next answer to an initialisation is this failure; afterwards initialisations succeed.
    void SetNextInitializeFailure(InitializationFailureReason reason) { _initFailure = reason; }
    // Raise events on the calling thread instead of a thread of their own.
    void SetSameThread(bool v) { _sameThread = v; }
    // Raise each event as soon as it is made, without waiting for Advance (the store a
    // process gets when its host sets none and never advances one).
    void SetImmediate(bool v) { _immediate = v; }

    // Raises the events that are due by the given game time; the host calls it once a frame.
    void Advance(double gameTime);
    std::optional<double> nextDue() const;
    // Drops every event not yet raised (the game process they were meant for is gone).
    void DropPending();
    int purchaseCount() const { return _purchases; }
    int initializeCount() const { return _initializations; }

    void Initialize(std::vector<ProductDefinition> products,
                    std::shared_ptr<StoreListener> listener) override;

protected:
    void Post(double delaySeconds, std::function<void()> event) override;
    void AskPlayer(const Product& product) override;
    std::optional<InitializationFailureReason> InitializationFailure() override;
    // Without a catalogue every product is offered at one test price.
    std::vector<CatalogueEntry> FallbackCatalogue(const std::vector<ProductDefinition>& products) override;

private:
    void Raise(const std::function<void()>& event) const;
    struct Pending {
        double due;
        std::function<void()> event;
    };
    Outcome _next = Outcome::Approve;
    std::optional<InitializationFailureReason> _initFailure;
    bool _sameThread = false;
    bool _immediate = false;
    double _now = 0;
    std::deque<Pending> _pending;
    int _purchases = 0, _initializations = 0;
};

}  // namespace Velqua::Engine
