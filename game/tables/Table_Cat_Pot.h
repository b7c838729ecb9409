// The stages of the cat growing in the flower pot. Each stage names the stage it grows
// from and the care score it stands for; the pot book lists the later stages by group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_Cat_PotRow {
    std::string id;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    std::string description;
    const Table_stringtableRow* description_ref = nullptr;
    int age = 0;
    int rarity = 0;
    std::string required_cat;
    int condition_score = 0;
    int group = 0;
    int price = 0;
    int max_height = 0;
    int max_price = 0;
};

class Table_Cat_Pot : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Cat_Pot";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    // The stage that grows from id at this care score: of the rows whose required_cat
    // is id, in table order, the first whose condition_score reaches the score, else
    // the last one. None when nothing grows from id.
    const Table_Cat_PotRow* GetNextCats(const std::string& id, float conditionScore) const;

    // Ids of the group's stages of age 2 or more, in table order. The same list object
    // comes back on every call; the next call overwrites it.
    const std::vector<std::string>& GetCatsByGroup(int group);

    InsertionOrderedMap<std::string, Table_Cat_PotRow> dicCat_PotRow;

private:
    std::vector<std::string> _listGroup;
};

}  // namespace Velqua
