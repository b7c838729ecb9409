// Fuzzes the texts the store side reads: a delivered receipt (the store's JSON with the
// payload's JSON inside, then the signature check), the sandbox stores' catalogue and a
// purchase ledger file. Each must refuse what it cannot read without crashing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/services/SandboxStore.h"
#include "game/save/LocalDataManager.h"
#include "game/save/PurchaseLedger.h"
#include "game/services/InAppPurchaser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        Velqua::Engine::PlatformLog::SetEcho(false);
        return true;
    }();
    (void)once;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    (void)Velqua::InAppPurchaser::DecodeReceipt(text, reason);
    (void)Velqua::Engine::SandboxStore::ParseCatalogue(text, true);
    (void)Velqua::Engine::SandboxStore::ParseCatalogue(text, false);

    static const std::string folder = [] {
        // In memory where there is a tmpfs: a ledger that does not read is kept aside
        // with a synced write, which on a disk costs more than the rest of the run.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto dir = base / ("velqua-fuzz-ledger-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        static const std::filesystem::path made = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        Velqua::Engine::Application::SetPersistentDataPath(dir.string());
        Velqua::LocalDataManager::Instance().SetUID("fuzz");
        return Velqua::LocalDataManager::Instance().folderPath();
    }();
    std::ofstream(folder + "/" + Velqua::PurchaseLedger::FILE_NAME, std::ios::binary | std::ios::trunc)
        << text;
    Velqua::PurchaseLedger& ledger = Velqua::PurchaseLedger::Instance();
    ledger.Reload();
    for (const auto& e : ledger.entries()) (void)ledger.FirstOwed(e.productId);
    return 0;
}
