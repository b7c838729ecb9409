#include "game/save/BoosterData.h"

#include "game/save/CommonData.h"

namespace Velqua {

int BoosterData::GetRemainTime() const {
    return goalTime - CommonData::GetDiffFromStandard();
}

}  // namespace Velqua
