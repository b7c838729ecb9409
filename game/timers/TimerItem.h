// One countdown of the timer manager: its id and the seconds left, which may go below
// zero (nothing clamps them; the owner of the id decides when it is done).
#pragma once

namespace Velqua {

class TimerItem {
public:
    void Decrease(float nDiff_) { remainSeconds -= nDiff_; }

    int id = -1;  // -1 while the item waits in the pool
    float remainSeconds = 0;
};

}  // namespace Velqua
