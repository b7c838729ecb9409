// The base of the notices the lobby shows one after another from its queue of alarms
// (new cats, medals, unlocked equipment): the queue shows the popup, hands it the cat id
// of the alarm and chains its own next step on the popup's close callback.
#pragma once

#include <string>

#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class AlarmSequencePopup : public AnimatorPopup {
public:
    virtual void SetData(const std::string& strCatId) = 0;
};

}  // namespace Velqua
