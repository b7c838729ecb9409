// What a harvest from the coin tree has to tell the player: the first catch of a cat, its
// 10th, 20th and 30th harvest (the bronze, silver and gold medals), and the first catch of
// the cat that an equipment upgrade waits for. Each becomes a notice in the lobby's queue
// and raises the badge of the book or of the upgrades.
#pragma once

#include <string>
#include <vector>

#include "game/garden/Lobby.h"

namespace Velqua {

class CommonData;

namespace CollectionAlarm {

// The notices of a harvest of catId that brought its count to nCount, in the order they
// are shown. A count reaches each value once, so each notice comes once.
std::vector<SequenceAlarmParam> ForHarvest(const CommonData& data, const std::string& catId, int nCount);

// After a harvest was recorded: queues its notices with the lobby (when there is one) and
// stores and shows the badges they call for.
void OnHarvest(const CommonData& data, const std::string& catId, int nCount);

}  // namespace CollectionAlarm
}  // namespace Velqua
