// Owner of the ten game tables. Start-up loads them all once, in a fixed order, from
// their text assets; from then on every part of the game reads rows through here.
// Tables are read-only after loading and a completed load is never repeated.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/SceneSingleton.h"
#include "game/tables/Table_Booster.h"
#include "game/tables/Table_Cat.h"
#include "game/tables/Table_Cat_Pot.h"
#include "game/tables/Table_Command.h"
#include "game/tables/Table_Config.h"
#include "game/tables/Table_Equipment.h"
#include "game/tables/Table_Food.h"
#include "game/tables/Table_Item.h"
#include "game/tables/Table_Shop_Iap.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager : public SceneSingleton<TableManager> {
public:
    using DelegateLoadComplete = std::function<void()>;

    static constexpr int EMPTY = -999;
    // The string row shown in place of a text whose id is empty.
    static constexpr const char* MISSING_TEXT_ID = "130004";

    void VelqAwake() override {}

    // Loads every table and then calls del. Does nothing once a load has completed.
    // A table that fails stops the load: the tables after it stay unloaded and del is
    // not called. A load without a callback never counts as completed.
    void LoadAllData(DelegateLoadComplete del);
    bool isLoadComplete() const { return _bLoadComplete; }
    // Rows of each table that loaded completely, by asset name ("Booster" … "stringtable"),
    // in load order; a table that failed, and every table after it, is not listed.
    std::vector<std::pair<std::string, size_t>> LoadedRowCounts() const;

    Table_Booster* GetBooster() const { return Booster.get(); }
    Table_Cat* GetCat() const { return Cat.get(); }
    Table_Cat_Pot* GetCat_Pot() const { return Cat_Pot.get(); }
    Table_Command* GetCommand() const { return Command.get(); }
    Table_Config* GetConfig() const { return Config.get(); }
    Table_Equipment* GetEquipment() const { return Equipment.get(); }
    Table_Food* GetFood() const { return Food.get(); }
    Table_Item* GetItem() const { return Item.get(); }
    Table_Shop_Iap* GetShop_Iap() const { return Shop_Iap.get(); }
    Table_stringtable* Getstringtable() const { return stringtable.get(); }

    // The row with that id, or none. An empty id is logged with the call stack; the
    // string table then answers with its missing-text row and shows the system alert
    // (never while the tables are loading).
    const Table_BoosterRow* GetBoosterRow(const std::string& id) const;
    const Table_CatRow* GetCatRow(const std::string& id) const;
    const Table_Cat_PotRow* GetCat_PotRow(const std::string& id) const;
    const Table_CommandRow* GetCommandRow(const std::string& id) const;
    const Table_ConfigRow* GetConfigRow(const std::string& id) const;
    const Table_EquipmentRow* GetEquipmentRow(const std::string& id) const;
    const Table_FoodRow* GetFoodRow(const std::string& id) const;
    const Table_ItemRow* GetItemRow(const std::string& id) const;
    const Table_Shop_IapRow* GetShop_IapRow(const std::string& id) const;
    const Table_stringtableRow* GetstringtableRow(const std::string& id) const;
    // The text of a string id in the player's language, when a table manager exists, has
    // finished loading and has the row; none otherwise.
    static std::optional<std::string> LocalString(const std::string& id);

    DelegateLoadComplete delegateLoadComplete;

    std::unique_ptr<Table_Booster> Booster;
    std::unique_ptr<Table_Cat> Cat;
    std::unique_ptr<Table_Cat_Pot> Cat_Pot;
    std::unique_ptr<Table_Command> Command;
    std::unique_ptr<Table_Config> Config;
    std::unique_ptr<Table_Equipment> Equipment;
    std::unique_ptr<Table_Food> Food;
    std::unique_ptr<Table_Item> Item;
    std::unique_ptr<Table_Shop_Iap> Shop_Iap;
    std::unique_ptr<Table_stringtable> stringtable;

private:
    void OnComplete();
    static void ReportEmptyId(const char* prefix, const std::string& id);

    bool _bLoadComplete = false;
    bool _bLoading = false;
    size_t _nLoadedTables = 0;
};

}  // namespace Velqua
