// A record whose members do not match the player record's classes (a flipped bit in a
// member name, a member of another type, one missing or one unknown) is not read: it is
// kept aside, the backup generation serves, and nothing is reset silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/LocalDataManager.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

using namespace Engine::Nrbf;
namespace fs = std::filesystem;

class DamagedRecord : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        LoadTables();
    }
    // Counts by file name in the record's folder. The iterator throws when that folder does not
    // exist, so call this after a save.
    int AsideCount() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(RecordPath()).parent_path()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(DamagedRecord, AMismatchedMemberIsNotReadAndTheBackupServes) {
    // Each damage edits the parsed graph, not raw bytes, so the file written back is still a
    // well-formed stream and it is the check of the members that has to refuse it.
    struct Case {
        const char* name;
        std::function<void(ClassObject& root)> damage;
    } cases[] = {
        {"a flipped bit in a member name",
         [](ClassObject& r) {
             // Type and value are read before the removal and carried over to the new name. 'n' is
             // 0x6E and 'o' is 0x6F, so the two names differ in one bit.
             const size_t i = *r.IndexOf("_nNyangCoin");
             const MemberType type = r.MemberTypeAt(i);
             const Value value = r.MemberValue(i);
             ASSERT_TRUE(r.Remove("_nNyangCoin"));
             r.Add("_nNyangCoio", type, value);
         }},
        {"a member of another type",
         [](ClassObject& r) {
             // The name stays and the stored type turns from Int32 to Single, so a check of names
             // alone would let this through.
             ASSERT_TRUE(r.Remove("_nNyangCoin"));
             r.Add("_nNyangCoin", MemberType::Primitive(PrimitiveType::Single), Value::Single(900));
         }},
        {"a member missing", [](ClassObject& r) { ASSERT_TRUE(r.Remove("catGrowTall")); }},
        {"an unknown member",
         [](ClassObject& r) {
             r.Add("_nGems", MemberType::Primitive(PrimitiveType::Int32), Value::Int32(5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record, backup and set-aside files of the case before, so each case gets its
        // backup from its own two saves.
        fs::remove_all(fs::path(RecordPath()).parent_path());
        // Two saves: the first becomes the backup generation of the second.
        CommonData& d = NewRecord();
        // The backup ends up with 40 coins and the newest file with 42. The count read later tells
        // the source: 42 would mean the damaged file was accepted, 0 a reset.
        d.AddCoin(40);
        d.Save();
        d.AddCoin(2);
        d.Save();
        const int asideBefore = AsideCount();

        // The newest file is damaged on disk.
        auto bytes = Nrbf::ReadFile(RecordPath());
        auto graph = NrbfReader::Read(bytes);
        ASSERT_TRUE(graph);
        c.damage(*graph.Get().RootClass());
        auto written = NrbfWriter::Write(graph.Get());
        ASSERT_TRUE(written);
        Nrbf::WriteFile(RecordPath(), *written);

        CommonData loaded;
        ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
        EXPECT_EQ(loaded.nyangCoin(), 40) << "the backup generation, not a silent reset";
        EXPECT_EQ(AsideCount(), asideBefore + 1) << "the damaged file is kept aside";
    }
}

TEST_F(DamagedRecord, ANegativeCoinCountIsReadAsZeroAndSaidSo) {
    CommonData& d = NewRecord();
    d.Save();
    auto bytes = Nrbf::ReadFile(RecordPath());
    auto graph = NrbfReader::Read(bytes);
    ASSERT_TRUE(graph);
    // Name and type stay as they were, so the record passes the member check and only the value is
    // out of range. Such a record is read with the value corrected, not set aside.
    ASSERT_TRUE(graph.Get().RootClass()->Set("_nNyangCoin", Value::Int32(-1000)));
    auto written = NrbfWriter::Write(graph.Get());
    ASSERT_TRUE(written);
    Nrbf::WriteFile(RecordPath(), *written);
    // Opened before the read, because the warning is logged while the record is being opened.
    Engine::LogCapture log(Engine::LogLevel::Warning);
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    EXPECT_EQ(loaded.nyangCoin(), 0);
    EXPECT_TRUE(log.Contains("negative coin count"));
}

}  // namespace
}  // namespace Velqua::Test
