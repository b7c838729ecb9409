/*
 * Loads the game tables in a fixed order and answers row lookups by id. LoadAllData creates fresh
 * tables, loads them one by one, resolves the references between them and then hands over to
 * OnComplete, which marks the load complete and runs the callback. Two flags carry the state:
 * _bLoading refuses a nested load and holds back alerts, and _bLoadComplete makes later loads do
 * nothing. _nLoadedTables counts the tables that succeeded, which is what LoadedRowCounts reports
 * from. The row getters share FindRow and return pointers into the tables, so callers must not
 * keep them across a new load.
 */
#include "game/tables/TableManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/shell/Debug.h"
#include "game/shell/DialogManager.h"

namespace Velqua {

namespace {

// Row is named by the caller, while Table and Map follow from the arguments; dic selects which
// dictionary of the table to search. A table not yet created and an unknown id both give null.
template <class Row, class Table, class Map>
const Row* FindRow(const std::unique_ptr<Table>& table, Map Table::*dic, const std::string& id) {
    if (!table) return nullptr;
    return ((*table).*dic).Find(id);
}

}  // namespace

void TableManager::LoadAllData(DelegateLoadComplete del) {
    // The callback is dropped here, not called, so a caller that may come late has to check
    // isLoadComplete itself.
    if (_bLoadComplete) return;
    if (_bLoading) {
        // Replacing the tables now would pull them out from under the running load.
        Debug::LogError("TableManager: LoadAllData called while loading");
        return;
    }
    delegateLoadComplete = std::move(del);

    // Assigning new objects destroys those of an earlier load that failed, so a retry starts with
    // empty tables and row pointers from before it are dead.
    Booster = std::make_unique<Table_Booster>();
    Cat = std::make_unique<Table_Cat>();
    Cat_Pot = std::make_unique<Table_Cat_Pot>();
    Command = std::make_unique<Table_Command>();
    Config = std::make_unique<Table_Config>();
    Equipment = std::make_unique<Table_Equipment>();
    Food = std::make_unique<Table_Food>();
    Item = std::make_unique<Table_Item>();
    Shop_Iap = std::make_unique<Table_Shop_Iap>();
    stringtable = std::make_unique<Table_stringtable>();

    // Borrows its table pointers. They hold for the whole loop because a nested LoadAllData
    // returns before it replaces a table.
    struct Step {
        const char* name;
        Table_Base* table;
    };
    // The order must match the list in LoadedRowCounts, which takes the first _nLoadedTables
    // entries of its own list as the loaded ones.
    const Step order[] = {{"Table_Booster", Booster.get()},   {"Table_Cat", Cat.get()},
                          {"Table_Cat_Pot", Cat_Pot.get()},   {"Table_Command", Command.get()},
                          {"Table_Config", Config.get()},     {"Table_Equipment", Equipment.get()},
                          {"Table_Food", Food.get()},         {"Table_Item", Item.get()},
                          {"Table_Shop_Iap", Shop_Iap.get()}, {"Table_stringtable", stringtable.get()}};

    _bLoading = true;
    _nLoadedTables = 0;
    for (const Step& step : order) {
        if (!step.table->LoadData()) {
            // Cleared so that LoadAllData can be called again. _nLoadedTables keeps the number of
            // tables before the failed one, and the references stay unresolved.
            _bLoading = false;
            Debug::LogError(std::string("TableManager: ") + step.name +
                            " failed to load; the tables after it are "
                            "not loaded and loading is not complete");
            return;
        }
        ++_nLoadedTables;
    }
    // The string table is complete by now, so the references can be resolved.
    Booster->SetReference(*this);
    Cat->SetReference(*this);
    Cat_Pot->SetReference(*this);
    Command->SetReference(*this);
    Food->SetReference(*this);
    Item->SetReference(*this);
    // Cleared only after the references are set, so an empty string id looked up during that step
    // is logged without an alert.
    _bLoading = false;

    OnComplete();
}

std::vector<std::pair<std::string, size_t>> TableManager::LoadedRowCounts() const {
    // Before the first load the table pointers are null, hence the check in front of each size.
    const std::pair<const char*, size_t> all[] = {
        {"Booster", Booster ? Booster->dicBoosterRow.size() : 0},
        {"Cat", Cat ? Cat->dicCatRow.size() : 0},
        {"Cat_Pot", Cat_Pot ? Cat_Pot->dicCat_PotRow.size() : 0},
        {"Command", Command ? Command->dicCommandRow.size() : 0},
        {"Config", Config ? Config->dicConfigRow.size() : 0},
        {"Equipment", Equipment ? Equipment->dicEquipmentRow.size() : 0},
        {"Food", Food ? Food->dicFoodRow.size() : 0},
        {"Item", Item ? Item->dicItemRow.size() : 0},
        {"Shop_Iap", Shop_Iap ? Shop_Iap->dicShop_IapRow.size() : 0},
        {"stringtable", stringtable ? stringtable->dicstringtableRow.size() : 0}};
    std::vector<std::pair<std::string, size_t>> out;
    // Stops at the first table that did not load. If Config fails, the count is 4 and the result
    // lists Booster, Cat, Cat_Pot and Command.
    for (size_t i = 0; i < _nLoadedTables && i < std::size(all); ++i)
        out.emplace_back(all[i].first, all[i].second);
    return out;
}

void TableManager::OnComplete() {
    // Without a callback the load is not marked complete: LocalString keeps answering none, and a
    // later LoadAllData loads everything again.
    if (!delegateLoadComplete) return;
    // Set before the callback runs, so code started from it already sees the tables as complete.
    _bLoadComplete = true;
    // Moved to a local and the member cleared first, so the callback runs once and may assign the
    // member without destroying the function being executed.
    DelegateLoadComplete callback = std::move(delegateLoadComplete);
    delegateLoadComplete = nullptr;
    callback();
}

// The prefix brings the opening words and bracket of the message; the id and the call stack are
// appended to it.
void TableManager::ReportEmptyId(const char* prefix, const std::string& id) {
    Debug::LogError(std::string(prefix) + id + ", \nStackTraceInfo\n" + Engine::PlatformLog::StackTrace(1));
}

const Table_BoosterRow* TableManager::GetBoosterRow(const std::string& id) const {
    // An empty id is only reported. The lookup still runs and gives null unless the table has a
    // row under the empty id. The getters below work the same way, except the one for the string
    // table.
    if (id.empty()) ReportEmptyId("Table_Booster is null [ id = ", id);
    return FindRow<Table_BoosterRow>(Booster, &Table_Booster::dicBoosterRow, id);
}

const Table_CatRow* TableManager::GetCatRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Cat is null [ id = ", id);
    return FindRow<Table_CatRow>(Cat, &Table_Cat::dicCatRow, id);
}

const Table_Cat_PotRow* TableManager::GetCat_PotRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Cat_Pot is null [ id = ", id);
    return FindRow<Table_Cat_PotRow>(Cat_Pot, &Table_Cat_Pot::dicCat_PotRow, id);
}

const Table_CommandRow* TableManager::GetCommandRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Command is null [ id = ", id);
    return FindRow<Table_CommandRow>(Command, &Table_Command::dicCommandRow, id);
}

const Table_ConfigRow* TableManager::GetConfigRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Config is null [ id = ", id);
    return FindRow<Table_ConfigRow>(Config, &Table_Config::dicConfigRow, id);
}

const Table_EquipmentRow* TableManager::GetEquipmentRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Equipment is null [ id = ", id);
    return FindRow<Table_EquipmentRow>(Equipment, &Table_Equipment::dicEquipmentRow, id);
}

const Table_FoodRow* TableManager::GetFoodRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Food is null [ id = ", id);
    return FindRow<Table_FoodRow>(Food, &Table_Food::dicFoodRow, id);
}

const Table_ItemRow* TableManager::GetItemRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Item is null [ id = ", id);
    return FindRow<Table_ItemRow>(Item, &Table_Item::dicItemRow, id);
}

const Table_Shop_IapRow* TableManager::GetShop_IapRow(const std::string& id) const {
    if (id.empty()) ReportEmptyId("Table_Shop_Iap is null [ id = ", id);
    return FindRow<Table_Shop_IapRow>(Shop_Iap, &Table_Shop_Iap::dicShop_IapRow, id);
}

const Table_stringtableRow* TableManager::GetstringtableRow(const std::string& id) const {
    // For an empty id this result is not used; the missing-text row found below is returned in its
    // place.
    const Table_stringtableRow* row =
        FindRow<Table_stringtableRow>(stringtable, &Table_stringtable::dicstringtableRow, id);
    if (!id.empty()) return row;

    ReportEmptyId("Table_stringtable is null [ id = ", id);
    // Null when the string table is absent or lacks this row. Then no alert is shown and the
    // caller gets null, so the result needs checking even for an empty id.
    const Table_stringtableRow* missing =
        FindRow<Table_stringtableRow>(stringtable, &Table_stringtable::dicstringtableRow, MISSING_TEXT_ID);
    // While loading, an empty id comes from a table cell; an alert then would pop up
    // before the game has a screen, so the log line has to do.
    if (missing && !_bLoading)
        DialogManager::Instance().ShowOneButton("[" + id + "]" + missing->GetLocalString(), nullptr, "OK");
    return missing;
}

std::optional<std::string> TableManager::LocalString(const std::string& id) {
    TableManager* tables = InstanceIfExists();
    // The string table can be partly filled during a load, so its rows are not used until the load
    // is complete.
    if (!tables || !tables->isLoadComplete()) return std::nullopt;
    // An empty id takes the getter's missing-text path, so the result is that row's text, with the
    // log entry and the alert.
    const Table_stringtableRow* row = tables->GetstringtableRow(id);
    if (!row) return std::nullopt;
    return row->GetLocalString();
}

}  // namespace Velqua
