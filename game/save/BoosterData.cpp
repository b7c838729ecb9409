/*
 * Works out a booster's seconds left as goal time minus now, clamped to int.
 */
#include "game/save/BoosterData.h"

#include "game/save/CommonData.h"

namespace Velqua {

int BoosterData::GetRemainTime() const {
    return CommonData::AddStandard(goalTime, -int64_t{CommonData::GetDiffFromStandard()});
}

}  // namespace Velqua
