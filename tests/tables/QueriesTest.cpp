/*
 * Checks the lookups that the pot, equipment and cat tables offer over their rows. Each test loads
 * a small CSV text into a table object of its own and compares the ids that come back; where
 * several rows fit, table order often decides. The random cat also depends on an equipment check
 * that is set on the Table_Cat class, not on one object, so it applies to whichever cat table is
 * asked next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/tables/Table_Cat.h"
#include "game/tables/Table_Cat_Pot.h"
#include "game/tables/Table_Equipment.h"
#include "tests/tables/TableFixture.h"

namespace Velqua::Test {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;

class QueriesTest : public TablesTest {};

// Two ladders interleaved, so a query that ignores required_cat picks the wrong row.
const char* kPot =
    "id,name,description,age,rarity,required_cat,condition_score,group,price,max_height,max_price\n-\n"
    "OWO-01,n,d,1,1,SEED-01,0,1,1,50,1\n"
    "OWO-31,n,d,2,1,OWO-01,100,1,10,150,10\n"
    "OWO-34,n,d,2,1,OWO-02,50,2,10,150,10\n"
    "OWO-32,n,d,2,2,OWO-01,200,1,20,200,20\n"
    "OWO-40,n,d,3,1,OWO-31,150,1,20,300,20\n"
    "OWO-33,n,d,2,3,OWO-01,300,1,30,250,30\n"
    "OWO-35,n,d,2,3,OWO-02,300,2,30,250,30\n";

TEST_F(QueriesTest, GetNextCatsWalksTheLadderOfItsRequiredCat) {
    Table_Cat_Pot pot;
    ASSERT_TRUE(pot.LoadFromText(kPot));
    struct Case {
        std::string from;
        float score;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"OWO-01", 0, "OWO-31"},   {"OWO-01", 100, "OWO-31"}, {"OWO-01", 100.5f, "OWO-32"},
        {"OWO-01", 250, "OWO-33"}, {"OWO-01", 300, "OWO-33"}, {"OWO-01", 1000, "OWO-33"},
        {"OWO-02", 51, "OWO-35"},  {"OWO-31", 500, "OWO-40"}, {"SEED-01", 0, "OWO-01"},
    };
    // The answer is the first row of the ladder whose condition_score is not below the given
    // score, or the last row when the score is beyond them all. The OWO-01 ladder has 100, 200 and
    // 300: 100 still gives OWO-31, 100.5 moves on to OWO-32, and 1000 stays at OWO-33.
    for (const Case& c : cases) {
        const Table_Cat_PotRow* next = pot.GetNextCats(c.from, c.score);
        ASSERT_NE(next, nullptr) << c.from << " " << c.score;
        EXPECT_EQ(next->id, c.expected) << c.from << " " << c.score;
    }
    // No row names OWO-33 as its required_cat, so its ladder is empty and the result is null.
    EXPECT_EQ(pot.GetNextCats("OWO-33", 10), nullptr);
    EXPECT_EQ(pot.GetNextCats("owo-01", 10), nullptr) << "ids are case-sensitive";
}

TEST_F(QueriesTest, GetCatsByGroupRefillsTheSameListWithLaterStagesOnly) {
    Table_Cat_Pot pot;
    ASSERT_TRUE(pot.LoadFromText(kPot));
    const std::vector<std::string>& first = pot.GetCatsByGroup(1);
    const std::vector<std::string>* address = &first;
    EXPECT_EQ(first, (std::vector<std::string>{"OWO-31", "OWO-32", "OWO-40", "OWO-33"}))
        << "age 1 stays out, table order kept";

    const std::vector<std::string>& second = pot.GetCatsByGroup(2);
    // Both calls return a reference to one list inside the table, so the earlier result now holds
    // group 2. A caller that needs a group for longer has to copy it before asking for another.
    EXPECT_EQ(&second, address);
    EXPECT_EQ(first, (std::vector<std::string>{"OWO-34", "OWO-35"}));
    EXPECT_TRUE(pot.GetCatsByGroup(9).empty());
}

TEST_F(QueriesTest, GetRowByTypeLevelMatchesTheExactTypeName) {
    Table_Equipment equipment;
    ASSERT_TRUE(
        equipment.LoadFromText("id,type,price,level,value,required_cat\n-\n"
                               "water_2,water,1,2,99,OWO-01\n"
                               "WATER_1,WATER,100,1,0,OWO-04\n"
                               "WATER_2,WATER,300,2,10,OWO-09\n"
                               "WATER_2b,WATER,300,2,20,OWO-09\n"
                               "FENCE_2,FENCE,300,2,30,OWO-11\n"));
    // water_2 fails on case and WATER_1 on level; WATER_2 and WATER_2b both fit, and the earlier
    // one wins.
    const Table_EquipmentRow* row = equipment.GetRowByTypeLevel(E_Equipment::WATER, 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, "WATER_2") << "the first matching row in table order, not the lower-case one";
    ASSERT_NE(equipment.GetRowByTypeLevel(E_Equipment::FENCE, 2), nullptr);
    EXPECT_EQ(equipment.GetRowByTypeLevel(E_Equipment::FENCE, 2)->id, "FENCE_2");
    EXPECT_EQ(equipment.GetRowByTypeLevel(E_Equipment::WATER, 9), nullptr);
    EXPECT_EQ(equipment.GetRowByTypeLevel(E_Equipment::SPEAKER, 1), nullptr);
    EXPECT_EQ(equipment.GetRowByTypeLevel(static_cast<E_Equipment>(7), 2), nullptr);
}

const char* kCats =
    "id,name,description,price,probability,required_level,rarity\n-\n"
    "OWO-01,n,d,1,10,\"1,1,1\",1\n"
    "OWO-02,n,d,1,10,\"1,1,1\",1\n"
    "OWO-03,n,d,1,8,\"1,1,1\",1\n"
    "OWO-04,n,d,1,0,\"1,1,1\",1\n"
    "OWO-05,n,d,1,2,\"2,1,1\",2\n";

TEST_F(QueriesTest, TheRareBoosterCatIsAnyQualifyingCatButTheFirstTwo) {
    Table_Cat cats;
    ASSERT_TRUE(cats.LoadFromText(kCats));
    std::set<std::string> seen;
    // OWO-04 has probability 0 and must still turn up, which a weighted draw would not allow.
    for (int i = 0; i < 400; ++i) seen.insert(cats.GetRandomCatExclude1_2());
    // Uniform over the candidates, whatever their weights; 400 draws miss one of
    // three with odds far below one in a billion.
    EXPECT_EQ(seen, (std::set<std::string>{"OWO-03", "OWO-04", "OWO-05"}));
}

TEST_F(QueriesTest, TheRareBoosterCatHonoursTheEquipmentCheck) {
    Table_Cat cats;
    ASSERT_TRUE(cats.LoadFromText(kCats));
    std::vector<std::string> asked;
    Table_Cat::SetRequiredEquipmentCheck([&](const std::string& id) {
        asked.push_back(id);
        // Turning down OWO-03 and OWO-04 leaves OWO-05 as the only cat beyond the first two, so
        // the random pick has one possible result.
        return id != "OWO-03" && id != "OWO-04";
    });
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cats.GetRandomCatExclude1_2(), "OWO-05");
    // Stops the test here if there are fewer than five entries, since the range below would run
    // past the end.
    ASSERT_GE(asked.size(), 5u);
    // The first draw asks about the cats in table order, including OWO-01 and OWO-02, although
    // neither is ever returned.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 5),
              (std::vector<std::string>{"OWO-01", "OWO-02", "OWO-03", "OWO-04", "OWO-05"}));
}

TEST_F(QueriesTest, NoQualifyingCatGivesAnEmptyIdAndAnError) {
    Table_Cat cats;
    ASSERT_TRUE(cats.LoadFromText(kCats));
    Table_Cat::SetRequiredEquipmentCheck([](const std::string&) { return false; });
    LogCapture log(LogLevel::Error);
    // Failure shows as an empty id, so a caller has to test for that before using it to find a
    // row.
    EXPECT_EQ(cats.GetRandomCatExclude1_2(), "");
    EXPECT_TRUE(log.Contains("Table_Cat: no cat"));

    Table_Cat empty;
    // An empty function removes the check, so the empty result below comes from the table having
    // no rows.
    Table_Cat::SetRequiredEquipmentCheck({});
    EXPECT_EQ(empty.GetRandomCatExclude1_2(), "");
}

}  // namespace
}  // namespace Velqua::Test
