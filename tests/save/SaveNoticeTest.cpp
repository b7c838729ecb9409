// What the player is told when saving goes wrong. A full disk: one notice for every write
// that failed (the record, the timers, the preferences), whose button makes them all, as
// they are at the press; on a real full file system too. Another write failure, and a
// record that cannot be read with no backup: told once a run, naming the place.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/platform/Application.h"
#include "engine/platform/NativeDialog.h"
#include "game/save/RecordFile.h"
#include "game/save/SaveProblemNotice.h"
#include "game/shell/LocalSpaceLackNotice.h"
#include "game/shell/VelqSDK.h"
#include "game/timers/TimerManager.h"
#include "game/timers/TimerRecords.h"
#include "tests/save/SaveFixture.h"
#include "tests/support/TinyFilesystem.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;

// The system dialog, counting how many times one was shown.
class CountingDialog final : public Engine::NativeDialog {
public:
    void Show(Engine::NativeDialogRequest request) override {
        ++shown;
        _open = std::move(request);
    }
    const std::optional<Engine::NativeDialogRequest>& open() const { return _open; }
    bool Press(bool positive) {
        if (!_open) return false;
        auto request = std::move(*_open);
        _open.reset();
        if (request.onButton) request.onButton(positive);
        return true;
    }
    int shown = 0;

private:
    std::optional<Engine::NativeDialogRequest> _open;
};

class SaveNoticeTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Engine::NativeDialog::SetCurrent(dialog);
        LoadTables();
    }
    void TearDown() override {
        RecordFile::SetFileWriter({});
        Engine::NativeDialog::SetCurrent(nullptr);
        SaveFixture::TearDown();
    }
    void FailWith(const std::string& error) {
        RecordFile::SetFileWriter(
            [this, error](const std::string&, std::span<const uint8_t>, std::string& e) {
                ++failedWrites;
                e = error;
                return false;
            });
    }
    // Puts the stores and the preferences into another data folder.
    void MoveStoresTo(const fs::path& folder) {
        fs::create_directories(folder);
        Engine::Application::SetPersistentDataPath(folder.string());
        Engine::Preferences::Open((folder / "prefs.json").string());
        LocalDataManager::Instance().SetUID("uid");
        LocalPacketManager::Instance().SetUID("uid");
    }
    fs::path Folder() const { return Engine::Application::persistentDataPath() + "/localdata/uid_uid/data"; }
    int CoinsOnDisk() {
        CommonData loaded;
        return LocalDataManager::Instance().Open(loaded) ? loaded.nyangCoin() : -1;
    }
    std::optional<int> TimerOnDisk(int id) {
        SerializableList<TimerItem> list;
        if (!LocalDataManager::Instance().Open(list)) return std::nullopt;
        for (const TimerItem& item : list)
            if (item.id == id) return static_cast<int>(item.remainSeconds);
        return std::nullopt;
    }
    // The stored preference as the file holds it (not the values in memory).
    std::optional<int> PreferenceOnDisk(const std::string& key) {
        std::ifstream in(Engine::Preferences::path());
        auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.contains(key)) return std::nullopt;
        return doc[key]["value"].get<int>();
    }
    // A pause as the game makes it: the timers and the player record are written.
    void SaveEverything() {
        TimerManager::Instance()->SaveToLocal();
        UserData::Instance().SaveAllToLocal();
    }

    std::shared_ptr<CountingDialog> dialog = std::make_shared<CountingDialog>();
    int failedWrites = 0;
};

