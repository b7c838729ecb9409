// The screens' bench with a store: the scripted store over the shipped catalogue, keeping
// its unfinished purchases in the test's data folder, raising its events from threads of
// their own. Pump runs frames and lets the store raise what is due, so a purchase goes
// through the same hand-over to the main thread as in the game.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/services/ScriptedStore.h"
#include "game/save/PurchaseLedger.h"
#include "game/services/InAppPurchaser.h"
#include "game/ui/PopupCommon.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {

inline std::string ReadCatalogue() {
    std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/store/catalogue.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StoreFixture : public ScreenFixture {
protected:
    using Outcome = Engine::ScriptedStore::Outcome;

    void SetUp() override {
        ScreenFixture::SetUp();
        store = MakeStore();
        Engine::Store::SetCurrent(store);
        InAppPurchaser::Clear();
        PurchaseLedger::Instance().Reload();
    }
    void TearDown() override {
        InAppPurchaser::Release();
        InAppPurchaser::Clear();
        Engine::Store::SetCurrent(nullptr);
        PurchaseLedger::Instance().Reload();
        ScreenFixture::TearDown();
    }
    // A store as a new process would find it: same data folder, nothing in flight.
    std::shared_ptr<Engine::ScriptedStore> MakeStore() {
        auto s = std::make_shared<Engine::ScriptedStore>();
        s->SetDataFolder(stores.dir.str());
        s->SetCatalogue(Engine::SandboxStore::ParseCatalogue(ReadCatalogue(), false));
        return s;
    }
    void Pump(double seconds) {
        constexpr double frame = 1.0 / 60.0;
        double end = Engine::Time::time() + seconds - 1e-9;
        while (Engine::Time::time() < end) {
            clock->Advance(Engine::TimeSpan::FromSeconds(frame));
            Engine::World::Step(frame);
            store->Advance(Engine::Time::time());
        }
    }
    InAppPurchaser* InitializedPurchaser() {
        InAppPurchaser* p = InAppPurchaser::Instance();
        p->Initialize(nullptr, nullptr, false);
        Pump(0.3);
        EXPECT_TRUE(InAppPurchaser::IsInitialized());
        return p;
    }
    int Marker() const {
        return PlayerPrefsManager::GetInt(PlayerPrefsManager::PURCHASE_ERROR_MARKET,
                                          InAppPurchaser::MARKER_NONE);
    }
    // The text of the one-button dialog when it is up, else "".
    static std::string DialogText() {
        PopupCommon* popup = PopupManager::Instance()->Get<PopupCommon>();
        return popup && popup->bNowShow && popup->descText ? popup->descText->text() : std::string();
    }
    static void CloseDialog() {
        if (PopupCommon* popup = PopupManager::Instance()->Get<PopupCommon>()) popup->HideImmediately();
    }
    static bool CoverUp() {
        CoverManager* cover = CoverManager::InstanceIfExists();
        return cover && cover->IsShowInHierarchy();
    }

    std::shared_ptr<Engine::ScriptedStore> store;
};

}  // namespace Velqua::Test
