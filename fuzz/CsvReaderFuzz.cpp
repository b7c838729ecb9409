// Fuzzes the table text path: the CSV reader on its own, then a whole table load from
// fuzzed texts followed by the queries. The input is cut at form feeds into the texts
// of the ten assets in load order; assets past the last piece are missing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tasks/Scheduler.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/CSVReader.h"
#include "game/tables/TableManager.h"

namespace {

const char* const kAssets[] = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                               "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};

std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t cut = text.find('\f', start);
        if (cut == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, cut - start));
        start = cut + 1;
    }
}

void RunQueries(Velqua::TableManager& tables) {
    Velqua::Table_Cat_Pot* pot = tables.GetCat_Pot();
    for (const auto& [id, row] : pot->dicCat_PotRow) {
        pot->GetNextCats(row.required_cat, static_cast<float>(row.condition_score));
        pot->GetNextCats(id, 300.0f);
        pot->GetCatsByGroup(row.group);
    }
    tables.GetCat()->GetRandomCatExclude1_2();
    for (int level = 0; level <= 5; ++level) {
        for (auto e :
             {Velqua::E_Equipment::SPEAKER, Velqua::E_Equipment::WATER, Velqua::E_Equipment::FENCE}) {
            tables.GetEquipment()->GetRowByTypeLevel(e, level);
        }
    }
    tables.GetstringtableRow("");
    tables.GetConfigRow("grassSpawnSec");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Velqua::Engine::PlatformLog::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Velqua::CSVReader::Read(text);
    Velqua::CSVReader::ReadCSV(text, ';');

    const std::vector<std::string> pieces = Pieces(text);
    Velqua::TextAssetSource::Set([&](const std::string& name) -> std::optional<std::string> {
        for (size_t i = 0; i < std::size(kAssets); ++i) {
            if (name == kAssets[i]) {
                if (i < pieces.size()) return pieces[i];
                return std::nullopt;
            }
        }
        return std::nullopt;
    });
    {
        Velqua::TableManager tables;
        bool completed = false;
        tables.LoadAllData([&] { completed = true; });
        if (completed != tables.isLoadComplete()) __builtin_trap();
        if (completed) RunQueries(tables);
    }
    Velqua::TextAssetSource::Set(nullptr, nullptr);
    // The end of a frame, as in the game: the scheduler drops the runners of the tables
    // just destroyed (without frames its list only grows, and every removal walks it).
    Velqua::Engine::Scheduler::Run(Velqua::Engine::TaskPhase::EndOfFrame);
    return 0;
}