TEST_F(SaveNoticeTest, OneDiskFullNoticeRetriesEveryFailedWriteAsItIsAtThePress) {
    CommonData& d = NewRecord();
    TimerManager::Instance()->Regist(7, 600);
    FailWith("Disk full");
    d.AddCoin(10);
    SaveEverything();
    SaveEverything();  // the same files again: still one retry each
    EXPECT_EQ(failedWrites, 6);
    EXPECT_EQ(LocalSpaceLackNotice::Instance().waitingRetries(), 3u)
        << "the save time, the timers, the record";
    RunFor(0.6);
    ASSERT_TRUE(dialog->open());
    EXPECT_EQ(dialog->open()->message, VelqSDK::DISK_FULL_FALLBACK);
    EXPECT_FALSE(dialog->open()->negative) << "not closing: one button";

    RecordFile::SetFileWriter({});  // space was freed
    d.AddCoin(5);
    ASSERT_TRUE(dialog->Press(true));
    EXPECT_EQ(CoinsOnDisk(), 15);
    EXPECT_TRUE(fs::exists(Folder() / "DateTime.dat"));
    EXPECT_TRUE(TimerOnDisk(7).has_value());
    RunFor(1);
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(LocalSpaceLackNotice::Instance().waitingRetries(), 0u);
}

TEST_F(SaveNoticeTest, WritesThatFailAgainAtThePressWaitForTheNextNoticeAndNoneIsLost) {
    CommonData& d = NewRecord();
    TimerManager::Instance()->Regist(3, 60);
    FailWith("Disk full");
    d.AddCoin(4);
    SaveEverything();
    RunFor(0.6);
    ASSERT_TRUE(dialog->Press(true));  // the disk is still full
    EXPECT_EQ(LocalSpaceLackNotice::Instance().waitingRetries(), 3u);
    RunFor(0.6);
    EXPECT_EQ(dialog->shown, 2) << "one new notice for all of them";
    // A write that fails while that notice is open joins it.
    PlayerPrefsManager::SetInt(PlayerPrefsManager::SFX, 0);  // preferences go through another writer
    RecordFile::SetFileWriter({});
    ASSERT_TRUE(dialog->Press(true));
    EXPECT_EQ(CoinsOnDisk(), 4);
    EXPECT_TRUE(TimerOnDisk(3).has_value());
    RunFor(1);
    EXPECT_EQ(dialog->shown, 2);
}

TEST_F(SaveNoticeTest, OnARealFullFileSystemTheRecordTheTimersAndThePreferencesAllArriveAfterOk) {
    TinyFilesystem tiny(1 << 20);
    if (!tiny.ok()) GTEST_SKIP() << "no file system of our own to fill: " << tiny.reason();
    MoveStoresTo(tiny.path() / "data");
    CommonData& d = NewRecord();
    d.AddCoin(3);
    SaveEverything();
    ASSERT_EQ(CoinsOnDisk(), 3);

    ASSERT_TRUE(tiny.Fill());
    d.AddCoin(7);
    TimerManager::Instance()->Regist(9, 1200);
    SaveEverything();
    PlayerPrefsManager::SetInt(PlayerPrefsManager::BGM, 0);
    Engine::Preferences::Flush();  // written behind: its failure comes at the next frame
    EXPECT_EQ(CoinsOnDisk(), 3) << "nothing was written";
    EXPECT_FALSE(TimerOnDisk(9).has_value());
    EXPECT_FALSE(PreferenceOnDisk("uid_bgm").has_value());
    RunFor(0.6);
    ASSERT_TRUE(dialog->open());
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(dialog->open()->message, VelqSDK::DISK_FULL_FALLBACK);

    tiny.Free();
    d.AddCoin(1);
    ASSERT_TRUE(dialog->Press(true));
    EXPECT_EQ(CoinsOnDisk(), 11);
    EXPECT_TRUE(TimerOnDisk(9).has_value());
    EXPECT_EQ(PreferenceOnDisk("uid_bgm"), 0);
    RunFor(1);
    EXPECT_EQ(dialog->shown, 1);
}

