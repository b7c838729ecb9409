// The language the game shows: chosen from the device at the first start, kept in the
// stored preferences from then on, and English for everything that is not Korean.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "game/content/AssetBundleUtility.h"
#include "game/startup/Container.h"
#include "game/startup/GameScenes.h"
#include "game/tables/FontManager.h"
#include "tests/support/TempDir.h"
#include "tests/tables/LocalizationFixture.h"

using namespace Velqua;
using Engine::SystemLanguage;
using Velqua::Engine::LogCapture;
using Velqua::Engine::LogLevel;

namespace {

class LocalizationManagerTest : public Test::LocalizationFixture {};

TEST_F(LocalizationManagerTest, TheFirstStartStoresTheDeviceLanguageAndShowsKoreanOnlyForKorean) {
    LoadTables();
    struct Case {
        SystemLanguage device;
        int stored;
        const char* free;
    } cases[] = {
        {SystemLanguage::Korean, 23, "무료"},   {SystemLanguage::English, 10, "Free"},
        {SystemLanguage::Japanese, 22, "Free"},  // the Japanese column is never shown
        {SystemLanguage::French, 14, "Free"},   {SystemLanguage::Unknown, 42, "Free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        Engine::Preferences::DeleteAll();
        LocalizationManager::NewInstance();
        SetDevice(c.device);

        LocalizationManager::Instance().Initialize();

        EXPECT_EQ(StoredLanguage(), c.stored);
        EXPECT_EQ(Local("Free"), c.free);
    }
}

TEST_F(LocalizationManagerTest, AfterTheFirstStartTheStoredLanguageWinsOverTheDevice) {
    LoadTables();
    SetDevice(SystemLanguage::Korean);
    LocalizationManager::Instance().Initialize();
    ASSERT_EQ(Local("Free"), "무료");

    // The next launch: the file is read again and the device now says English.
    Engine::Preferences::Close();
    Engine::Preferences::Open(PrefsPath());
    LocalizationManager::NewInstance();
    SetDevice(SystemLanguage::English);
    LocalizationManager::Instance().Initialize();

    EXPECT_EQ(LocalizationManager::Instance().GetCurrentLanguage(), SystemLanguage::Korean);
    EXPECT_EQ(StoredLanguage(), 23);
    EXPECT_EQ(Local("Free"), "무료");
}

TEST_F(LocalizationManagerTest, SetCurrentLanuageSwitchesTheTextsAndIsStored) {
    LoadTables();
    SetDevice(SystemLanguage::English);
    LocalizationManager::Instance().Initialize();
    ASSERT_EQ(Local("Level"), "Level");

    LocalizationManager::Instance().SetCurrentLanuage(SystemLanguage::Korean);

    EXPECT_EQ(Local("Level"), "레벨");
    EXPECT_EQ(StoredLanguage(), 23);
}

// Before Initialize (and after a soft restart replaced the manager) the language is
// Unknown; the lookup then falls back to what is stored, or to English.
TEST_F(LocalizationManagerTest, AManagerThatWasNeverInitializedReadsTheStoredLanguageOrSettlesOnEnglish) {
    LoadTables();
    SetDevice(SystemLanguage::Korean);  // not asked: only Initialize looks at the device

    EXPECT_EQ(LocalizationManager::Instance().GetCurrentLanguage(), SystemLanguage::English);
    EXPECT_EQ(StoredLanguage(), 10);
    EXPECT_EQ(Local("Free"), "Free");

    Engine::Preferences::SetInt("localLang", 23);
    Container::ReplacePlainManagers();
    EXPECT_EQ(LocalizationManager::Instance().GetCurrentLanguage(), SystemLanguage::Korean);
    EXPECT_EQ(Local("Free"), "무료");
}

TEST_F(LocalizationManagerTest, AStoredValueThatIsNoLanguageIsLoggedAndChosenAgain) {
    LoadTables();
    SetDevice(SystemLanguage::Korean);
    for (int bad : {43, 99, -1, -1000}) {
        SCOPED_TRACE(bad);
        Engine::Preferences::SetInt("localLang", bad);
        LocalizationManager::NewInstance();
        LogCapture log(LogLevel::Error);

        LocalizationManager::Instance().Initialize();

        EXPECT_TRUE(log.Contains("stored localLang " + std::to_string(bad) + " is not a language code"));
        EXPECT_EQ(StoredLanguage(), 23);
        EXPECT_EQ(Local("Free"), "무료");
    }
}

TEST_F(LocalizationManagerTest, StartUpChoosesTheLanguageBeforeTheTablesAreLoaded) {
    SetDevice(SystemLanguage::Korean);
    LocalizationManager::Instance().Initialize();
    EXPECT_EQ(StoredLanguage(), 23);

    LoadTables();
    EXPECT_EQ(Local("m"), "{0}분");
}

}  // namespace

// The game scene's start-up: the language is chosen and the game's own font is current
// before anything else runs, with nothing logged.
TEST_F(LocalizationManagerTest, StartingTheGameChoosesTheLanguageAndTheGamesFont) {
    SetDevice(SystemLanguage::Korean);
    Engine::Application::Reset();
    // Start-up stores the packaged text content below the data folder.
    Velqua::Test::TempDir data;
    Engine::Application::SetPersistentDataPath(data.str());
    Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
    AssetBundleUtility::ResetPaths();
    LogCapture log(LogLevel::Error);
    GameScenes::Register();
    Engine::World::LoadScene("Container", Engine::LoadSceneMode::Single);
    RunFrames(2);

    EXPECT_EQ(StoredLanguage(), 23);
    FontManager* fonts = FontManager::InstanceIfExists();
    ASSERT_NE(fonts, nullptr);
    ASSERT_TRUE(fonts->currentFont.has_value());
    EXPECT_TRUE(fonts->currentFont->isDefault());
    EXPECT_EQ(log.Count(), 0u) << log.Texts()[0];
    Engine::World::Reset();
    Engine::Application::Reset();
    AssetBundleUtility::ResetPaths();
}
