// The local stores: user-prefixed preferences, the per-user record folders, and what a
// store does with files it cannot read: it reports them as absent with a log line, keeps
// them aside untouched, falls back to the previous good generation, and the next save
// writes a good file.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/platform/NativeDialog.h"
#include "game/save/CommonDataRecord.h"
#include "game/startup/Container.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Nrbf::Bytes;
using Nrbf::StreamBuilder;

// A file set aside is known by ".unreadable-" in its name. The order of the result is that of the
// directory and not fixed, so the tests index it only after checking that there is exactly one.
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    return out;
}

class RecordStoreTest : public SaveFixture {
protected:
    fs::path DataFolder() const { return dir.path() / "localdata/uid_uid/data"; }
};

TEST_F(RecordStoreTest, PreferencesGoUnderTheUserIdExceptTheDeviceWideKeys) {
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsManager::BGM, 1), 1);
    PlayerPrefsManager::SetInt(PlayerPrefsManager::BGM, 0);
    EXPECT_TRUE(Engine::Preferences::HasKey("uid_bgm"));
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsManager::BGM, 1), 0);
    PlayerPrefsManager::SetLocalLang(23);
    PlayerPrefsManager::SetAppVersion("1.0.3");
    EXPECT_EQ(Engine::Preferences::GetInt("localLang"), 23);
    EXPECT_EQ(Engine::Preferences::GetString("appVersion"), "1.0.3");
    // GetString puts the user id before the key, so the value stored under the plain device-wide
    // key is not found this way.
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsManager::APP_VERSION), "");

    PlayerPrefsManager::Reset();
    LogCapture log(LogLevel::Error);
    EXPECT_EQ(PlayerPrefsManager::GetKeyByUID("bgm"), "_bgm");
    EXPECT_EQ(PlayerPrefsManager::GetKeyByUID("bgm"), "_bgm");
    // Without a user id the key is still built, with an empty prefix, and each call logs the error
    // anew.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("SetUID()"));
}

TEST_F(RecordStoreTest, StoresMakeTheirUserFoldersAndForgetThemOnReset) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "localdata/uid_uid/data"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "localdata/uid_uid/packet"));
    EXPECT_EQ(LocalDataManager::Instance().GetPath("CommonData"), (DataFolder() / "CommonData.dat").string());

    LocalDataManager::Instance().Reset();
    EXPECT_FALSE(LocalDataManager::Instance().isReady());
    LogCapture log(LogLevel::Error);
    EXPECT_EQ(LocalDataManager::Instance().GetPath("CommonData"), "");
    EXPECT_TRUE(log.Contains("SetUID()"));
    CommonData d;
    EXPECT_FALSE(LocalDataManager::Instance().Open(d));
    LocalDataManager::Instance().Write(d);  // logged, nothing written
    EXPECT_FALSE(fs::exists(DataFolder() / "CommonData.dat"));
}

// Inputs no good record is made of. Each must read as absent, be logged, be kept aside
// byte for byte, and not stop the next save.
struct BadFile {
    const char* name;
    Bytes bytes;
};

Bytes DeeplyNested() {
    // Class records nested as value members, deeper than the reader accepts.
    StreamBuilder b;
    b.Header().Library(2, "Lib");
    // Each pass writes a class N whose only member is again a class N, so the next record becomes
    // that member's value, 200 levels down. Reading this by plain recursion would use stack in
    // proportion to the depth the file asks for.
    for (int i = 0; i < 200; ++i) {
        b.U8(5).I32(-(i + 1)).Str("N").I32(1).Str("m").U8(4).Str("N").I32(2).I32(2);
    }
    return b.End();
}

Bytes SelfReferencing() {
    // A player record whose care stats and lists point back at the record itself.
    StreamBuilder b;
    b.Header().Library(2, "Assembly-CSharp");
    b.U8(5).I32(1).Str("Velqua.CommonData").I32(2).Str("_catFlowerGrowData").Str("_listCatFlowerData");
    b.U8(4).U8(4).Str("Velqua.CatFlowerGrowData").I32(2).Str("Velqua.CatFlowerData[]").I32(2).I32(2);
    // Both members refer to object 1, the record being read. A reader that followed references
    // without a limit would go round in circles.
    b.Ref(1).Ref(1);
    return b.End();
}

std::vector<BadFile> BadFiles(const Bytes& good) {
    // Seeded with a constant, so that the random bytes are the same in each run and a failure can
    // be repeated.
    std::mt19937 rng(7);
    Bytes random(4096);
    for (auto& c : random) c = static_cast<uint8_t>(rng());
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // A string length is stored seven bits to a byte, lowest first. Four times 0xFF gives 28 one
    // bits and the 0x07 adds three more: 0x7FFFFFFF, about two billion bytes, with no text behind
    // it. The array in the next line claims 0x7FFFFFF0 items in the same way. A reader that
    // reserved memory by these counts would run out before noticing that the data is not there.
    Bytes huge = StreamBuilder().Header().U8(6).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).End();
    Bytes hugeArray = StreamBuilder().Header().U8(15).I32(1).I32(0x7FFFFFF0).U8(8).End();
    return {{"empty", {}},
            {"random bytes", random},
            {"truncated", truncated},
            {"string claiming gigabytes", huge},
            {"array claiming two billion items", hugeArray},
            {"deeply nested", DeeplyNested()},
            {"self-referencing", SelfReferencing()},
            {"a date-time record instead", StreamBuilder()
                                               .Header()
                                               .U8(4)
                                               .I32(1)
                                               .Str("System.DateTime")
                                               .I32(1)
                                               .Str("ticks")
                                               .U8(0)
                                               .U8(9)
                                               .Raw(5, 8)
                                               .End()}};
}

