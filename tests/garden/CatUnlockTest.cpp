// The tree's cats unlock with the equipment, over the shipped tables: at the start the
// fruits draw only the six cats that need nothing, and every raise of a piece makes the
// cats whose required levels are now met appear on the tree, and no others.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/util/Random.h"
#include "game/tables/TableManager.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class CatUnlock : public GardenFixture {
protected:
    void SetLevels(int speaker, int water, int fence) {
        record->GetEquipmentData(E_Equipment::SPEAKER)->level = speaker;
        record->GetEquipmentData(E_Equipment::WATER)->level = water;
        record->GetEquipmentData(E_Equipment::FENCE)->level = fence;
    }
    // The cats the table says need no more than these levels.
    static std::set<std::string> Unlocked(int speaker, int water, int fence) {
        std::set<std::string> ids;
        for (const auto& [id, row] : TableManager::Instance()->GetCat()->dicCatRow)
            if (row.required_level.size() == 3 && row.required_level[0] <= speaker &&
                row.required_level[1] <= water && row.required_level[2] <= fence && row.probability > 0)
                ids.insert(id);
        return ids;
    }
    // The cats that many fruits grown one after another turn out to be. The rarest cat
    // weighs 0.5 of about 130: in 4000 fruits it is missed with a chance below 1e-6.
    std::set<std::string> Grown(int fruits = 4000) {
        std::set<std::string> ids;
        CatFlowerData& slot = record->GetCatFlowerData(0);
        for (int i = 0; i < fruits; ++i) {
            slot.Reset();
            slot.Spawn(CommonData::GetDiffFromStandard(), *record);
            ids.insert(slot.catId);
        }
        return ids;
    }
};

TEST_F(CatUnlock, RaisingTheEquipmentMakesTheNextCatsGrowOnTheTree) {
    Engine::Random::Seed(20261225);
    struct Case {
        int speaker, water, fence;
        size_t count;  // from the shipped Cat table
    } cases[] = {{1, 1, 1, 6}, {2, 1, 1, 8},  {1, 2, 1, 8},  {1, 1, 2, 8},  {2, 2, 1, 11}, {2, 2, 2, 16},
                 {3, 1, 1, 9}, {3, 2, 2, 18}, {3, 3, 3, 23}, {4, 1, 1, 10}, {4, 3, 3, 25}, {4, 4, 4, 30}};
    std::set<std::string> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speaker) + "," + std::to_string(c.water) + "," +
                     std::to_string(c.fence));
        SetLevels(c.speaker, c.water, c.fence);
        std::set<std::string> expected = Unlocked(c.speaker, c.water, c.fence);
        EXPECT_EQ(expected.size(), c.count);
        EXPECT_EQ(Grown(), expected);
    }
    // The first six are the ones that need nothing.
    SetLevels(1, 1, 1);
    EXPECT_EQ(Grown(), (std::set<std::string>{"OWO-01", "OWO-02", "OWO-03", "OWO-04", "OWO-05", "OWO-06"}));
}

TEST_F(CatUnlock, EachUpgradeUnlocksTheCatsOfItsLevelAlone) {
    Engine::Random::Seed(7);
    // Raising one piece at a time from all at 1: the new cats are exactly the rows that
    // needed that piece at its new level and the others at 1.
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE}) {
        SCOPED_TRACE(static_cast<int>(e));
        SetLevels(1, 1, 1);
        std::set<std::string> previous = Grown();
        for (int level = 2; level <= 4; ++level) {
            record->GetEquipmentData(e)->level = level;
            std::set<std::string> now = Grown();
            std::set<std::string> added;
            for (const std::string& id : now)
                if (!previous.count(id)) added.insert(id);
            EXPECT_FALSE(added.empty()) << "level " << level << " brings new cats";
            for (const std::string& id : added) {
                const Table_CatRow* row = TableManager::Instance()->GetCatRow(id);
                EXPECT_EQ(row->required_level[static_cast<size_t>(e)], level) << id;
            }
            for (const std::string& id : previous) EXPECT_TRUE(now.count(id)) << id << " stays";
            previous = now;
        }
    }
}

}  // namespace
}  // namespace Velqua::Test
