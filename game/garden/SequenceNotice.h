// The notices that must come before the game at start-up, shown one after another; when
// none is left, start-up goes on. The only notice is the recovery of a purchase whose
// outcome never arrived from the store.
#pragma once

#include <functional>
#include <vector>

#include "game/shell/Singleton.h"

namespace Velqua {

class SequenceNotice : public Singleton<SequenceNotice> {
public:
    enum class E_Type { REMAIN_TRANSACTION_ERROR_MARKET = 0 };

    SequenceNotice();
    void Reset();
    void Add(E_Type type);
    void Insert(E_Type type);
    void SetOnComplete(std::function<void()> onComplete) { _onComplete = std::move(onComplete); }
    void ShowBySequence();
    void ShowBySequence(E_Type type);

    const std::vector<E_Type>& queue() const { return _listQueueType; }

private:
    void AddAllList();
    std::vector<E_Type> _listQueueType;
    std::function<void()> _onComplete;
};

}  // namespace Velqua