// The stored preferences are written behind the game: a write still under way when the
// player closes the game is waited for, and its failure keeps the game open with the notice.
TEST_F(SaveNoticeTest, APreferencesWriteUnderWayAtCloseIsWaitedForAndAFullDiskKeepsTheGameOpen) {
    TinyFilesystem tiny(1 << 20);
    if (!tiny.ok()) GTEST_SKIP() << "no file system of our own to fill: " << tiny.reason();
    MoveStoresTo(tiny.path() / "data");
    Engine::Application::Reset();  // no close guard left by an earlier notice
    ASSERT_TRUE(tiny.Fill());
    PlayerPrefsManager::SetInt(PlayerPrefsManager::BGM, 0);  // no frame runs before the close
    EXPECT_FALSE(Engine::Application::OnCloseRequested()) << "the game stays open";
    EXPECT_TRUE(LocalSpaceLackNotice::Instance().pending());
    RunFor(0.6);
    ASSERT_TRUE(dialog->open());
    tiny.Free();
    ASSERT_TRUE(dialog->Press(true));
    EXPECT_EQ(PreferenceOnDisk("uid_bgm"), 0);
}

TEST_F(SaveNoticeTest, AnotherWriteFailureIsToldOnceARunNamingTheFolder) {
    CommonData& d = NewRecord();
    FailWith("Permission denied");
    for (int i = 0; i < 3; ++i) {
        d.AddCoin(1);
        SaveEverything();
        RunFor(0.1);
    }
    RunFor(0.5);
    ASSERT_TRUE(dialog->open());
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_NE(dialog->open()->message.find(Folder().string()), std::string::npos) << dialog->open()->message;
    EXPECT_NE(dialog->open()->message.find("can't be saved"), std::string::npos);
    EXPECT_TRUE(SaveProblemNotice::toldCannotSave());
    dialog->Press(true);
    SaveEverything();
    RunFor(1);
    EXPECT_EQ(dialog->shown, 1) << "once a run, not once a save";
    EXPECT_EQ(LocalSpaceLackNotice::Instance().waitingRetries(), 0u) << "no disk-full retry for this";
}

TEST_F(SaveNoticeTest, AReadOnlyFileSystemIsToldOnceForRecordsAndPreferences) {
    TinyFilesystem tiny(1 << 20);
    if (!tiny.ok()) GTEST_SKIP() << "no file system of our own: " << tiny.reason();
    MoveStoresTo(tiny.path() / "data");
    CommonData& d = NewRecord();
    SaveEverything();
    if (mount(nullptr, tiny.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "cannot make the file system read-only: " << std::strerror(errno);
    d.AddCoin(2);
    SaveEverything();
    PlayerPrefsManager::SetInt(PlayerPrefsManager::BGM, 0);
    Engine::Preferences::Flush();
    RunFor(1);
    ASSERT_TRUE(dialog->open());
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_NE(dialog->open()->message.find("can't be saved"), std::string::npos);
    EXPECT_EQ(CoinsOnDisk(), 0);
}

TEST_F(SaveNoticeTest, AnUnreadableRecordWithoutABackupIsToldWithWhereItWasKept) {
    struct Case {
        const char* name;
        bool goodBackup;
    } cases[] = {{"no backup", false}, {"a good backup", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->shown = 0;
        Engine::World::Reset();  // a new run
        fs::remove_all(Folder());
        LocalDataManager::Instance().SetUID("uid");
        CommonData& d = NewRecord();
        d.AddCoin(12);
        d.Save();
        if (c.goodBackup) d.Save();  // the first file becomes the backup
        {
            std::ofstream garbage(RecordPath(), std::ios::binary | std::ios::trunc);
            garbage << "not a record at all";
        }
        UserData::NewInstance();
        UserData::Instance().Initialize();
        RunFor(0.5);
        if (c.goodBackup) {
            EXPECT_EQ(UserData::Instance().commonData()->nyangCoin(), 12);
            EXPECT_EQ(dialog->shown, 0) << "the backup served: nothing was lost";
            continue;
        }
        EXPECT_EQ(UserData::Instance().commonData()->nyangCoin(), 0) << "a new garden";
        ASSERT_TRUE(dialog->open());
        EXPECT_EQ(dialog->shown, 1);
        const std::string& message = dialog->open()->message;
        size_t at = message.find(RecordPath() + ".unreadable-");
        ASSERT_NE(at, std::string::npos) << message;
        std::string aside = message.substr(at);
        EXPECT_TRUE(fs::exists(aside)) << aside;
        std::ifstream in(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a record at all");
    }
}

}  // namespace
}  // namespace Velqua::Test
