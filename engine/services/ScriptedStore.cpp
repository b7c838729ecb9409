/*
 * Plays the player's and the store's side of a purchase from a script. AskPlayer takes the
 * scripted outcome and posts the answer; Post queues it by due time, or raises it at once in
 * immediate mode, and Advance raises what has come due. The store must be owned by a shared_ptr,
 * since the purchase answers lock a weak pointer to it and do nothing if that fails.
 */
#include "engine/services/ScriptedStore.h"

#include <algorithm>
#include <thread>

#include "engine/services/SandboxCard.h"

namespace Velqua::Engine {

void ScriptedStore::Initialize(std::vector<ProductDefinition> products,
                               std::shared_ptr<StoreListener> listener) {
    ++_initializations;
    SandboxStore::Initialize(std::move(products), std::move(listener));
}

std::optional<InitializationFailureReason> ScriptedStore::InitializationFailure() {
    // Decided when the store answers, so a script can set it while an initialisation runs.
    auto failure = _initFailure;
    _initFailure.reset();
    return failure;
}

std::vector<CatalogueEntry> ScriptedStore::FallbackCatalogue(const std::vector<ProductDefinition>& products) {
    std::vector<CatalogueEntry> out;
    for (const ProductDefinition& d : products)
        out.push_back(CatalogueEntry{d.id, d.id, "$0.99", 0.99, "USD"});
    return out;
}

void ScriptedStore::AskPlayer(const Product& product) {
    ++_purchases;
    Outcome outcome = _next;
    // Reset before anything is posted: in immediate mode the answer is raised from within Post,
    // and a later reset could overwrite an outcome its handler has just set.
    _next = Outcome::Approve;
    std::weak_ptr<SandboxStore> weak = weak_from_this();
    uint64_t s = session();
    std::string id = product.definitionId;
    auto fail = [this, weak, s, id](PurchaseFailureReason reason) {
        Post(ANSWER_SECONDS, [this, weak, s, id, reason] {
            // Fail is protected in the base class, so it is called through this, while self keeps
            // the store alive. The session check drops an answer that belongs to an earlier
            // initialisation.
            if (auto self = weak.lock(); self && session() == s) Fail(id, reason);
        });
    };
    switch (outcome) {
        case Outcome::Approve: {
            // The payment is taken now; the game hears of it when the store answers.
            Product paid = Pay(id);
            Post(ANSWER_SECONDS, [this, weak, s, paid] {
                if (auto self = weak.lock(); self && session() == s) Deliver(paid);
            });
            break;
        }
        case Outcome::Cancel:
            fail(PurchaseFailureReason::UserCancelled);
            break;
        case Outcome::Fail:
            fail(PurchaseFailureReason::PaymentDeclined);
            break;
        // This is a failed purchase, not the listener's Pending reply: Pay is not called, so
        // nothing is kept as unfinished.
        case Outcome::Pending:
            fail(PurchaseFailureReason::ExistingPurchasePending);
            break;
        case Outcome::Duplicate:
            fail(PurchaseFailureReason::DuplicateTransaction);
            break;
        case Outcome::Unavailable:
            fail(PurchaseFailureReason::ProductUnavailable);
            break;
    }
}

void ScriptedStore::Raise(const std::function<void()>& event) const {
    SandboxCard::RaiseOffThread(event, _sameThread);
}

void ScriptedStore::Post(double delaySeconds, std::function<void()> event) {
    if (_immediate) {
        Raise(event);
        return;
    }
    // Events keep their order: a later one never overtakes an earlier one due at the same time.
    double due = _now + delaySeconds;
    auto it = std::upper_bound(_pending.begin(), _pending.end(), due,
                               [](double d, const Pending& p) { return d < p.due; });
    _pending.insert(it, Pending{due, std::move(event)});
}

void ScriptedStore::Advance(double gameTime) {
    // A new game process starts its clock again: what waits keeps its delay.
    if (gameTime < _now)
        for (Pending& p : _pending) p.due += gameTime - _now;
    _now = gameTime;
    while (!_pending.empty() && _pending.front().due <= _now + 1e-9) {
        auto event = std::move(_pending.front().event);
        _pending.pop_front();
        Raise(event);
    }
}

std::optional<double> ScriptedStore::nextDue() const {
    if (_pending.empty()) return std::nullopt;
    return _pending.front().due;
}

// Only the queue is emptied. A purchase already paid stays unfinished, so it can still be
// delivered after the next initialisation.
void ScriptedStore::DropPending() {
    _pending.clear();
}

}  // namespace Velqua::Engine
