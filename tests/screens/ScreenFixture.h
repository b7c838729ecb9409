// A bench for the game screens: the shipped tables (with rows a test may replace), a
// first-launch player record in the player's test stores, a device clock that moves with
// the frames, the scripted advert network, and sound on the silent device so
// the effects played can be counted. Texts are in English.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/ScriptedAdvertNetwork.h"
#include "engine/time/Clock.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/services/ADMobManager.h"
#include "game/shell/MainThreadQueue.h"
#include "game/shell/TextAssetSource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupManager.h"
#include "tests/support/PlayerStores.h"
#include "tests/support/UiFixture.h"

namespace Velqua::Test {

// Puts a game screen on a bench where time, sound, adverts and the player's record are all under
// the test's control. SetUp installs the replacements and a first-launch record, LoadTables feeds
// the tables from the content folder or from texts a test passes in, and Run moves everything
// forward frame by frame. Open and StartsOf work as a pair: Open forgets the sounds made while
// opening, so later counts cover only what the test does. Tables are not loaded by SetUp, so a
// test calls LoadTables before using anything that reads them.
inline std::optional<std::string> ReadContent(const std::string& asset) {
    const std::string root = std::string(VELQUA_SOURCE_DIR) + "/content/text/";
    // The string table lies in its own folder, every other asset under Table. Binary mode keeps
    // the file's bytes as they are, without newline translation.
    std::ifstream in(root + (asset == "stringtable" ? "String/" : "Table/") + asset + ".csv",
                     std::ios::binary);
    // A file that cannot be opened gives nullopt, which keeps a missing asset distinct from an
    // empty one.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The command table with the given rows in place of the shipped ones.
inline std::string CommandTable(const std::string& rows) {
    // Two heading lines come first, names and then types, so a row needs ten fields in this order.
    // A list cell with commas must be quoted, and values pair with names by position:
    // "HAPPINESS,HEALTH" with "20,15" raises happiness by 20 and health by 15.
    return "id,type,buy_type,name,price,plus_list,plus_value,minus_list,minus_value,height_value\n"
           "string,string,string,string,int,string list,int list,string list,int list,int\n" +
           rows;
}

class ScreenFixture : public UiFixture {
protected:
    using Behaviour = Engine::ScriptedAdvertNetwork::Behaviour;

    void SetUp() override {
        UiFixture::SetUp();
        stores.SetUp();
        // The clock is the one the stores made, so moving it in Run also moves the time the stores
        // see.
        clock = stores.clock;
        device = std::make_shared<Engine::SilentAudioDevice>();
        Engine::AudioDevice::SetCurrent(device);
        LocalizationManager::Instance().SetCurrentLanuage(Engine::SystemLanguage::English);

        sound = SoundManager::Instance();
        AudioClipList sfx;
        // One short clip is made for each sound effect under its enum name, so whatever effect the
        // game plays can be found by that name in the device's list.
        for (const auto& [name, value] : EnumTraits<E_SFX>::members)
            if (value != E_SFX::NONE)
                sfx.push_back(Engine::SilentAudioDevice::MakeClip(std::string(name), 0.3));
        sound->SetClipLists({Engine::SilentAudioDevice::MakeClip("bgm_game", 30)}, {}, sfx);
        SoundManager::soundObserver = [this](const std::string& s) { clicks.push_back(s); };

        network = std::make_shared<Engine::ScriptedAdvertNetwork>();
        network->SetSameThread(true);
        Engine::AdvertNetwork::SetCurrent(network);
        MainThreadQueue::Instance();
        ADMobManager::NewInstance();
        ADMobManager::Instance().SetUnitIdsForTest({"reward-unit"});
        ADMobManager::Instance().CreateList();

        auto data = std::make_shared<CommonData>();
        data->FirstLaunch();
        data->Initialize();
        UserData::Instance().SetCommonData(data);
        // The local pointer goes away when SetUp returns, so record is only borrowed and stays
        // valid as long as UserData keeps this same data.
        record = data.get();
    }
    void TearDown() override {
        // The observer captures this fixture, so it must be gone before the fixture is destroyed.
        SoundManager::soundObserver = nullptr;
        Engine::AdvertNetwork::SetCurrent(nullptr);
        ADMobManager::NewInstance();
        TextAssetSource::Set(nullptr, nullptr);
        LocalizationManager::NewInstance();
        UiFixture::TearDown();
        stores.TearDown();
        Engine::AudioDevice::SetCurrent(nullptr);
    }

    // Loads the shipped tables, with the given assets' texts in place of the shipped ones.
    void LoadTables(std::map<std::string, std::string> replaced = {}) {
        // The replacements are captured by copy because the source stays installed after this call
        // returns. They are looked up first, so a test can swap one table and still get the
        // shipped text for the rest.
        TextAssetSource::Set([replaced](const std::string& name) -> std::optional<std::string> {
            if (auto it = replaced.find(name); it != replaced.end()) return it->second;
            return ReadContent(name);
        });
        TableManager::Instance()->LoadAllData([] {});
        ASSERT_TRUE(TableManager::Instance()->isLoadComplete());
    }

    // Frames of 1/60 s; the device clock moves with them and the advert network raises
    // what is due after each.
    void Run(double seconds) {
        constexpr double frame = 1.0 / 60.0;
        // The small allowance absorbs rounding in the summed frame times: 0.5 s is meant to be 30
        // frames, and without it a sum just short of the end could run one more.
        double end = Engine::Time::time() + seconds - 1e-9;
        while (Engine::Time::time() < end) {
            clock->Advance(Engine::TimeSpan::FromSeconds(frame));
            Engine::World::Step(frame);
            network->Advance(Engine::Time::time());
        }
    }
    // Longer than any popup animation.
    void Settle() { Run(0.5); }

    template <class P>
    P* Open() {
        P* p = PopupManager::Instance()->Show<P>();
        EXPECT_NE(p, nullptr);
        Settle();
        // Opening may itself click and play sounds; dropping them here lets a test count from
        // zero. A test about the opening sound has to press the real button instead.
        clicks.clear();
        device->ClearPlayed();
        return p;
    }
    template <class P>
    static bool Showing() {
        return PopupManager::Instance()->IsShow<P>();
    }
    template <class T = Engine::GameObject>
    static T* Find(Engine::GameObject* root, const std::string& path) {
        Engine::GameObject* go = root->Find(path);
        EXPECT_NE(go, nullptr) << path;
        // The branch is chosen at compile time. With a component type, a missing object gives null
        // after the failure is recorded, and GetComponent is not called on it.
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            return go;
        else
            return go ? go->GetComponent<T>() : nullptr;
    }
    // Counts exact name matches since the device's list was last cleared.
    int StartsOf(const std::string& clip) const {
        int n = 0;
        for (const auto& p : device->played())
            if (p.clip == clip) ++n;
        return n;
    }
    Engine::DateTime Now() const { return Engine::DeviceClock::Now(); }

    PlayerStores stores;
    std::shared_ptr<Engine::SilentAudioDevice> device;
    std::shared_ptr<Engine::VirtualClock> clock;
    std::shared_ptr<Engine::ScriptedAdvertNetwork> network;
    SoundManager* sound = nullptr;
    CommonData* record = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace Velqua::Test
