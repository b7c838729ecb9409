/*
 * Works through a queue of start-up notices one after another and calls the completion callback
 * when the queue is empty. Reset refills the queue from the stored preferences. ShowBySequence
 * takes the front entry, and the callbacks of the step it starts call it again, so the chain moves
 * on without a loop.
 */
#include "game/garden/SequenceNotice.h"

#include <algorithm>

#include "game/save/PlayerPrefsManager.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/PurchaseGrant.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {
// What the store keeps under "shop_errMarket" once a purchase has been dealt with.
constexpr int NO_PENDING_PURCHASE = -999;
}  // namespace

SequenceNotice::SequenceNotice() {
    Reset();
}

void SequenceNotice::Reset() {
    _listQueueType.clear();
    AddAllList();
}

void SequenceNotice::AddAllList() {
    // The marker is also the default, so a preference that was never stored counts as nothing
    // pending.
    if (PlayerPrefsManager::GetInt(PlayerPrefsManager::PURCHASE_ERROR_MARKET, NO_PENDING_PURCHASE) !=
        NO_PENDING_PURCHASE)
        Add(E_Type::REMAIN_TRANSACTION_ERROR_MARKET);
}

// A type already queued is not added again and keeps its place; Insert follows the same rule but
// puts a new type at the front.
void SequenceNotice::Add(E_Type type) {
    if (std::find(_listQueueType.begin(), _listQueueType.end(), type) == _listQueueType.end())
        _listQueueType.push_back(type);
}

void SequenceNotice::Insert(E_Type type) {
    if (std::find(_listQueueType.begin(), _listQueueType.end(), type) == _listQueueType.end())
        _listQueueType.insert(_listQueueType.begin(), type);
}

void SequenceNotice::ShowBySequence() {
    if (!_listQueueType.empty()) {
        E_Type next = _listQueueType.front();
        // Removed before it is shown, so the call that comes back from the step finds the next
        // entry and not this one.
        _listQueueType.erase(_listQueueType.begin());
        ShowBySequence(next);
        return;
    }
    // The callback is moved out and cleared before it runs, so it fires once and may itself set a
    // new one.
    auto done = std::move(_onComplete);
    _onComplete = nullptr;
    if (done) done();
}

void SequenceNotice::ShowBySequence(E_Type type) {
    switch (type) {
        case E_Type::REMAIN_TRANSACTION_ERROR_MARKET:
            // The player waits under the cover while the store delivers what it still owes.
            CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::IN_APP_PURCHASE_CONSUME, true);
            InAppPurchaser::Instance()->Initialize(
                [] {
                    // The cover is lifted before the sequence goes on, so it does not lie over the
                    // next step.
                    if (CoverManager* cover = CoverManager::InstanceIfExists())
                        cover->Hide(CoverManager::E_Type::IN_APP_PURCHASE_CONSUME);
                    SequenceNotice::Instance().ShowBySequence();
                },
                [](const std::string& productId) {
                    // The goods of the purchase the store owed are given before the notice.
                    PurchaseGrant::GrantOwed(productId);
                    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>())
                        popup->OneButtonWithStringtable("120007",
                                                        [] { SequenceNotice::Instance().ShowBySequence(); });
                },
                true);
            break;
    }
}

}  // namespace Velqua