TEST_F(RecordStoreTest, BadFilesReadAsAbsentAreKeptAsideAndTheNextSaveIsGood) {
    LoadTables();
    CommonData good = CommonData();
    good.FirstLaunch();
    good.Initialize();
    good.AddCoin(11);
    std::string reason;
    auto goodBytes = RecordBytes::Encode(good, reason);
    ASSERT_TRUE(goodBytes);

    for (const BadFile& bad : BadFiles(*goodBytes)) {
        SCOPED_TRACE(bad.name);
        // Clears what the case before left behind: its backup could serve as a fallback here, and
        // its set-aside file would spoil the count of one.
        for (auto& e : fs::directory_iterator(DataFolder())) fs::remove(e.path());
        Nrbf::WriteFile(RecordPath(), bad.bytes);

        LogCapture log(LogLevel::Error);
        UserData::Instance().Initialize();
        CommonData* d = UserData::Instance().commonData();
        ASSERT_NE(d, nullptr);
        // A fresh record; the self-referencing one decodes by member name into defaults.
        EXPECT_EQ(d->nyangCoin(), 0);
        EXPECT_EQ(d->_listCatFlowerData.size(), 30u);
        // The self-referencing file can be decoded, so no log line or set-aside file is expected
        // for it; the other cases must produce both.
        if (std::string(bad.name) != "self-referencing") {
            EXPECT_TRUE(log.Contains("unreadable")) << bad.name;
            auto aside = AsideFiles(DataFolder());
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(Nrbf::ReadFile(aside[0]), bad.bytes);
        }
        d->AddCoin(5);
        UserData::Instance().SaveAllToLocal();
        // Reads the saved file into a separate object: the 5 coins can only come from the new
        // save, since the record started at 0.
        CommonData reread;
        ASSERT_TRUE(LocalDataManager::Instance().Open(reread));
        EXPECT_EQ(reread.nyangCoin(), 5);
    }
}

TEST_F(RecordStoreTest, AnUnreadableRecordFallsBackToThePreviousGoodGeneration) {
    LoadTables();
    CommonData& d = NewRecord();
    d.AddCoin(100);
    d.Save();
    d.AddCoin(50);
    d.Save();  // the 100-coin file is now the backup
    Nrbf::WriteFile(RecordPath(), Bytes{0, 1, 2, 3});

    LogCapture log(LogLevel::Warning);
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    // The main file held 150 coins and is lost; what comes back is the state one save earlier, so
    // the last 50 coins are gone.
    EXPECT_EQ(loaded.nyangCoin(), 100);
    EXPECT_TRUE(log.Contains("backup"));
    EXPECT_EQ(AsideFiles(DataFolder()).size(), 1u);

    // Saving again never makes the unreadable bytes the backup.
    loaded.AddCoin(1);
    LocalDataManager::Instance().Write(loaded);
    CommonData again;
    ASSERT_TRUE(LocalDataManager::Instance().Open(again));
    EXPECT_EQ(again.nyangCoin(), 101);
}

TEST_F(RecordStoreTest, AFileCorruptedAfterLoadingIsSetAsideBeforeTheSaveReplacesIt) {
    LoadTables();
    CommonData& d = NewRecord();
    d.Save();
    Bytes junk(64, 0xEE);
    Nrbf::WriteFile(RecordPath(), junk);
    d.AddCoin(9);
    // The record in memory is still good. The damage is met only when Save comes to replace the
    // file, so the check has to be part of writing as well as of loading.
    d.Save();
    auto aside = AsideFiles(DataFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Nrbf::ReadFile(aside[0]), junk);
    // Several unreadable files at the same second each keep their own name.
    Nrbf::WriteFile(RecordPath(), junk);
    d.Save();
    EXPECT_EQ(AsideFiles(DataFolder()).size(), 2u);
}

TEST_F(RecordStoreTest, AShorterRecordReplacesALongerOneWhole) {
    LoadTables();
    CommonData& d = NewRecord();
    for (int i = 0; i < 40; ++i) d.AddCatCollectData("OWO-LONG-NAME-" + std::to_string(i));
    d.Save();
    auto longSize = fs::file_size(RecordPath());
    d._dicCatCollectData.Clear();
    d.Save();
    // Writing over the old file in place would keep its length, and its old end, behind the
    // shorter record.
    EXPECT_LT(fs::file_size(RecordPath()), longSize);
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    EXPECT_TRUE(loaded._dicCatCollectData.empty());
}

