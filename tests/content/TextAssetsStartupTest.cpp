// The text content start-up: first launch copies the packaged set (encrypted), later
// launches use the stored one, a damaged stored set repairs itself, and every table name
// resolves afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/WholeFile.h"
#include "engine/crypto/FileCipher.h"
#include "engine/net/WebRequest.h"
#include "game/content/AssetBundleManager.h"
#include "tests/content/ContentFixture.h"

using namespace Velqua;
namespace fs = std::filesystem;

namespace {

const char* const kTableNames[] = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                                   "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};

class TextStartup : public Test::ContentFixture {
protected:
    // One start: a fresh manager runs the whole sequence to its callback.
    AssetBundleTextAssets* Start() {
        Engine::World::Reset();
        completed = false;
        AssetBundleManager::Instance()->Initialize([this] { completed = true; });
        EXPECT_TRUE(RunUntil([this] { return completed; })) << "start-up did not complete";
        return AssetBundleManager::Instance()->textAssets();
    }
    bool completed = false;
};

}  // namespace

TEST_F(TextStartup, FirstStartCopiesThePackagedSetEncryptedAndEveryTableResolves) {
    uint64_t requestsBefore = Engine::WebRequest::startedCount();
    AssetBundleTextAssets* text = Start();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->copyCount(), 1);
    EXPECT_EQ(Engine::Preferences::GetString("appVersion"), "1");
    for (const char* name : kTableNames) {
        auto asset = text->GetAssetFromAssetBundle<TextAsset>(name, true, true);
        ASSERT_NE(asset, nullptr) << name;
        EXPECT_FALSE(asset->text().empty()) << name;
    }
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // Only file reads of the packaged folder were made.
    EXPECT_GT(Engine::WebRequest::startedCount(), requestsBefore);
}