TEST_F(RecordStoreTest, DeleteRemovesTheRecordAndItsBackup) {
    LoadTables();
    CommonData& d = NewRecord();
    d.Save();
    // The first save finds no file to keep; only the second turns the first one's file into the
    // backup.
    d.Save();
    ASSERT_TRUE(fs::exists(RecordPath() + ".bak"));
    LocalDataManager::Instance().Delete<CommonData>();
    CommonData loaded;
    // Must fail outright: a backup left behind would bring the deleted record back through the
    // fallback.
    EXPECT_FALSE(LocalDataManager::Instance().Open(loaded));
    LocalDataManager::Instance().Delete<CommonData>();  // missing: nothing happens
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

// Puts a scripted dialog in place of the platform's and lets a test swap the file writer for one
// that fails. Both are global, so TearDown restores them before the base class cleans up; the
// failing writer also points into this fixture and must not outlive it.
class DiskFullTest : public RecordStoreTest {
protected:
    void SetUp() override {
        RecordStoreTest::SetUp();
        Engine::NativeDialog::SetCurrent(dialog);
    }
    void TearDown() override {
        RecordFile::SetFileWriter({});
        Engine::NativeDialog::SetCurrent(nullptr);
        RecordStoreTest::TearDown();
    }
    // From here on writes fail with the given text, which decides what the player gets: the "Disk
    // full" text leads to a notice with a retry, "Permission denied" only to a message. The text
    // is captured by value because the writer is used after this call has returned.
    void FailWith(const std::string& error) {
        RecordFile::SetFileWriter(
            [this, error](const std::string&, std::span<const uint8_t>, std::string& e) {
                ++failedWrites;
                e = error;
                return false;
            });
    }
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog = std::make_shared<Engine::ScriptedNativeDialog>();
    int failedWrites = 0;
};

TEST_F(DiskFullTest, TheRetryWritesTheRecordAsItIsWhenTheButtonIsPressed) {
    LoadTables();
    CommonData& d = NewRecord();
    FailWith("Disk full (" + RecordPath() + ")");
    d.AddCoin(10);
    d.Save();
    d.Save();  // a second request while the first notice is pending shows no second one
    EXPECT_FALSE(fs::exists(RecordPath()));
    // The notice is not expected inside Save itself; it comes up a little later, once time has run
    // on.
    RunFor(0.6);
    ASSERT_TRUE(dialog->open());
    EXPECT_EQ(dialog->open()->message, VelqSDK::DISK_FULL_FALLBACK);

    RecordFile::SetFileWriter({});  // space was freed
    // Changed after the failed saves: 15 in the file shows that the retry encodes the record anew,
    // where a kept copy of the old bytes would give 10.
    d.AddCoin(5);
    ASSERT_TRUE(dialog->Press(true));
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    EXPECT_EQ(loaded.nyangCoin(), 15);
    RunFor(1);
    EXPECT_FALSE(dialog->open()) << "the second request was not retried";
}

TEST_F(DiskFullTest, OtherWriteErrorsLoseOnlyThatSaveAndKeepThePreviousFile) {
    LoadTables();
    CommonData& d = NewRecord();
    d.AddCoin(3);
    d.Save();
    FailWith("Permission denied");
    d.AddCoin(4);
    d.Save();
    RunFor(1);
    // The player is told (once a run); there is nothing to retry.
    ASSERT_TRUE(dialog->open());
    EXPECT_NE(dialog->open()->message.find("can't be saved"), std::string::npos) << dialog->open()->message;
    EXPECT_FALSE(VelqSDK::showSpacePopupPending());
    // One save, one attempt: nothing was tried again during the second that was run.
    EXPECT_EQ(failedWrites, 1);
    RecordFile::SetFileWriter({});
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    EXPECT_EQ(loaded.nyangCoin(), 3);
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

TEST_F(RecordStoreTest, StartUpGivesBothStoresAndThePreferencesTheUserIdAndTheRestartTakesItBack) {
    Container::ResetStores();
    EXPECT_FALSE(LocalDataManager::Instance().isReady());
    EXPECT_FALSE(LocalPacketManager::Instance().isReady());
    EXPECT_EQ(PlayerPrefsManager::uid(), "");
    // Nothing remains of the fixture's folders, so SetUserId has to make the whole path itself.
    fs::remove_all(dir.path() / "localdata");

    Container::SetUserId("player7");
    EXPECT_TRUE(fs::is_directory(dir.path() / "localdata/uid_player7/data"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "localdata/uid_player7/packet"));
    EXPECT_EQ(PlayerPrefsManager::GetKeyByUID("sfx"), "player7_sfx");
    Container::InitializePlayerRecord();
    ASSERT_NE(UserData::Instance().commonData(), nullptr);
    UserData::Instance().commonData()->AddCoin(2);
    Container::SaveAll();
    EXPECT_TRUE(fs::exists(dir.path() / "localdata/uid_player7/data/CommonData.dat"));
}

}  // namespace
}  // namespace Velqua::Test
